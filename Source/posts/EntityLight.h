// EntityLight: a light the game attaches to things (items, flags, glowing
// shots). It has a colour at full level, a range, a place (a matrix) and an
// on/off switch; a light made from a class keeps the class's name.
//
//   EntityLight* light = CreateLightFromClass(classHash);   // or new (std::nothrow) EntityLight
//   light->SetRange(2.0f); light->SetColor(0xFF2080FFu);      // bytes blue, green, red, alpha
//   light->SetMatrix(frame); light->TurnOn();
//   delete light;
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/VectorMath.h"

class EntityLight {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr float kDefaultRange = 10.0f;

    // The default light: off, white, range 10, no class.
    EntityLight();
    explicit EntityLight(uint32_t classNameHash);
    ~EntityLight();
    EntityLight(const EntityLight&) = delete;
    EntityLight& operator=(const EntityLight&) = delete;

    void TurnOn();
    void TurnOff();
    bool IsActive() const { return isOn_; }
    void SetColor(uint32_t color);
    // Not positive: range 0.
    void SetRange(float range);
    void SetMatrix(const Matrix4& matrix);
    // A cone light is turned to face along its matrix's forward axis.
    bool IsSpotLight() const;

    uint32_t GetClassName() const { return classNameHash_; }
    uint32_t GetColor() const { return color_; }
    float GetRange() const { return range_; }
    const Matrix4& GetMatrix() const { return matrix_; }
    Vector3 GetPosition() const { return Vector3(matrix_.m[3][0], matrix_.m[3][1], matrix_.m[3][2]); }

    // Lights alive now (tests check that none is left behind).
    static int GetLiveCount();

private:
    Matrix4 matrix_ = Matrix4::Identity();
    uint32_t classNameHash_ = 0;
    uint32_t color_ = kWhite;
    float range_ = kDefaultRange;
    bool isOn_ = false;
};

// A light of the named light class; null when there is none.
EntityLight* CreateLightFromClass(uint32_t classNameHash);
