// AnimSkeleton: the skeleton of an animation bank: up to 64 joints with
// their bind pose, hierarchy and flags, and a joint-name table. The "zaf_"
// reader builds one with Init; channels, poses and bone matrices read it.
//
//   AnimJointDesc joints[] = {{HashNameCrc("root"), q, p, 0, HashNameCrc("hip"), 0}, ...};
//   const char* why = nullptr;
//   if (!skeleton.Init(joints, n, &why)) ...;                // root moved to joint 0, bind matrices made
//   int hip = skeleton.FindJoint(HashNameCrc("hip"));        // -1 when absent
//   skeleton.SetJointScale(hip, 1.2f);                       // scaled while the scale is not 1
//   skeleton.SetJointTranslates(hip, true);                  // position from the animation
//
// A joint's bind matrix is, after Init, the inverse of its world bind
// matrix. Joints are walked parents first in GetOrder(): the root, then each
// joint's next sibling's subtree, then its first child's. Main thread only.
#pragma once

#include <cstdint>

#include "base/IdTable.h"
#include "platform/d3d9/D3DXMath.h"

// One joint as a file describes it: the hierarchy by names (0: none).
struct AnimJointDesc {
    uint32_t name = 0;   // HashNameCrc
    Quaternion rotation;
    Vector3 position;    // relative to the parent
    uint32_t parent = 0;
    uint32_t firstChild = 0;
    uint32_t nextSibling = 0;
};

struct AnimJoint {
    Matrix4 bindMatrix;   // inverse of the world bind matrix
    Quaternion bindRotation;
    Vector3 bindPosition;
    uint32_t name = 0;
    int8_t parent = -1;
    int8_t firstChild = -1;
    int8_t nextSibling = -1;
    uint8_t flags = 0;    // kJointTranslates, kJointScaled
    float scale = 1.0f;   // read while kJointScaled is set
};

// A joint set of a skeleton bank: up to 32 joint indexes and 16 further ones.
struct AnimJointSet {
    uint8_t joints[32] = {};
    uint8_t extra[16] = {};
    uint8_t jointCount = 0;
    uint8_t extraCount = 0;
};

class AnimSkeleton {
public:
    static constexpr int kMaxJoints = 64;
    static constexpr uint8_t kJointTranslates = 1;   // position from the animation, else the bind position
    static constexpr uint8_t kJointScaled = 2;

    // Builds the skeleton from n joint descriptions: flags = translates, the
    // root swapped to joint 0, names resolved to indexes, bind matrices made.
    // False (the skeleton left empty, *why set) for no or more than 64 joints,
    // other than one root, a name that is no joint's, a non-finite value or a
    // hierarchy with a cycle.
    bool Init(const AnimJointDesc* joints, int n, const char** why);

    int GetJointCount() const { return jointCount_; }
    const AnimJoint& GetJoint(int i) const { return joints_[i >= 0 && i < jointCount_ ? i : 0]; }
    // All joints (GetJointCount of them).
    const AnimJoint* GetJoints() const { return joints_; }
    // Index of the joint of that name, -1 when absent.
    int FindJoint(uint32_t name) const;
    // Whether joint i is named "DummyRoot" (its matrix is its parent's).
    bool IsDummyRoot(int i) const { return i >= 0 && i < jointCount_ && dummy_[i]; }

    // Joint indexes parents first (the root first); the joints the root reaches.
    const int8_t* GetOrder() const { return order_; }
    int GetOrderCount() const { return orderCount_; }

    // Stores the scale; the joint is scaled while the scale is not 1.0.
    void SetJointScale(int joint, float scale);
    // Sets or clears whether the joint's position comes from the animation.
    void SetJointTranslates(int joint, bool on);

private:
    AnimJoint joints_[kMaxJoints];
    bool dummy_[kMaxJoints] = {};
    int8_t order_[kMaxJoints] = {};
    int jointCount_ = 0;
    int orderCount_ = 0;
    IdTable<uint8_t, 128> names_;   // joint name -> index + 1
};
