// A small collision world shared by the collision tests and the collision
// benchmarks: placed objects with their own matrices, sphere and box models.
//
//   auto ball = SphereModel(0.5f);
//   Placed unit(ball.get(), Vector3(0, 0, 0), 0.5f);
//   unit.RegisterAsUnit(); unit.MoveTo(Vector3(2, 0, 0));   // the next pass sweeps the move
#pragma once

#include <cmath>
#include <memory>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPrimitive.h"

namespace collision_test {

inline std::unique_ptr<CollisionModel> SphereModel(float radius) {
    auto model = std::make_unique<CollisionModel>();
    CollisionPrimitive p;
    p.SetSphere(radius);
    model->AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, p));
    return model;
}

inline std::unique_ptr<CollisionModel> BoxModel(const Vector3& half) {
    auto model = std::make_unique<CollisionModel>();
    CollisionPrimitive p;
    p.SetBox(half.x, half.y, half.z, -1.0f);
    model->AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, p));
    return model;
}

// An object at a position; SetPosition moves it and its bound centre.
class Placed : public CollisionObject {
public:
    Placed(CollisionModel* model, const Vector3& position, float radius)
        : CollisionObject(0, model, nullptr, nullptr), matrix_(At(position)) {
        SetCenter(position);
        SetBoundRadius(radius);
        SetGridRadius(radius);
    }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    void SetPosition(const Vector3& p) override {
        matrix_.Row(3) = p;
        SetCenter(p);
        ++setPositionCalls;
    }
    bool OnCollision(CollisionContact& c, CollisionObject* other, ContactPlanes* planes) override {
        ++contacts;
        lastNormal = c.normal;
        lastDepth = c.depth;
        return CollisionObject::OnCollision(c, other, planes);
    }
    // Teleports without a sweep record: the next pass sees the move.
    void MoveTo(const Vector3& p) {
        matrix_.Row(3) = p;
        SetCenter(p);
    }

    int contacts = 0;
    int setPositionCalls = 0;
    Vector3 lastNormal;
    float lastDepth = 0.0f;

private:
    Matrix4 matrix_;
};

inline float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace collision_test
