/*
 * Fills a class's member table from properties, places cluster objects, and draws their copies. An
 * object holds its position and a seed; its Render first queues it for the depth-sorted pass and,
 * when that pass runs, calls DrawCloudCluster. That function replays the seed into points, orders
 * each member's copies through a shared heap and hands them to DrawDust. The points depend on the
 * order of the random draws, so any change to that order moves the clouds.
 */
#include "Source/effects/CloudClusterClass.h"

#include <algorithm>
#include <new>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/PatchParseLocal.h"
#include "Source/objects/EntityDesc.h"
#include "base/DepthSortHeap.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

using namespace patch_detail;

namespace {

constexpr uint32_t kReflectionPass = 0x200000u;

// The seeded draws of one cluster, apart from the game generator.
struct LocalDraws {
    uint32_t state;
    // Each number takes two generator steps and leaves the second as the new state, so equal seeds
    // give equal sequences.
    float Next() {
        const uint32_t s1 = RandomGenerator::Step(state);
        state = RandomGenerator::Step(s1);
        return RandomGenerator::FloatFromSteps(s1, state);
    }
};

}  // namespace

// The derived class starts with the base's members, and its own are appended after them. A copies
// property that comes before any new member therefore changes the last inherited one.
CloudClusterClass::CloudClusterClass(CloudClusterClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash),
      memberCount(base->memberCount),
      horizontalSpread(base->horizontalSpread),
      verticalSpread(base->verticalSpread),
      boundingRadius(base->boundingRadius) {
    std::copy(base->members, base->members + kMaxMembers, members);
    std::copy(base->copies, base->copies + kMaxMembers, copies);
}

// Takes just the translation row of the placement, so a cluster's rotation has no effect. The
// result is null when memory runs out.
Entity* CloudClusterClass::CreateObject(const EntityDesc& desc) {
    return new (std::nothrow) CloudClusterObject(this, desc.placement.Row(3));
}

bool CloudClusterClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
    case kPropMember: {
        // The flag stays set until the next member property, so the copies value that follows an
        // ignored member does not overwrite the count of the fifth.
        ignoringMember_ = memberCount >= kMaxMembers;
        char word[64];
        FirstWord(value, word);
        if (ignoringMember_) {
            SK_LOG(LOG_INFORM, "cloud cluster 0x%08X: member \"%s\" ignored: only %d fit", GetTypeNameHash(), word,
                   kMaxMembers);
            return true;
        }
        EntityClass* found = FindEntityClass(HashName(word));
        DustEffectClass* dust = nullptr;
        if (found != nullptr && found->IsKindOf(DustEffectClass::kTypeId))
            dust = static_cast<DustEffectClass*>(found);
        else if (found != nullptr)
            SK_LOG(LOG_INFORM, "cloud cluster 0x%08X: member \"%s\" is not a dust class", GetTypeNameHash(), word);
        // A null entry still takes a slot; otherwise the copies value that follows would land on
        // the previous member. The count starts at 0, so a member with no copies property draws
        // nothing.
        members[memberCount] = dust;
        copies[memberCount] = 0;
        ++memberCount;
        return true;
    }
    case kPropCopies: {
        int32_t n = 0;
        if (!ReadInt(value, &n)) return false;
        // The upper limit matches the fixed point array and heap in DrawCloudCluster. A count
        // given before any member is accepted and dropped.
        if (memberCount > 0 && !ignoringMember_) copies[memberCount - 1] = std::clamp(n, 0, kMaxCopies);
        return true;
    }
    case kPropHorizontalSpread: return ReadFloat(value, &horizontalSpread);
    case kPropVerticalSpread: return ReadFloat(value, &verticalSpread);
    default: return EntityClass::SetProperty(nameHash, value);
    }
}

// The seed is taken from the game generator once, here, and fixes the scatter for the object's
// life. The class pointer is used on each draw, so the class has to outlive the object.
CloudClusterObject::CloudClusterObject(CloudClusterClass* cls, const Vector3& position)
    : RedSceneObject(this), position_(position), seed_(RandomNext()), class_(cls) {
    SetCenter(position);
    SetRadius(cls->boundingRadius);
    AddToScene();
}

void CloudClusterObject::Render(int, float, uint32_t passFlags) {
    if ((passFlags & kReflectionPass) != 0) return;
    if (IsDrawingSortedObjects())
        DrawCloudCluster(*class_, position_, seed_);
    else
        QueueDepthSorted(this);
}

int DrawCloudCluster(const CloudClusterClass& cls, const Vector3& position, uint32_t seed, CloudCopy* out,
                     int capacity) {
    // Static storage: the scratch outlives every level (a heap block of the first draw's level would not).
    static DepthSortHeap::Entry s_entries[CloudClusterClass::kMaxCopies + 1];
    // The heap is shared by all clusters and members; the loop below empties it before the next
    // member pushes, so no entry carries over.
    static DepthSortHeap s_heap(100000.0f, CloudClusterClass::kMaxCopies, s_entries);
    Vector3 points[CloudClusterClass::kMaxCopies];
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return 0;
    const Vector3 eye = camera->GetPosition(), back = camera->GetWorldMatrix().Row(2);
    LocalDraws draws{seed ^ RandomGenerator::kSeedMix};
    int drawn = 0;
    for (int k = 0; k < std::min(cls.memberCount, CloudClusterClass::kMaxMembers); ++k) {
        DustEffectClass* m = cls.members[k];
        if (m == nullptr || !m->EnsureReady()) continue;
        const DustEffectClass::Settings& s = m->GetSettings();
        Matrix4 world = Matrix4::Identity();
        world.Row(1) = Vector3(0.0f, s.heightScale, 0.0f);
        const int n = std::clamp(cls.copies[k], 0, CloudClusterClass::kMaxCopies);
        for (int i = 0; i < n; ++i) {
            // The three numbers are drawn before the distance test, so a copy out of range still
            // uses its share and the others keep their places. Separate declarations also fix the
            // order of the calls, which function arguments would not.
            const float a = draws.Next(), b = draws.Next(), c = draws.Next();
            // Maps 0..1 to plus or minus the spread: with a horizontal spread of 60, c = 0.75
            // gives +30.
            points[i] = position + Vector3((c - 0.5f) * 2.0f * cls.horizontalSpread,
                                           (b - 0.5f) * 2.0f * cls.verticalSpread,
                                           (a - 0.5f) * 2.0f * cls.horizontalSpread);
            const float t = Dot(eye - points[i], back);
            // A near distance of 0 or less turns the near limit off.
            if (t < s.farDistance && (s.nearDistance <= 0.0f || t > s.nearDistance))
                s_heap.Push(t, static_cast<uint32_t>(i));
        }
        while (s_heap.count > 0) {
            const float t = s_heap.TopKey();
            const uint32_t i = s_heap.TopValue(0);
            world.Row(3) = points[i];
            world._44 = 1.0f;
            // Fades out over the last 500 units before the far distance: with far 3000 and t 2750
            // the factor is 0.5. The near fade below covers 200 units and multiplies with this
            // one.
            float g = std::min(1.0f, (s.farDistance - t) * 0.002f);
            if (s.nearDistance > 0.0f && t < s.nearDistance + 200.0f) g = (t - s.nearDistance) * 0.005f * g;
            DrawDust(m, 0.9f * g, world);
            // The list stops at the capacity, but the count goes on, so the result can be larger
            // than the number of entries written.
            if (drawn < capacity && out != nullptr) out[drawn] = {m, points[i], 0.9f * g};
            ++drawn;
            s_heap.Pop();
        }
    }
    return drawn;
}
