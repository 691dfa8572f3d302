/*
 * Turns joint descriptions linked by name into an indexed skeleton with inverse bind matrices, and
 * looks up or adjusts joints afterwards. Init works on a copy of the descriptions: it moves the
 * root to index 0, resolves names to indexes, walks the hierarchy into a parents-first order and
 * multiplies the local bind matrices along that order. The two counts stay zero until the last
 * step, so a failed Init leaves a skeleton that reports no joints. The setters ignore an index
 * outside the joint count and so have no effect before Init succeeds.
 */
#include "Graphics/scene/animation/AnimSkeleton.h"

#include <cmath>

#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The joint's local bind matrix: its normalised rotation with its position.
Matrix4 LocalBind(const AnimJoint& j) {
    Quaternion q;
    // Normalised so that the matrix is a pure rotation; the rigid inverse taken at the end of Init
    // depends on that.
    D3DXQuaternionNormalize(&q, &j.bindRotation);
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &q);
    m.Row(3) = j.bindPosition;
    return m;
}

}  // namespace

// The table holds index + 1, so a lookup that finds nothing gives 0 and comes out as -1, while
// joint 0 is stored as 1.
int AnimSkeleton::FindJoint(uint32_t name) const { return static_cast<int>(names_.Find(name)) - 1; }

void AnimSkeleton::SetJointScale(int joint, float scale) {
    if (joint < 0 || joint >= jointCount_) return;
    joints_[joint].scale = scale;
    if (scale != 1.0f)
        joints_[joint].flags |= kJointScaled;
    else
        joints_[joint].flags &= static_cast<uint8_t>(~kJointScaled);
}

void AnimSkeleton::SetJointTranslates(int joint, bool on) {
    if (joint < 0 || joint >= jointCount_) return;
    if (on)
        joints_[joint].flags |= kJointTranslates;
    else
        joints_[joint].flags &= static_cast<uint8_t>(~kJointTranslates);
}

bool AnimSkeleton::Init(const AnimJointDesc* joints, int n, const char** why) {
    const char* dummy = nullptr;
    // With a place to write to in either case, the failure paths below can set the reason without
    // testing for null.
    if (why == nullptr) why = &dummy;
    jointCount_ = 0;
    orderCount_ = 0;
    names_.Clear();
    if (joints == nullptr || n <= 0) {
        *why = "no joints";
        return false;
    }
    if (n > kMaxJoints) {
        *why = "more than 64 joints";
        return false;
    }

    // Joints in file order; each root found is swapped with joint 0.
    AnimJointDesc desc[kMaxJoints];
    int roots = 0;
    for (int i = 0; i < n; ++i) {
        desc[i] = joints[i];
        if (!Finite(desc[i].rotation) || !IsFinite(desc[i].position)) {
            *why = "a joint's bind pose is not finite";
            return false;
        }
        if (desc[i].parent == 0) {
            ++roots;
            if (i != 0) {
                // Entry 0 was copied in an earlier pass, so the swap is complete: a root at index
                // 2 goes to 0 and the former first joint to 2. Indexes can thus differ from the
                // order in the input, but links are names at this stage and are not disturbed.
                const AnimJointDesc t = desc[0];
                desc[0] = desc[i];
                desc[i] = t;
            }
        }
    }
    if (roots != 1) {
        *why = roots == 0 ? "no root joint" : "more than one root joint";
        return false;
    }

    const uint32_t dummyRoot = HashNameCrc("DummyRoot");
    for (int i = 0; i < n; ++i) {
        AnimJoint& j = joints_[i];
        j = AnimJoint();
        j.name = desc[i].name;
        j.bindRotation = desc[i].rotation;
        j.bindPosition = desc[i].position;
        j.flags = kJointTranslates;
        dummy_[i] = desc[i].name == dummyRoot;
        // The first joint of a name keeps it.
        if (names_.Find(j.name) == 0) names_.Insert(j.name, static_cast<uint8_t>(i + 1));
    }
    // Name 0 means no link and succeeds with -1; a name that isn't in the table fails. This has to
    // wait until the loop above has entered the names, as a link may point to a later joint.
    auto resolve = [this](uint32_t name, int8_t* out) {
        if (name == 0) {
            *out = -1;
            return true;
        }
        const int index = static_cast<int>(names_.Find(name)) - 1;
        *out = static_cast<int8_t>(index);
        return index >= 0;
    };
    for (int i = 0; i < n; ++i) {
        if (!resolve(desc[i].parent, &joints_[i].parent) || !resolve(desc[i].firstChild, &joints_[i].firstChild) ||
            !resolve(desc[i].nextSibling, &joints_[i].nextSibling)) {
            names_.Clear();
            *why = "a hierarchy name is no joint's";
            return false;
        }
    }

    // Walk from the root: next sibling's subtree, then first child's. A joint
    // reached twice, or whose parent chain does not end, makes a cycle.
    bool seen[kMaxJoints] = {};
    // Each pop pushes at most two joints, a net growth of one, and a repeated joint ends the walk.
    // From one entry and 64 joints the stack reaches at most 65.
    int8_t stack[kMaxJoints + 2];
    int top = 0;
    int count = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int8_t j = stack[--top];
        if (seen[j]) {
            names_.Clear();
            *why = "the joint hierarchy has a cycle";
            return false;
        }
        seen[j] = true;
        order_[count++] = j;
        // A first child names this joint as its parent, a next sibling shares its
        // parent; the root's sibling is not walked (the root stands alone).
        const int8_t child = joints_[j].firstChild;
        const int8_t sibling = j != 0 ? joints_[j].nextSibling : int8_t{-1};
        if ((child >= 0 && joints_[child].parent != j) ||
            (sibling >= 0 && joints_[sibling].parent != joints_[j].parent)) {
            names_.Clear();
            *why = "a child or sibling link disagrees with the parents";
            return false;
        }
        // The sibling is pushed last and so popped first. Either way a joint is pushed after its
        // parent has been placed in the order, which the matrix loop below relies on.
        if (child >= 0) stack[top++] = child;
        if (sibling >= 0) stack[top++] = sibling;
    }
    // Covers joints the walk did not reach as well. A chain without a loop has at most n - 1
    // parents, so more than n steps proves that it repeats.
    for (int i = 0; i < n; ++i) {
        int steps = 0;
        for (int p = joints_[i].parent; p >= 0; p = joints_[p].parent)
            if (++steps > n) {
                names_.Clear();
                *why = "the joint hierarchy has a cycle";
                return false;
            }
    }

    // World bind matrices parents first, then each replaced by its rigid inverse.
    Matrix4 world[kMaxJoints];
    // Joints the root doesn't reach are missing from the order and keep the identity.
    for (int i = 0; i < n; ++i) world[i] = Matrix4::Identity();
    for (int k = 0; k < count; ++k) {
        const int j = order_[k];
        const Matrix4 local = LocalBind(joints_[j]);
        const int p = joints_[j].parent;
        // Vectors are rows here, so the local matrix comes first; the parent's world matrix is
        // already final.
        world[j] = p >= 0 ? local * world[p] : local;
    }
    for (int i = 0; i < n; ++i) InvertRigidMatrix(&joints_[i].bindMatrix, world[i]);
    jointCount_ = n;
    orderCount_ = count;
    return true;
}
