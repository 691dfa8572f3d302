// Guard of one running object-pair test. Removing or deleting a collision
// object marks every running guard that names it; the test then stops
// without touching either object again. Guards nest (a response may start
// another pair test); main thread only.
#pragma once

class CollisionObject;

class CollisionPairGuard {
public:
    CollisionPairGuard(const CollisionObject* a, const CollisionObject* b);
    ~CollisionPairGuard();
    CollisionPairGuard(const CollisionPairGuard&) = delete;
    CollisionPairGuard& operator=(const CollisionPairGuard&) = delete;

    bool IsGone() const { return gone_; }
    // Marks every running guard that names the object.
    static void MarkGone(const CollisionObject* object);

private:
    const CollisionObject* a_;
    const CollisionObject* b_;
    bool gone_ = false;
    CollisionPairGuard* outer_;
};
