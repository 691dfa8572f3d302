// HUD::Item: the base of everything a HUD layout declares (elements,
// transforms, sounds, the layout's "FileInfo"). Items are made by their kind's
// factory (HudItemFactory.h), read their scope of property records from the
// "hud_" chunk, bind to events by name and write themselves back as text.
// Every item lies in one global list in creation order.
//
//   class Blinker : public HUD::Item {                       // a kind: the abstract operations
//       bool ReadProperty(ChunkCursor&, const PropertyRecord& r) override { ... }
//       void FinishLoad() override {}
//       void WriteProperties(FileStream& s, int indent) override { HUD::WriteFloatProperty(s, indent, ...); }
//       ...
//   };
//   item->Load(scope, nullptr, nullptr);                     // records of the "SCOP" chunk, then FinishLoad
//   item->Save(stream, 0, nullptr);                          // Kind("name") { properties }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudPropertyDesc.h"
#include "base/KtlList.h"

class ChunkCursor;
class FileStream;
struct PropertyRecord;

namespace HUD {

class Item {
public:
    class Factory;
    // Called for every item a load creates (and, by groups, for every descendant).
    using InitCallback = void (*)(Item* item, void* context);

    static constexpr uint8_t kFlagActive = 0x01;

    // Active flag set; named when the name is not null; appended to the global
    // list; then callback(item, context) when given. Derived kinds pass no
    // callback and call it at the end of their own construction.
    Item(const char* name, InitCallback callback, void* context);
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // 1 for plain items, 2 for elements.
    virtual int GetKind() const { return 1; }
    // Reads the scope: "DATA" records through ReadProperty, nested "SCOP"
    // chunks into the same item (at most 32 deep), other chunks skipped; then
    // FinishLoad once.
    virtual void Load(ChunkCursor& reader, InitCallback callback, void* context);
    // Kind("name"), "{", the properties one level in, "}" and an empty line.
    virtual void Save(FileStream& stream, int indent, const char* kindWord);
    // The same under another name (a part of a compound item, written with its layout name).
    void SaveAs(FileStream& stream, int indent, const char* kindWord, const char* name);
    virtual bool IsActive() const { return (flags_ & kFlagActive) != 0; }
    virtual bool SetPropertyValue(uint32_t hash, const PropertyValue& value) = 0;
    virtual bool GetPropertyValue(uint32_t hash, PropertyValue& out) = 0;
    virtual const char* GetEnumName(uint32_t hash, int index) = 0;
    // Applies one property record; true when the property is known.
    virtual bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) = 0;
    virtual void FinishLoad() = 0;
    // The properties that differ from their defaults.
    virtual void WriteProperties(FileStream& stream, int indent) = 0;

    // Hash of the name as given; the name after the player renumbering.
    void SetName(const char* name);
    // A separate label (a copy; empty when the copy fails).
    void SetLabel(const char* text);
    uint32_t GetNameHash() const { return nameHash_; }
    const char* GetName() const { return name_; }
    const char* GetLabel() const { return label_; }
    Factory* GetFactory() const { return factory_; }
    void SetFactory(Factory* factory) { factory_ = factory; }
    uint8_t GetItemFlags() const { return flags_; }
    void SetActive(bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | kFlagActive : flags_ & ~kFlagActive); }

    static Item* First();
    Item* Next() const;
    static uint32_t GetCount();
    // Deletes every item still listed (teardown, after the kinds' own lists).
    static void DeleteAll();
    // Forgets the items lying in [begin, end) without destroying them (level discard).
    static void ForgetIn(const void* begin, const void* end);

protected:
    // The loading loop of Load without its FinishLoad (nested scopes).
    void ReadScope(ChunkCursor& reader, InitCallback callback, void* context);

private:
    uint32_t nameHash_ = 0;
    char* name_ = nullptr;
    char* label_ = nullptr;   // == name_ unless separate
    Factory* factory_ = nullptr;
    KtlList<Item>::Node link_{this};
    uint8_t flags_ = kFlagActive;
};

}  // namespace HUD
