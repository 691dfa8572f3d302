// The yardstick of the unit benches: a squad of soldiers steered as a player
// steers (ahead with a slow turn, each its own phase, back and forth every
// 4 s) through their update and post-collision steps, and the same sticks for
// the unit under test.
//
//   SteerSticks(unit, frame, i);                    // before the unit's own step
//   int alive = SoldierYardstickFrame(soldiers, frame, 1.0f / 30.0f, GetCollisionManager());
#pragma once

#include <cmath>
#include <vector>

#include "Source/collision/CollisionManager.h"
#include "Source/objects/Controllable.h"
#include "Source/soldier/EntitySoldier.h"
#include "base/KtlHandleRef.h"

inline void SteerSticks(Controllable* c, int frame, int i) {
    const float t = static_cast<float>((frame + 17 * i) % 240) / 240.0f;
    c->SetMoveAxes(0.3f * std::sin(6.2831853f * t), t < 0.5f ? 1.0f : -1.0f);
    c->SetLookInput(0.2f * std::cos(6.2831853f * t), 0.0f);
}

// One frame of every soldier still there; the count whose update kept it. With `pass`, the frame runs that
// collision manager's pass between the updates and the post-collision steps, as the game's frame does.
inline int SoldierYardstickFrame(std::vector<KtlHandleRef<GameObject>>& soldiers, int& frame, float dt,
                                 CollisionManager* pass = nullptr) {
    ++frame;
    int alive = 0;
    for (int i = 0; i < static_cast<int>(soldiers.size()); ++i)
        if (auto* s = static_cast<EntitySoldier*>(soldiers[i].Get())) {
            SteerSticks(s, frame, i);
            alive += s->Update(dt) ? 1 : 0;
        }
    if (pass != nullptr) pass->Run(dt);
    for (KtlHandleRef<GameObject>& ref : soldiers)
        if (auto* s = static_cast<EntitySoldier*>(ref.Get())) s->PostCollisionStep(dt);
    return alive;
}
