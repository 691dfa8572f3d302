// The effects attached to a geometry object: a class-side definition collected from class
// properties and the per-object effects made from it.
//
//   AttachedEffectsDef* def = nullptr;
//   AttachedEffects::ReadProperty(&def, hash, value);   // false: not an effect property
//   AttachedEffects* fx = AttachedEffects::CreateForObject(def, owner);
#pragma once

#include <cstdint>

class EntityGeometry;

struct AttachedEffectsDef {
    uint32_t count = 0;
};

class AttachedEffects {
public:
    explicit AttachedEffects(const AttachedEffectsDef* def) : def_(def) {}
    // The object's own effects of a definition; null without one.
    static AttachedEffects* CreateForObject(const AttachedEffectsDef* def, EntityGeometry* owner);
    // Takes an attached-effect property into *def (made on first use); false
    // for every other property.
    static bool ReadProperty(AttachedEffectsDef** def, uint32_t nameHash, const char* value);
    const AttachedEffectsDef* GetDef() const { return def_; }

private:
    const AttachedEffectsDef* def_;
};
