/*
 * Holds what loose items of one kind share and creates the items. Settings are copied from a base
 * class, then changed by SetProperty, and EntityItem reads them through its class pointer while it
 * lives. Creation goes through StartItem, which brings a constructed item into play, and setting a
 * geometry may also give the class a collision body.
 */
#include "Source/posts/EntityItemClass.h"

#include <cmath>
#include <new>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/ScaledColor.h"
#include "base/NameHash.h"

EntityItemClass::EntityItemClass(uint32_t labelHash) : GameObjectClass(labelHash) {}

// A new setting has to be copied here as well, or derived classes lose it. The sounds are taken
// over with Assign in the body, after the plain values.
EntityItemClass::EntityItemClass(EntityItemClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash),
      lifetime(base->lifetime),
      showTimer(base->showTimer),
      effectClass(base->effectClass),
      gravityScale(base->gravityScale),
      restitution(base->restitution),
      friction(base->friction),
      lightClass(base->lightClass),
      lightColor(base->lightColor),
      lightRadius(base->lightRadius),
      renderSwitch(base->renderSwitch) {
    bounceSound.Assign(base->bounceSound);
    foliageSound.Assign(base->foliageSound);
    waterSound.Assign(base->waterSound);
}

EntityClass* EntityItemClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

// Null passes straight through, so the result of a failed nothrow allocation can be handed in
// unchecked.
Entity* EntityItemClass::StartItem(EntityItem* item) {
    if (item == nullptr) return nullptr;
    item->RegisterAsItem();
    item->StartAnimation();
    item->CreateAttachedEffects();
    return item;
}

Entity* EntityItemClass::CreateObject(const EntityDesc& desc) { return StartItem(new (std::nothrow) EntityItem(this, desc)); }

void EntityItemClass::SetLightColorText(const char* text) { ReadScaledColor(text, &lightColor); }

// Does nothing when a body exists or no geometry is set. Bounds from (-1, 0, -2) to (1, 4, 2) give
// half sizes (1, 2, 2), radius 3 and centre (0, 2, 0).
void EntityItemClass::AddDefaultBody() {
    if (collisionModel.GetBodyCount() != 0 || geometry == nullptr) return;
    const GeometryBounds bounds = GetGeometryBounds(geometry);
    const Vector3 half = (bounds.maximum - bounds.minimum) * 0.5f;
    const float radius = std::sqrt(Dot(half, half));
    CollisionPrimitive box;
    box.SetBox(half.x, half.y, half.z, radius);
    Matrix4 local = Matrix4::Identity();
    local.Row(3) = (bounds.minimum + bounds.maximum) * 0.5f;
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), local, 0, box);
    // The collision model takes ownership only when it accepts the body; a refused one is deleted
    // here.
    if (body != nullptr && !collisionModel.AddBody(body)) delete body;
}

bool EntityItemClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    switch (nameHash) {
        // A number that cannot be parsed leaves the inherited value, here and in the other numeric
        // cases.
        case kPropLifetime: if (ParsePropertyFloat(value, &f)) lifetime = f; return true;
        case kPropShowTimer: {
            int32_t v = 0;
            if (ParsePropertyInt(value, &v)) showTimer = v != 0;
            return true;
        }
        case kPropBounceSound:
        case kPropBounceSoundB: bounceSound.SetFromName(value); return true;
        case kPropWaterSound: waterSound.SetFromName(value); return true;
        case kPropEffect: effectClass = value[0] != 0 ? OvEffectClass::Find(HashName(value)) : nullptr; return true;
        case kPropGravityScale: if (ParsePropertyFloat(value, &f)) gravityScale = f; return true;
        case kPropRestitution: if (ParsePropertyFloat(value, &f)) restitution = f; return true;
        case kPropFriction: if (ParsePropertyFloat(value, &f)) friction = f; return true;
        case kPropLightClass: lightClass = HashName(value); return true;
        case kPropLightColor: SetLightColorText(value); return true;
        case kPropLightRadius: if (ParsePropertyFloat(value, &f)) lightRadius = f; return true;
        // The base has to store the geometry first, because the default body is measured from it.
        case kPropGeometry: {
            const bool taken = GameObjectClass::SetProperty(nameHash, value);
            AddDefaultBody();
            return taken;
        }
        default: return GameObjectClass::SetProperty(nameHash, value);
    }
}
