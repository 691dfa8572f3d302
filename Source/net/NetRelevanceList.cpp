#include "Source/net/NetRelevanceList.h"

#include <algorithm>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"

namespace {

constexpr float kIdleSeconds = 1.0f;
constexpr float kFacingEdge = 0.70710678f;   // sqrt(0.5)

// Kinds scored in the groups of the ranking.
bool IsCharacterGroup(int kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6 || kind == 21; }
bool IsVehicleGroup(int kind) {
    return kind == 2 || kind == 3 || kind == 7 || kind == 12 || kind == 13 || kind == 14;
}
bool IsNearOnlyKind(int kind) { return kind == 8 || kind == 9 || kind == 11 || kind == 19; }
bool IsIdleNearKind(int kind) { return kind == 10 || kind == 15 || kind == 18; }

bool IsAppendedKind(int kind) {
    return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 10) || (kind >= 12 && kind <= 15) || kind == 20 ||
           kind == 21;
}

void AddTreeCallback(GameObject* object, int32_t position, void* user) {
    static_cast<NetRelevanceList*>(user)->AddTree(object, position);
}

GameObject* EntityOf(Controllable* c) { return c != nullptr ? c->GetEntity() : nullptr; }

// The objects every client is told of: flags and their carriers, the host
// objects of posts that move or whose timer runs, the map's marked objects.
void GatherAlwaysIncluded(NetRelevanceList& list) {
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* flag = FlagItem::Get(i);
        if (flag == nullptr) continue;
        list.AddTree(flag, list.Count());
        if (GameObject* carrier = EntityOf(flag->GetCarrierObject())) list.AddTree(carrier, list.Count());
    }
    for (int32_t slot = 0; slot < CommandPost::kMaxPosts; ++slot) {
        CommandPost* post = CommandPost::Get(slot);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        if (host == nullptr) continue;
        const int kind = host->GetObjectKind();
        if (kind == 12 || kind == 13 || kind == 14 || post->GetCaptureTimer() > 0.0f || post->GetNeutralizeTimer() > 0.0f)
            list.AddTree(host, list.Count());
    }
    if (MapMarker* markers = GetActiveMarkerTable())
        for (int i = 0; i < kMapMarkers; ++i)
            if (GameObject* o = markers[i].object.Get()) list.AddTree(o, list.Count());
    list.Compact(NetRelevanceList::kCapacity);
}

}  // namespace

bool IsObjectIdle(GameObject* object) {
    if (object == nullptr) return false;
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetCharacter() != nullptr) return false;
    return GetMissionTime() - object->GetCreationTime() >= kIdleSeconds;
}

void NetRelevanceList::Begin(const Vector3& viewerPosition, const Vector3& viewDirection) {
    count_ = 0;
    viewer_ = viewerPosition;
    Vector3 flat(viewDirection.x, 0.0f, viewDirection.z);
    const float length = D3DXVec3Length(&flat);
    direction_ = length > 0.0f && std::isfinite(length) ? flat * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
}

bool NetRelevanceList::Score(GameObject* object, float* score) const {
    if (object == nullptr) return false;
    const BoundingSphere sphere = object->GetBoundingSphere();
    const Vector3 v = sphere.center - viewer_;
    const float length = D3DXVec3Length(&v);
    if (!std::isfinite(length)) return false;
    const Vector3 u = length > 0.0f ? v * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
    const float d = length > sphere.radius ? length - sphere.radius : 0.0f;
    const Vector3 w = u * d;
    const int kind = object->GetObjectKind();
    float m = 1.0f;
    bool idleVehicle = false;
    // The space assault's critical systems come first.
    const bool critical = SpaceAssault::Get().IsCriticalSystem(object->GetObjectId());
    if (critical) {
        m = 0.0f;
    } else if (IsCharacterGroup(kind)) {
        if (kind != 21 && IsRecentTarget(object))
            m = 0.25f;
        else if (d > 200.0f)
            m = 2.0f;
    } else if (IsVehicleGroup(kind)) {
        if (IsObjectIdle(object)) {
            m = 1.5f;
            idleVehicle = true;
        } else {
            m = kind == 2 ? 0.07f : 0.6f;
        }
    } else if (IsNearOnlyKind(kind)) {
        if (d > 35.0f) return false;
    } else if (IsIdleNearKind(kind)) {
        if (IsObjectIdle(object)) {
            if (d > 50.0f) return false;
        } else if (d > 200.0f) {
            m = 2.0f;
        }
    } else if (kind == 17) {
        m = 1.0f;
    } else if (kind == 20) {
        m = 0.1f;
    } else {
        return false;
    }
    float s = 0.0f;
    if (d > 1.0f && m > 0.0f) {
        s = d;
        const float facing = Dot(w, direction_);
        if (idleVehicle) {
            if (facing < 0.0f) s *= 3.0f;
            if (std::fabs(facing) > 0.0001f) {
                const float side = std::fabs(Dot(u, Vector3(direction_.z, 0.0f, -direction_.x)));
                if (side / std::fabs(facing) > kFacingEdge) s += 2.0f * side;
            }
        }
    }
    *score = s * m;
    return std::isfinite(*score);
}

