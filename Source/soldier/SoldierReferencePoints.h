// Reference points of the soldier animation banks: model-space points where
// the animations put the head (array A), the chest (B) and the aim pivot (C),
// read by the body-point step for the head and torso collision bodies.
//
//   Vector3 head;
//   if (GetSoldierReferencePoint(bank, kReferenceHead, 4 * posture + move, &head)) ...   // false: outside the tables
//   SetSoldierReferencePoints(bank, heads, torsos, pivots);   // what the animation tables measured
//
// Indices: 4i + k for posture i (stand, stand alert, crouch, crouch alert) and
// move k (idle, walk forward, run backward, run forward); 16 the jump; 17 and
// 18 the fixed points (0, 0.6, 0) and (0, 1.1, 0); 19 + e extra animation e
// (heads and torsos only). Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

constexpr int32_t kReferenceHead = 0;    // array A
constexpr int32_t kReferenceTorso = 1;   // array B
constexpr int32_t kReferencePivot = 2;   // array C
constexpr int32_t kReferenceBanks = 30;
constexpr int32_t kReferenceBodyPoints = 29;    // A and B
constexpr int32_t kReferencePivotPoints = 17;   // C

// False (nothing written) for a bank, array or index outside the tables, or
// an extra animation the bank has no point for.
bool GetSoldierReferencePoint(int32_t bank, int32_t array, int32_t index, Vector3* out);
// Loads a bank's three arrays (29, 29 and 17 points) with points for its
// first `extras` extra animations; false for a bank outside the tables.
bool SetSoldierReferencePoints(int32_t bank, const Vector3* heads, const Vector3* torsos, const Vector3* pivots,
                               int32_t extras = 10);
// The point an unmeasured bank answers (a standing or crouched body; false outside the arrays).
bool GetDefaultSoldierReferencePoint(int32_t array, int32_t index, Vector3* out);
// Every bank back to its unmeasured points.
void ClearSoldierReferencePoints();
