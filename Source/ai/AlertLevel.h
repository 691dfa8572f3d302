// AlertLevel: how alert a character is (0..1, kept in the character). It
// rises with deaths, damage, kills and hostile neighbours and decays with
// every think of the character's unit; the vision code reads its band.
//
//   AlertLevel::AddSmall(killer);
//   AlertLevel::Update(character, dt, unit);
//   int band = AlertLevel::GetBand(character);   // 0 below 0.4, 1 below 0.8, else 2
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class Character;

class AlertLevel {
public:
    static constexpr float kAroundRadius = 15.0f;
    static constexpr float kHostileRadius = 25.0f;

    static void Add(Character* character, float delta);
    static void AddSmall(Character* character) { Add(character, 0.05f); }
    static void AddScaled(Character* character, float x);
    static void AddClamped(Character* character, float x);
    static void AddTime(Character* character, float dt) { Add(character, dt * 0.005f); }
    static void AddNearby(Character* character, bool friendly) { Add(character, friendly ? 0.08f : 0.03f); }
    // The character's alert +0.2, and every character within 15 m hears of it.
    static void RaiseAround(Character* character);
    // Every character whose current object lies within 15 m of the point: AddNearby (friendly to `team`).
    static void AlertAround(const Vector3& point, int32_t team, const Character* skip);
    // The decay of one think (slower when moving or hurt), then hostile characters within 25 m gain AddTime.
    static void Update(Character* character, float dt);
    static int GetBand(const Character* character);
};
