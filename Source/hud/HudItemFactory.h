// HUD::Item::Factory: makes the items of one kind, keyed by the NameHash of
// the kind word that layout records carry, and lists the kind's property
// descriptors for the editor (base kinds' first). Factories lie in one
// global list in registration order; HUD set-up registers them and teardown
// deletes them (HudManager.h).
//
//   class BlinkerFactory : public HUD::Item::Factory {
//   public:
//       BlinkerFactory() { SetKindWord("Blinker"); AddFloatProperty("Rate", 0, 10, 0.1f); }
//       HUD::Item* Create(const char* name, HUD::Item::InitCallback cb, void* ctx) override {
//           return Made(new (std::nothrow) Blinker(name, cb, ctx));
//       }
//   };
//   new BlinkerFactory;                                      // registered
//   HUD::Item::Factory* f = HUD::Item::Factory::FindByHash(HashName("Blinker"));
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/hud/HudItem.h"
#include "Source/hud/HudPropertyDesc.h"

namespace HUD {

class Item::Factory {
public:
    static constexpr int32_t kCategoryItem = 1;
    static constexpr int32_t kCategoryElement = 2;

    // Category 1, kind word "Unnamed", appended to the global list.
    Factory();
    virtual ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    // A new item of the kind, the factory recorded in it; null when memory is short.
    virtual Item* Create(const char* name, InitCallback callback, void* context) = 0;

    // Kind hash := HashName(word); the word is written by Save.
    void SetKindWord(const char* word);
    // A kind hash other than the word's (kinds known by a hash only).
    void SetKindHash(uint32_t hash) { kindHash_ = hash; }
    uint32_t GetKindHash() const { return kindHash_; }
    const char* GetKindWord() const { return kindWord_; }
    int32_t GetCategory() const { return category_; }

    // Descriptors; vector types get the component ranges {-FLT_MAX, FLT_MAX, 1}.
    PropertyDesc& AddProperty(const char* name, int32_t type);
    PropertyDesc& AddIntProperty(const char* name, int32_t min, int32_t max);
    PropertyDesc& AddFloatProperty(const char* name, float min, float max, float step);
    // The last word is the highest valid index ("Alpha", "Additive": 1).
    PropertyDesc& AddEnumProperty(const char* name, const char* const* names, int32_t highestIndex);
    // Component 1 to 4 of the last descriptor added.
    void SetComponentRange(int component, float min, float max, float step);
    uint32_t GetPropertyCount() const { return static_cast<uint32_t>(properties_.size()); }
    const PropertyDesc* GetProperty(uint32_t index) const {
        return index < properties_.size() ? &properties_[index] : nullptr;
    }
    const PropertyDesc* FindProperty(uint32_t hash) const;
    const PropertyDesc* FirstProperty() const { return GetProperty(0); }
    const PropertyDesc* LastProperty() const { return properties_.empty() ? nullptr : &properties_.back(); }
    const PropertyDesc* NextProperty(const PropertyDesc* d) const;
    const PropertyDesc* PreviousProperty(const PropertyDesc* d) const;

    static Factory* FindByHash(uint32_t kindHash);
    static Factory* First();
    Factory* Next() const;
    static uint32_t GetCount();
    static void DeleteAll();
    static void ForgetIn(const void* begin, const void* end);

protected:
    void SetCategory(int32_t category) { category_ = category; }
    // Records the factory in a new item (null stays null).
    Item* Made(Item* item) {
        if (item != nullptr) item->SetFactory(this);
        return item;
    }

private:
    std::vector<PropertyDesc> properties_;
    uint32_t kindHash_ = 0;
    KtlList<Factory>::Node link_{this};
    int32_t category_ = kCategoryItem;
    const char* kindWord_ = "Unnamed";
};

}  // namespace HUD
