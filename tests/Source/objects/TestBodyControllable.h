// A controllable for tests: a player's (local player 0's unless told),
// riding a given body (its entity and matrix), with no class and no AI of
// its own.
//
//   GameObject body;  TestBodyControllable unit(&body);  character->SetUnit(&unit);
#pragma once

#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

class TestBodyControllable : public Controllable {
public:
    explicit TestBodyControllable(GameObject* body, int32_t player = 0) : Controllable(nullptr, player), body_(body) {}
    const Matrix4& GetMatrix() const override { return body_->GetMatrix(); }
    GameObject* GetEntity() override { return body_; }
    const GameObject* GetEntity() const override { return body_; }
    void UpdateAI(float) override {}

private:
    GameObject* body_;
};
