// EntityItemClass: the class side of loose items (and of flags, power-ups
// and mines): lifetime, the timer switch, bounce, foliage and water sounds,
// an attached effect, gravity scale, restitution and friction of a bounce,
// and the item's light (a light class, a colour and a radius). A model with
// no collision body gets one box "main_body" from its bounds.
//
//   EntityItemClass* c = ...;                        // derived by the class chunk reader
//   c->SetProperty(EntityItemClass::kPropLifetime, "10");
//   Entity* item = c->CreateObject(desc);            // an EntityItem, falling
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/GameObjectClass.h"

class EntityItem;
class OvEffectClass;

class EntityItemClass : public GameObjectClass {
public:
    static constexpr uint32_t kTypeId = HashName("EntityItemClass");
    static constexpr const char* kTypeName = "EntityItemClass";

    static constexpr uint32_t kPropLifetime = 0x7C7C544Bu;
    static constexpr uint32_t kPropShowTimer = 0x039975BEu;
    static constexpr uint32_t kPropBounceSound = 0xC28F0C96u;
    static constexpr uint32_t kPropBounceSoundB = 0xEDC6251Au;
    static constexpr uint32_t kPropWaterSound = 0x2297E47Du;
    static constexpr uint32_t kPropEffect = 0x7E71E2C6u;
    static constexpr uint32_t kPropGravityScale = 0xD209FF45u;
    static constexpr uint32_t kPropRestitution = 0x678DE338u;
    static constexpr uint32_t kPropFriction = 0xA51BE2BBu;
    static constexpr uint32_t kPropLightClass = 0xE369687Eu;
    static constexpr uint32_t kPropLightColor = 0x746CE73Eu;
    static constexpr uint32_t kPropLightRadius = 0x2776564Du;

    explicit EntityItemClass(uint32_t labelHash);
    EntityItemClass(EntityItemClass* base, uint32_t typeNameHash);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObjectClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    // "%d %d %d %d" red, green, blue, alpha (each held to 0..255): four scale by alpha
    // (alpha 255), three are kept with alpha 255, fewer change nothing.
    void SetLightColorText(const char* text);

    float lifetime = FLT_MAX;
    bool showTimer = false;
    SoundRef bounceSound;
    SoundRef foliageSound;
    SoundRef waterSound;
    OvEffectClass* effectClass = nullptr;
    float gravityScale = 1.0f;
    float restitution = 0.3f;
    float friction = 0.5f;
    uint32_t lightClass = 0;
    uint32_t lightColor = 0;   // bytes blue, green, red, alpha from the low end
    float lightRadius = 0.0f;
    // Items draw with render flag 0x80 clear (the objects' shared switch is 1).
    uint8_t renderSwitch = 1;

protected:
    // Registers a new item in the item class, starts its task and attaches its effects; the item, or null.
    static Entity* StartItem(EntityItem* item);

private:
    void AddDefaultBody();
};
