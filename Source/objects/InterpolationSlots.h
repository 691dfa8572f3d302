// Render-interpolation slots: 64 global slots in which a replicated object
// stores its state once per network tick (a world matrix, three values and a
// vector, each double-buffered); drawing reads them back blended between the
// last two stores by the network tick fraction (GetNetTickFraction).
//
//   StoreInterpolatedMatrix(slot, &world);          // each tick, first
//   StoreInterpolatedValue(turretYaw, slot, 0);     // then values and vector
//   StoreInterpolatedVector(slot, &aim);
//   ...
//   GetInterpolatedMatrix(slot, &drawMatrix);       // each frame; unchanged while empty
//   float yaw = GetInterpolatedWrappedValue(slot, 0, 360.0f, 1.0f, &onOlderSide);
//
// A negative slot means "no slot" and is ignored everywhere. Slots above 63
// and value indices outside 0..2 are ignored too (stores log it once).
// StoreInterpolatedMatrix(slot, nullptr) empties a slot. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

constexpr int kInterpolationSlotCount = 64;
constexpr int kInterpolatedValueCount = 3;

// Empties every slot and re-arms the out-of-range warnings.
void ResetInterpolationSlots();

// Null empties the slot; otherwise the matrix becomes the newest entry.
void StoreInterpolatedMatrix(int slot, const Matrix4* matrix);
// Into the entry of the last matrix store.
void StoreInterpolatedValue(float value, int slot, int index);
void StoreInterpolatedVector(int slot, const Vector3* vector);

// Out unchanged for no slot or an empty slot; the stored matrix after one
// store; else rotation slerped and position blended by the tick fraction.
void GetInterpolatedMatrix(int slot, Matrix4* out);
// 0 for no slot or an empty slot; the newest value after one store; else the blend.
float GetInterpolatedValue(int slot, int index);
// Newest value 2, unblended (0 for no slot or an empty slot).
float GetLatestValue2(int slot);
// Older value after two or more stores, the newest after one, else 0.
float GetPreviousInterpolatedValue(int slot, int index);
// Blend of a value running round [0, period] in a known direction
// (direction > 0 increasing, else decreasing). *wrapped (may be null) is set
// when the blend still lies on the older value's side of the wrap.
float GetInterpolatedWrappedValue(int slot, int index, float period, float direction, bool* wrapped);
// Out unchanged with fewer than two stores; else the blend per component.
void GetInterpolatedVector(int slot, Vector3* out);
