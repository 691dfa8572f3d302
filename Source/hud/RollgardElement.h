// RollgardElement: the unit model element of a Rollgard class (the rolling,
// shielded robot), playing its fold (11), unfolded (12) and unfold (13)
// animation states. Its scale is 0.9 of what it is given.
//
//   rollgard.SetClass(cls); rollgard.Bind();   // state 12
//   rollgard.SetActive(true);                  // 11 or 12 -> 13
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/EntityElement.h"

class RollgardElement final : public EntityElement {
public:
    static constexpr int32_t kFolding = 11;
    static constexpr int32_t kUnfolded = 12;
    static constexpr int32_t kUnfolding = 13;

    RollgardElement();
    ~RollgardElement() override;

    void Render(const Matrix4& world, uint32_t colour) override;
    bool Bind() override;
    bool Update(float dt) override;
    void GetAimPoint(Vector3* out) const override { *out = Vector3(); }
    void SetScale(float s) override { scale_ = 0.9f * s; }
    void SetActive(bool on) override;
    void SetClass(EntityClass* cls) override { class_ = cls; }

    int32_t GetAnimationState() const { return state_; }
    void PlayState(int32_t state);
    float GetElapsed() const { return elapsed_; }

private:
    EntityClass* class_ = nullptr;
    float elapsed_ = 0.0f;
    int32_t state_ = kUnfolded;
};
