// EntityClass: class-side root of every object kind. A root class is made
// per object kind at level load under the hash of its class label; "entc"
// chunks derive named classes from it (CreateDerivedClass copies every
// setting from the base) and set their properties.
//
//   EntityClass* c = FindEntityClass(HashName("tst_trooper"));
//   c->SetProperty(HashName("MapTexture"), "hud_icon");   // own hashes, else the base's
//
// SetProperty of a derived kind handles its own property hashes and hands
// every other one to its base kind's SetProperty; EntityClass is the last in
// that chain. It yields true when the property was taken, false for a hash no
// kind of the chain knows or a value that does not parse (the setting is
// then left as it was).
#pragma once

#include <cstdint>
#include <new>

#include "Source/objects/Entity.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/Factory.h"

struct Vector3;

class EntityClass;
using EntityFactory = Factory<Entity, EntityClass, EntityDesc>;

class EntityClass : public EntityFactory {
public:
    static constexpr uint32_t kTypeId = HashName("EntityClass");
    static constexpr const char* kTypeName = "EntityClass";

    // Property hashes of the settings below.
    static constexpr uint32_t kPropNameA = 0x8DDBEB4Bu;
    static constexpr uint32_t kPropNameB = 0x0DB7468Eu;
    static constexpr uint32_t kPropNameC = 0x8F8FAEB3u;
    static constexpr uint32_t kPropValue1 = 0x0E8C3FE5u;
    static constexpr uint32_t kPropValue2 = 0x7F8A4C00u;
    static constexpr uint32_t kPropValue3 = 0x9576E6EAu;
    static constexpr uint32_t kPropValue4 = 0x95EEE380u;
    static constexpr uint32_t kPropValue5 = 0xABDB7E6Au;
    static constexpr uint32_t kPropMapIcon = 0x9DC38D80u;
    static constexpr uint32_t kPropValue6 = 0x29EF7150u;
    static constexpr uint32_t kPropValue7 = 0x2382F4BFu;
    static constexpr uint32_t kPropValue8 = 0x3F6AE0B3u;
    static constexpr uint32_t kPropValue9 = 0x3AC4D4C8u;
    static constexpr uint32_t kPropConeAngle = 0xBDD7449Eu;
    static constexpr uint32_t kPropFlag = 0x58071137u;

    // Root class under the hash of its class label, with the root defaults.
    explicit EntityClass(uint32_t labelHash);
    // Class derived from `base` under a new type name hash; copies its settings.
    EntityClass(EntityClass* base, uint32_t typeNameHash);
    ~EntityClass() override;

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return kTypeName; }
    virtual bool SetProperty(uint32_t nameHash, const char* value);
    virtual void Finish();

    EntityClass* GetBaseClass() const { return static_cast<EntityClass*>(GetBase()); }
    // The type name the class was made under, for messages ("" when it was made from a hash alone; at most
    // 47 characters are kept).
    const char* GetNameText() const { return nameText_; }
    void SetNameText(const char* name);

    // Settings (read by the HUD map and other readers).
    const char16_t* displayName = nullptr;   // from Localize; not owned
    uint32_t nameA = 0;
    uint32_t nameB = 0;
    uint32_t nameC = 0;
    float value1 = 1.0f;
    float value2 = 10.0f;
    float value3 = 100.0f;
    float value4 = 125.0f;
    float value5 = 250.0f;
    uint32_t mapIcon = 0;
    float value6 = 32.0f;
    float value7 = 15.0f;
    float value8 = 1000.0f;
    float value9 = 60.0f;
    float coneCosine;   // cosine of half the cone angle
    bool flag = false;

private:
    char nameText_[48] = {};

protected:
    // CreateDerivedClass of a concrete kind: a class of its own kind from the
    // current heap, copying `base`; null when the allocation fails.
    template <class Kind>
    static EntityClass* DeriveClass(Kind* base, uint32_t typeNameHash) {
        return new (std::nothrow) Kind(base, typeNameHash);
    }
};

// The first (oldest) class of that type name hash; null when none.
EntityClass* FindEntityClass(uint32_t typeNameHash);
// The global class list (oldest first) and its count.
EntityFactory::List& EntityClassList();
// Level unload: every class leaves the list, none is destroyed.
void ClearEntityClassList();

// Parsers shared by the SetProperty chain: false (value left as it was) when
// the text holds no number (a float must be finite).
bool ParsePropertyFloat(const char* text, float* out);
// A decimal integer, saturated to the int range.
bool ParsePropertyInt(const char* text, int32_t* out);
// An integer as strtoll reads it in that base (0: "0x" hexadecimal and "0"
// octal prefixes too), saturated to the 64-bit range.
bool ParsePropertyInteger(const char* text, int base, int64_t* out);
// An integer; true for any value but 0.
bool ParsePropertyFlag(const char* text, bool* out);
// Three floats separated by spaces.
bool ParsePropertyVector(const char* text, Vector3* out);