void NetRelevanceList::InsertAt(int index, GameObject* object, float score) {
    if (index < 0 || index >= kCapacity) return;
    count_ = std::min(count_ + 1, kCapacity);
    for (int i = count_ - 1; i > index; --i) {
        objects_[i] = objects_[i - 1];
        scores_[i] = scores_[i - 1];
    }
    objects_[index] = object;
    scores_[index] = score;
}

void NetRelevanceList::Rank(GameObject* object) {
    float score = 0.0f;
    if (!Score(object, &score)) return;
    // A full list keeps its best: a score no better than the last changes nothing.
    if (count_ == kCapacity && !(scores_[kCapacity - 1] > score)) return;
    InsertAt(static_cast<int>(std::upper_bound(scores_, scores_ + count_, score) - scores_), object, score);
}

void NetRelevanceList::Append(GameObject* object) {
    if (object == nullptr || !IsAppendedKind(object->GetObjectKind()) || count_ >= kCapacity) return;
    objects_[count_] = object;
    scores_[count_] = 0.0f;
    ++count_;
}

bool NetRelevanceList::Contains(const GameObject* object, int end) const {
    for (int i = 0; i < std::min(end, count_); ++i)
        if (objects_[i] == object) return true;
    return false;
}

void NetRelevanceList::AddTree(GameObject* object, int position) {
    if (object == nullptr || position < 0 || position >= kCapacity) return;
    if (Contains(object, position)) return;
    position = std::min(position, count_);
    count_ = std::min(count_ + 1, kCapacity);
    for (int i = count_ - 2; i >= position; --i) {
        objects_[i + 1] = objects_[i] == object ? nullptr : objects_[i];
        scores_[i + 1] = scores_[i];
    }
    // A copy in the last place (dropped by a full list) goes too.
    if (count_ == kCapacity && objects_[kCapacity - 1] == object) objects_[kCapacity - 1] = nullptr;
    objects_[position] = object;
    object->AddNetDependents(&AddTreeCallback, position, this);
}

void NetRelevanceList::Compact(int limit) {
    int n = 0;
    for (int i = 0; i < count_ && n < limit; ++i) {
        if (objects_[i] == nullptr) continue;
        objects_[n] = objects_[i];
        scores_[n] = scores_[i];
        ++n;
    }
    count_ = n;
}

void NetRelevanceList::RemoveAt(int index) {
    if (index < 0 || index >= count_) return;
    for (int i = index; i + 1 < count_; ++i) {
        objects_[i] = objects_[i + 1];
        scores_[i] = scores_[i + 1];
    }
    --count_;
}

int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                             const NetRelevanceList* partner) {
    NetRelevanceList merged;
    merged.Begin(primary.GetViewerPosition(), Vector3(0.0f, 0.0f, 1.0f));
    // Merge without the dependents first: each list's objects in rank order, the primary first at each rank.
    GameObject* order[2 * NetRelevanceList::kCapacity] = {};
    int orderCount = 0;
    for (int rank = 0; rank < NetRelevanceList::kCapacity; ++rank) {
        if (GameObject* o = primary.Get(rank)) order[orderCount++] = o;
        if (partner != nullptr)
            if (GameObject* o = partner->Get(rank)) order[orderCount++] = o;
    }
    // Objects already taken are skipped; AddTree places each entry's dependents right behind it.
    for (int i = 0; i < orderCount && merged.Count() < NetRelevanceList::kCapacity; ++i)
        if (!merged.Contains(order[i], merged.Count())) merged.AddTree(order[i], merged.Count());
    merged.Compact(kNetRelevanceViewLimit);

    NetRelevanceList always;
    always.Begin(primary.GetViewerPosition(), Vector3(0.0f, 0.0f, 1.0f));
    GatherAlwaysIncluded(always);
    for (int i = 0; i < merged.Count() && i < kNetRelevanceViewLimit - always.Count(); ++i) {
        for (int j = 0; j < always.Count(); ++j) {
            if (always.Get(j) != merged.Get(i)) continue;
            always.RemoveAt(j);
            break;
        }
    }
    const int kept = std::min(merged.Count(), kNetRelevanceViewLimit - always.Count());
    int n = 0;
    for (int i = 0; i < kept; ++i) out[n++] = merged.Get(i);
    for (int j = 0; j < always.Count() && n < kNetRelevanceViewLimit; ++j) out[n++] = always.Get(j);
    return n;
}
