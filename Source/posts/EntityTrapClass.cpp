// EntityTrapClass (declared in EntityTrap.h): the animations, the child, the sensor and kill settings and the
// built collision of the model's mesh and primitives.
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/ItemNetRoles.h"
#include "base/NameHash.h"

namespace {

// Writes the vector only when all three numbers were read, so "1 2" leaves the caller's default in
// place. The finite test is needed because sscanf also accepts "nan" and "inf".
bool ReadVector(const char* text, Vector3* out) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (std::sscanf(text, "%f %f %f", &x, &y, &z) != 3) return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    *out = Vector3(x, y, z);
    return true;
}

// Set by a non-zero number; never cleared.
void ReadSwitch(const char* text, bool* out) {
    int32_t v = 0;
    // A "0" given to a derived class whose base has the switch on leaves it on, since the copied
    // true is not overwritten.
    if (ParsePropertyInt(text, &v) && v != 0) *out = true;
}

}  // namespace

// Takes the base's settings as they stand at this moment: pointers are shared, values are copied,
// and later changes to the base do not reach the new class. A setting added to the class needs its
// line here, or derived classes start from its default.
EntityTrapClass::EntityTrapClass(EntityTrapClass* base, uint32_t typeNameHash)
    : EntityBuildingClass(base, typeNameHash),
      animationBank(base->animationBank),
      resetAnimation(base->resetAnimation),
      springAnimation(base->springAnimation),
      childClass(base->childClass),
      childMatrix(base->childMatrix),
      targetSide(base->targetSide),
      ownerSide(base->ownerSide),
      sensorBone(base->sensorBone),
      sensorOffset(base->sensorOffset),
      radius(base->radius),
      minObjectRadius(base->minObjectRadius),
      killTime(base->killTime),
      killEffect(base->killEffect),
      killEffectOffset(base->killEffectOffset),
      solidWhenSprung(base->solidWhenSprung),
      solidWhenRepaired(base->solidWhenRepaired),
      killOnTouch(base->killOnTouch),
      sensorHalfWidth(base->sensorHalfWidth),
      minSpeed(base->minSpeed),
      hideWhenSpent(base->hideWhenSpent) {
    springSound.Assign(base->springSound);
}

// Compares name hashes. An unknown word gives 0, and SetProperty stores that too, so it replaces a
// side copied from the base.
int32_t EntityTrapClass::SideOfWord(const char* word) {
    const uint32_t h = HashNameCrc(word);
    if (h == HashNameCrc("oru")) return 1;
    if (h == HashNameCrc("ulm")) return 2;
    if (h == HashNameCrc("arv")) return 3;
    if (h == HashNameCrc("tav")) return 4;
    return 0;
}

Entity* EntityTrapClass::CreateObject(const EntityDesc& desc) {
    // Refused before anything is allocated: the class needs geometry or at least one collision
    // body.
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* trap = new (std::nothrow) EntityTrap(this, desc);
    if (trap == nullptr) return nullptr;
    trap->MakeChild();
    trap->RegisterAsStatic();
    if (NetIsRuleSide()) trap->CreateAttachedEffects();
    trap->Thread::Start(EntityTrap::kThreadPriority, EntityTrap::kThreadGroup);
    trap->SetHealth(trap->GetMaxHealth(), false);
    // Called by hand once the health is full, so the trap has reacted to it before its state is
    // tested below.
    trap->OnHealthChanged(false, 0.0f);
    // An intact new trap is armed by the reset step, its reset already at its end.
    if (trap->GetState() == EntityBuilding::kBuilt) trap->resetPending_ = 1;
    // With a reset of 2 seconds animTime_ starts at 2, which leaves the pending reset nothing to
    // play. The time is set in any state, the pending flag only in the built one.
    if (resetAnimation != nullptr) trap->animTime_ = AnimationSeconds(resetAnimation);
    return trap;
}

// For the trap's own settings true means that the name is known, not that the value was usable.
// Order matters: the bank has to come before the animation names and the geometry before the child
// bone, because each name is looked up at once.
bool EntityTrapClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    switch (nameHash) {
        // Animations found in an earlier bank stay until their own properties are set again.
        case kPropBank: animationBank = FindRedAnimation(HashName(value)); return true;
        case kPropResetAnimation:
            // Without a bank the name is dropped, not kept for later, and the animation already
            // held stays.
            if (animationBank != nullptr) resetAnimation = RedAnimation::FindAnimation(animationBank, value);
            return true;
        case kPropSpringAnimation:
            if (animationBank != nullptr) springAnimation = RedAnimation::FindAnimation(animationBank, value);
            return true;
        // Empty text removes a child taken from the base. Other names are looked up now, so the
        // child's class has to be known by this point.
        case kPropChildClass: childClass = value[0] != 0 ? FindEntityClass(HashName(value)) : nullptr; return true;
        case kPropChildBone: {
            const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
            Matrix4 bone;
            // The bone's matrix is copied, so a geometry set later does not move the child. With
            // no model or no such bone the previous matrix stays.
            if (model != nullptr && model->GetBoneMatrix(HashNameCrc(value), &bone)) childMatrix = bone;
            return true;
        }
        case kPropTargetSide: targetSide = SideOfWord(value); return true;
        case kPropOwnerSide: ownerSide = SideOfWord(value); return true;
        case kPropSensorBone: sensorBone = HashNameCrc(value); return true;
        case kPropSensorOffset: ReadVector(value, &sensorOffset); return true;
        // Parsing goes through f, so text that is no number leaves the setting alone.
        case kPropRadius: if (ParsePropertyFloat(value, &f)) radius = f; return true;
        case kPropMinObjectRadius: if (ParsePropertyFloat(value, &f)) minObjectRadius = f; return true;
        case kPropKillTime: if (ParsePropertyFloat(value, &f)) killTime = f; return true;
        case kPropKillEffect: killEffect = HashName(value); return true;
        case kPropKillEffectOffset: ReadVector(value, &killEffectOffset); return true;
        case kPropSolidWhenSprung: ReadSwitch(value, &solidWhenSprung); return true;
        case kPropSolidWhenRepaired: ReadSwitch(value, &solidWhenRepaired); return true;
        case kPropKillOnTouch: ReadSwitch(value, &killOnTouch); return true;
        case kPropSensorHalfWidth: if (ParsePropertyFloat(value, &f)) sensorHalfWidth = f; return true;
        case kPropMinSpeed: if (ParsePropertyFloat(value, &f)) minSpeed = f; return true;
        case kPropHideWhenSpent: ReadSwitch(value, &hideWhenSpent); return true;
        case kPropSpringSound: springSound.SetFromName(value); return true;
        case kPropGeometry: {
            // The base handles the property as well and its answer is the one returned; the bodies
            // added below go to builtCollision.
            const bool taken = EntityBuildingClass::SetProperty(nameHash, value);
            if (const CollisionMesh* mesh = FindCollisionMesh(HashName(value))) {
                auto* body = new (std::nothrow) CollisionBodyMesh(mesh, kMeshBodyName);
                // A body that was taken is left to builtCollision; a refused one has no owner and
                // is deleted here.
                if (body != nullptr && !builtCollision.AddBody(body)) delete body;
            }
            // Done whether or not a mesh was found, so a model may bring a mesh, primitives or
            // both.
            AddCollisionPrimitives(builtCollision, value);
            return taken;
        }
        default: return EntityBuildingClass::SetProperty(nameHash, value);
    }
}
