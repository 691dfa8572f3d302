// The AI's aim solution: the direction a bot aims this frame, from its own
// object, the frame time, its aimer and the aim direction its posture and
// pitch give: a bot aims at its aim request's point (lead and aim error
// included) while that lies within 22.5 degrees of its own aim.
//
//   aim = ComputeAimSolution(bot, dt, &aimer, aim);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Aimer;
class GameObject;

Vector3 ComputeAimSolution(GameObject* object, float timeStep, Aimer* aimer, const Vector3& aimDirection);

// Test seam (null: the built-in answer) and what was asked.
using AimSolutionFn = Vector3 (*)(GameObject* object, float timeStep, Aimer* aimer, const Vector3& aimDirection);
void SetAimSolution(AimSolutionFn fn);
struct AimSolutionRecord {
    uint32_t calls = 0;
    const GameObject* lastObject = nullptr;
    float lastTimeStep = 0.0f;
    const Aimer* lastAimer = nullptr;
    Vector3 lastDirection{0.0f, 0.0f, 0.0f};
};
const AimSolutionRecord& GetAimSolutionRecord();
void ResetAimSolution();
