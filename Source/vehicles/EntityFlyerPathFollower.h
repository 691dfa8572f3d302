// EntityFlyerPathFollower: the path follower a flyer (or carrier) owns; it
// answers the follower's questions from its flyer: the class, the matrix
// (which it also sets), the pilot's team and flag, the flight state, the
// steering context and the unit controller's random value.
//
//   EntityFlyerPathFollower follower_{this, cls};   // a member of EntityFlyer
//
// Main thread only.
#pragma once

#include "Source/vehicles/EntityPathFollower.h"

class EntityFlyer;

class EntityFlyerPathFollower final : public EntityPathFollower {
public:
    EntityFlyerPathFollower(EntityFlyer* flyer, const EntityPathFollowerClass* cls);

    const EntityPathFollowerClass* GetFollowerClass() const override;
    Matrix4 GetWorldMatrix() const override;
    void SetWorldMatrix(const Matrix4& matrix) override;
    int32_t GetTeam() const override;
    bool IsAvailable() const override;
    SteeringContext GetSteeringContext() const override;
    bool PilotCarriesFlag() const override;
    int32_t GetControllerRandom() const override;

private:
    EntityFlyer* flyer_;
};
