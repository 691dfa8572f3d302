/*
 * Runs an animated building whose turrets share its bone table. The constructor makes the turrets
 * against that table and registers the object with the network; StartThreads starts the building's
 * own step and, if it is built, its turrets. Destruction kills the turrets and restoration starts
 * them again, while Render draws the building between the turrets' begin and end calls.
 */
#include "Source/posts/EntityBuildingAnimatedArmed.h"

#include <cmath>

#include "Source/net/NetCollisionServices.h"
#include "Source/vehicles/MountedTurret.h"

EntityBuildingAnimatedArmed::EntityBuildingAnimatedArmed(EntityBuildingAnimatedArmedClass* cls,
                                                         const EntityDesc& desc)
    : EntityBuildingAnimated(cls, desc) {
    turrets_.Make(this, cls->turretClasses, &GetBones());
    ApplyGeometryState(GetBones());
    NetRegisterObject(this);
}

EntityBuildingAnimatedArmed::~EntityBuildingAnimatedArmed() {
    Thread::Stop();
    turrets_.Release(this);
    NetUnregisterObject(this);
}

void EntityBuildingAnimatedArmed::Initialize() {
    EntityBuildingAnimated::Initialize();
    turrets_.Initialize();
}

void EntityBuildingAnimatedArmed::StartThreads() {
    Thread::Start(kThreadPriority, kThreadGroup);
    if (GetState() == kBuilt) turrets_.Start();
}

void EntityBuildingAnimatedArmed::StopThreads() {
    turrets_.Stop();
    Thread::Stop();
}

bool EntityBuildingAnimatedArmed::Run(float timeStep) {
    // Infinity would pass the > 0 test alone, hence isfinite. RunAnimation still gets the step as
    // it came, and its result is the one the scheduler sees.
    if (std::isfinite(timeStep) && timeStep > 0.0f) Regenerate(timeStep);
    return RunAnimation(timeStep);
}

void EntityBuildingAnimatedArmed::OnDestroyed() {
    // Skipped on a repeat call, when the building is already destroyed.
    if (GetState() != kDestroyed) turrets_.Kill();
    EntityBuildingAnimated::OnDestroyed();
}

void EntityBuildingAnimatedArmed::OnRestored() {
    turrets_.Start();
    EntityBuilding::OnRestored();
}

void EntityBuildingAnimatedArmed::Render(int, float alpha, uint32_t passFlags) {
    turrets_.BeginRender(&GetBones());
    RenderAnimated(alpha, passFlags, true);
    turrets_.EndRender();
}
