/*
 * Keeps the paths entities follow: reads their settings, counts their users, and scores or
 * scatters their nodes as targets. OnProperty stores settings for the whole path in the object and
 * those of single nodes in records_, which runs parallel to the nodes; Read then shifts both
 * together to make room for an extra node at each end. Acquire and Release keep the user counts
 * and must be paired with the same class hash. The paths share one list, from which the discard
 * hook drops those in discarded level memory.
 */
#include "Source/world/EntityPath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Source/objects/RegionObjectServices.h"
#include "Source/world/EntityPathBranch.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace {

// Any of these six properties adds one entry to the path's class list; which of them is used makes
// no difference.
constexpr uint32_t kClassKeys[6] = {0x5CAC8EFEu, 0x5DAC9091u, 0x5EAC9224u, 0x5FAC93B7u, 0x60AC954Au, 0xAB3E0BFFu};
// The speed factor and the three spreads occur at two levels: on the path they set its own fields,
// on a node that node's record.
constexpr uint32_t kSpeedFactor = 0x7B80C780u;
constexpr uint32_t kSpreadX = 0x858647B2u, kSpreadY = 0x86864945u, kSpreadZ = 0x8386448Cu;
constexpr uint32_t kMaxUsers = 0x95EA8376u, kFurther = 0x60940EA9u;
// The position in this array is the bit number in flags_: the third key sets or clears bit value
// 4.
constexpr uint32_t kFlagKeys[3] = {0x3CBCEB39u, 0xF22B0522u, 0x3311AA8Eu};
constexpr uint32_t kSide = 0xDF6DC76Au, kFactor = 0x2FB31C01u, kLinked = 0xC87ABC4Du, kName = 0x8D39BDE6u;
constexpr uint32_t kCount = 0x97D3961Fu, kValue = 0x5742BBFCu, kCone = 0x72824274u;
constexpr uint32_t kRadius = 0xFADC0CD2u, kBranchName = 0x7554BDFDu, kSwitch = 0x3A390312u;
constexpr float kDegrees = 0.017453292f;

// Paths in the span are taken off the list but not destroyed; the iterator moves on before its
// node goes.
void DropIn(const void* begin, const void* end) {
    KtlList<EntityPath>& list = GetEntityPathList();
    for (KtlList<EntityPath>::Iterator it(list); it.Get() != nullptr;) {
        EntityPath* p = it.Get();
        it.Next();
        if (LiesInSpan(p, begin, end)) list.Remove(&p->GetEntityLink());
    }
}

// The record's first value as a number (a text value is read as one); false when there is none or it is not finite.
bool Number(const PropertyRecord& r, float& out) {
    // On false, out is left alone, so the caller's default stands. Text needs only to begin with a
    // number: "12abc" gives 12, "abc" is refused.
    if (r.valueCount < 1) return false;
    float v = r.GetFloat(0);
    if (r.IsTextValue(0)) {
        const char* t = r.GetText(0);
        char* end = nullptr;
        if (t == nullptr) return false;
        v = std::strtof(t, &end);
        if (end == t) return false;
    }
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// Converting a float outside the target's range is undefined, so the ends are clamped first.
// 4294967040 is the largest float below 2 to the 32nd; 2.9 gives 2 and anything negative 0.
uint32_t TruncatedUnsigned(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 4294967040.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// The same clamp for signed values; 2147483520 is the largest float below 2 to the 31st.
int32_t TruncatedInt(float v) {
    if (v <= -2147483520.0f) return INT32_MIN;
    if (v >= 2147483520.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Moves the random number down by one half, so that a number from 0 to 1 spreads evenly to both
// sides: a spread of 4 shifts a point by at most 2 either way.
float Centred() { return RandomFloat() - 0.5f; }

}  // namespace

KtlList<EntityPath>& GetEntityPathList() {
    static KtlList<EntityPath> list;
    return list;
}

EntityPath::EntityPath() : GamePath(kPathType) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    GetEntityPathList().InsertTail(&entityLink_, this);
}

// Follower nodes are passed in by callers, so they are unlinked and not deleted; none may stay
// chained to a list that is about to vanish.
EntityPath::~EntityPath() {
    if (entityLink_.IsListed()) GetEntityPathList().Remove(&entityLink_);
    while (!followers_.IsEmpty()) followers_.Remove(followers_.First());
    delete[] records_;
}

// Keeps one record per node. A changed node count throws the old records away and starts with
// fresh ones. When memory runs out records_ stays null, which the other methods treat as a path
// without node settings.
void EntityPath::EnsureRecords() {
    if (records_ != nullptr && recordCount_ == GetNodeCount()) return;
    delete[] records_;
    records_ = nullptr;
    recordCount_ = 0;
    if (GetNodeCount() == 0) return;
    records_ = new (std::nothrow) EntityPathNode[GetNodeCount()];
    if (records_ != nullptr) recordCount_ = GetNodeCount();
}

bool EntityPath::Read(ChunkCursor& cursor) {
    RedPath::Read(cursor);
    // Makes the records even when no node had a property, and before AddLeadNodes, which has to
    // shift them along with the nodes.
    EnsureRecords();
    AddLeadNodes();
    // False even after a good read, as with formations; the path is found through the entity path
    // list it joined when constructed.
    return false;
}

// Expects the node count to include two spare places at the end. With a count of 5 the stored
// nodes 0 to 2 move to 1 to 3, and nodes 0 and 4 are made from their neighbours.
void EntityPath::AddLeadNodes() {
    const uint32_t n = GetNodeCount();
    PathNode* nodes = MutableNodes();
    if (n < 3 || nodes == nullptr) return;
    // Goes from the back to the front, so each node is copied before it is overwritten.
    for (uint32_t k = n - 2; k-- > 0;) {
        nodes[k + 1] = nodes[k];
        if (records_ != nullptr) records_[k + 1] = records_[k];
    }
    if (n == 3) {
        // One stored node: it stands in all three places.
        nodes[2] = nodes[1];
        if (records_ != nullptr) records_[2] = records_[1];
        return;
    }
    nodes[0] = nodes[1];
    // The extra node continues the first segment backwards by a fifth of its length: stored nodes
    // at x 0 and 10 put it at x -2. The far end is extended forwards in the same way.
    nodes[0].position = nodes[1].position + (nodes[1].position - nodes[2].position) * 0.2f;
    nodes[n - 1] = nodes[n - 2];
    nodes[n - 1].position = nodes[n - 2].position + (nodes[n - 2].position - nodes[n - 3].position) * 0.2f;
    // Only the last record needs a copy; record 0 still holds its value from before the shift,
    // which equals record 1.
    if (records_ != nullptr) records_[n - 1] = records_[n - 2];
}

// The text is a class name with an optional maximum: "tst_wing 3" allows three users of that class
// at once. Without a number, or with one over 32 bits, the class is unlimited. Empty text adds
// nothing.
void EntityPath::AddClassEntry(const char* text) {
    if (text == nullptr) return;
    char word[256] = {};
    unsigned long count = 0;
    const int got = std::sscanf(text, "%255s %lu", word, &count);
    if (got < 1) return;
    if (classCount_ >= kMaxClasses) {
        SK_LOG(LOG_WARNING, "entity path 0x%08X: class '%s' left out: at most %d classes", GetNameHash(), word,
               kMaxClasses);
        return;
    }
    ClassEntry& e = classes_[classCount_++];
    e.classHash = HashName(word);
    e.maximum = got == 2 && count <= 0xFFFFFFFFul ? static_cast<uint32_t>(count) : kUnlimited;
    e.inUse = 0;
}

void EntityPath::OnProperty(ChunkCursor&, const PropertyRecord& r, PathNode* node, int kind) {
    float v = 0.0f;
    // Kind 1 is a property of the path itself; everything below this block concerns a single node.
    if (kind == 1) {
        for (uint32_t key : kClassKeys)
            if (r.nameHash == key) return AddClassEntry(r.GetText(0));
        switch (r.nameHash) {
        case kSpeedFactor: if (Number(r, v)) speedFactor_ = v; break;
        case kSpreadX: if (Number(r, v)) spread_.x = v; break;
        case kSpreadY: if (Number(r, v)) spread_.y = v; break;
        case kSpreadZ: if (Number(r, v)) spread_.z = v; break;
        case kMaxUsers: if (Number(r, v)) maxUsers_ = TruncatedUnsigned(v); break;
        case kFurther: if (Number(r, v)) furtherCount_ = TruncatedInt(v); break;
        case kSide:
            // Limits the side to -1, 0 or 1, with fractions cut towards zero: -0.5 gives 0, 1.9
            // gives 1 and -7 gives -1.
            if (Number(r, v)) side_ = v < -1.0f ? -1 : v >= 2.0f ? 1 : static_cast<int8_t>(TruncatedInt(v));
            break;
        case kFactor: if (Number(r, v)) factor_ = v; break;
        case kLinked:
            if (const char* t = r.GetText(0)) linkedObject_ = HashName(t);
            break;
        case kName:
            if (const char* t = r.GetText(0)) SetNameHash(HashName(t));
            break;
        default:
            for (int b = 0; b < 3; ++b) {
                if (r.nameHash != kFlagKeys[b] || !Number(r, v)) continue;
                const uint8_t bit = static_cast<uint8_t>(1u << b);
                // Above 0 sets the bit, anything else clears it.
                flags_ = v > 0.0f ? (flags_ | bit) : (flags_ & ~bit);
            }
            break;
        }
        return;
    }
    // Node properties can arrive before Read makes the records, so they are made on demand here.
    EnsureRecords();
    const uint32_t i = IndexOfNode(node);
    if (records_ == nullptr || i >= recordCount_) return;
    EntityPathNode& e = records_[i];
    switch (r.nameHash) {
    case kCount:
        if (Number(r, v)) {
            e.count = TruncatedInt(v);
            // Marks the count as given by the level, which the number alone could not show if it
            // equals the default.
            e.setFlags |= EntityPathNode::kSetCount;
        }
        break;
    case kValue: if (Number(r, v)) e.value = v; break;
    case kCone:
        if (Number(r, v)) {
            // Degrees are stored as a cosine, which compares directly with the dot product of two
            // unit vectors: 60 becomes 0.5.
            e.cone = std::cos(v * kDegrees);
            e.setFlags |= EntityPathNode::kSetCone;
        }
        break;
    case kSpeedFactor: if (Number(r, v)) e.speedFactor = v; break;
    case kSpreadX: if (Number(r, v)) e.spread.x = v; break;
    case kSpreadY: if (Number(r, v)) e.spread.y = v; break;
    case kSpreadZ: if (Number(r, v)) e.spread.z = v; break;
    case kRadius:
        if (Number(r, v)) {
            // Stored squared, so distances can be compared without a root. A node has one kind, so
            // of a radius and a branch the one read last decides.
            e.radiusSq = v * v;
            e.kind = EntityPathNode::kRadius;
            e.setFlags |= EntityPathNode::kSetTarget;
        }
        break;
    case kBranchName:
        if (const char* t = r.GetText(0)) {
            // Resolved while reading, so the branch must already be loaded. If it is not found,
            // the node keeps the kind and target it had.
            if (const EntityPathBranch* b = FindBranch(HashName(t))) {
                e.branch = b;
                e.kind = EntityPathNode::kBranch;
                e.setFlags |= EntityPathNode::kSetTarget;
            } else {
                SK_LOG(LOG_WARNING, "entity path 0x%08X: node %u names branch '%.64s', not in the level", GetNameHash(),
                       i, t);
            }
        }
        break;
    // Here any value but 0 switches on, negative ones too, unlike the path's flags.
    case kSwitch: if (Number(r, v)) e.switchOn = v != 0.0f ? 1 : 0; break;
    default: break;
    }
}

// Returns the first match, so when a class is listed twice only the earlier entry's maximum and
// count are used.
EntityPath::ClassEntry* EntityPath::FindClass(uint32_t classHash) {
    for (int i = 0; i < classCount_; ++i)
        if (classes_[i].classHash == classHash) return &classes_[i];
    return nullptr;
}

// With countUsers false, only the class list matters and full limits are ignored. An empty class
// list or a class hash of 0 passes the class test.
bool EntityPath::CanUse(uint32_t classHash, bool countUsers) const {
    if (countUsers && users_ >= maxUsers_) return false;
    if (classCount_ == 0 || classHash == 0) return true;
    for (int i = 0; i < classCount_; ++i)
        if (classes_[i].classHash == classHash) return !countUsers || classes_[i].inUse < classes_[i].maximum;
    return false;
}

bool EntityPath::Acquire(uint32_t classHash, uint8_t busyValue, KtlList<EntityPathFollower>::Node* follower) {
    if (users_ >= maxUsers_) return false;
    // The user is counted first and taken back if the class is not listed or has reached its
    // maximum, so a refusal leaves both counts as they were.
    ++users_;
    if (classCount_ > 0) {
        ClassEntry* e = FindClass(classHash);
        if (e == nullptr || e->inUse >= e->maximum) {
            --users_;
            return false;
        }
        ++e->inUse;
    }
    // A node already in a list is not inserted again, since one node can be chained only once.
    if (follower != nullptr && !follower->IsListed()) followers_.InsertTail(follower);
    // The latest user's value replaces the one before; Release resets it to 0 when the last user
    // leaves.
    busy_ = busyValue;
    return true;
}

// The counts stop at 0 rather than wrap round, and a follower is unlinked only if it is in this
// path's own list.
void EntityPath::Release(uint32_t classHash, KtlList<EntityPathFollower>::Node* follower) {
    if (users_ > 0) --users_;
    if (follower != nullptr && followers_.IsMember(follower)) followers_.Remove(follower);
    if (ClassEntry* e = FindClass(classHash))
        if (e->inUse > 0) --e->inUse;
    if (users_ == 0) busy_ = 0;
}

// A linked object restricts the path only while it can be found: without a link or without the
// object an enabled path is usable, otherwise the object's flag bit 8 decides.
bool EntityPath::IsUsable() const {
    if (!IsEnabled()) return false;
    if (linkedObject_ == 0) return true;
    uint32_t flags = 0;
    if (!GetNamedGameObjectFlags(linkedObject_, &flags)) return true;
    return (flags & 8u) != 0;
}

const Vector3* EntityPath::GetNodePositionChecked(uint32_t i) const {
    // The cast only reaches the node array through its non-const accessor; nothing is changed
    // through it.
    const PathNode* nodes = const_cast<EntityPath*>(this)->MutableNodes();
    return nodes != nullptr && i < GetNodeCount() ? &nodes[i].position : nullptr;
}

const EntityPathNode* EntityPath::GetNodeExtra(uint32_t i) const {
    return records_ != nullptr && i < recordCount_ ? &records_[i] : nullptr;
}

// Unit vector from node i to node i + step. It is zero where there is no such neighbour, as at
// node 0 with step -1, and where both nodes coincide or step is 0.
Vector3 EntityPath::GetDirectionToNode(uint32_t i, int8_t step) const {
    const Vector3* a = GetNodePositionChecked(i);
    const Vector3* b = GetNodePositionChecked(static_cast<uint32_t>(static_cast<int64_t>(i) + step));
    if (a == nullptr || b == nullptr || static_cast<int64_t>(i) + step < 0) return Vector3(0, 0, 0);
    const Vector3 d = *b - *a;
    const float length = std::sqrt(Dot(d, d));
    return length > 0.0f && std::isfinite(length) ? d * (1.0f / length) : Vector3(0, 0, 0);
}

// Scatters a node's position twice: the path's spread acts along the level's axes, the node's own
// along the direction of travel. If the node does not exist, *out is not written.
void EntityPath::GetNodeTarget(uint32_t i, int8_t step, Vector3* out) const {
    const Vector3* base = GetNodePositionChecked(i);
    if (out == nullptr || base == nullptr) return;
    const EntityPathNode* record = GetNodeExtra(i);
    const bool nodeSpread = record != nullptr && (record->spread.x != 0 || record->spread.y != 0 || record->spread.z != 0);
    const Vector3 d = nodeSpread ? GetDirectionToNode(i, step) : Vector3(0, 0, 0);
    *out = *base;
    if (spread_.x != 0 || spread_.y != 0 || spread_.z != 0) {
        out->x += Centred() * spread_.x;
        out->y += Centred() * spread_.y;
        out->z += Centred() * spread_.z;
    }
    // A direction other than zero exists only when the node has a record with a spread, so record
    // is not null below this line. At the end of the path the node's own spread is left out.
    if (d.x == 0 && d.y == 0 && d.z == 0) return;
    Matrix4 frame;
    BuildFrameFromDirection(d, &frame, nullptr);
    const float s[3] = {record->spread.x, record->spread.y, record->spread.z};
    // The rows are sideways, up and forward, so spread.z stretches along the path and spread.x
    // across it.
    for (int axis = 0; axis < 3; ++axis) *out += frame.Row(axis) * (Centred() * s[axis]);
}

// Scores a node by nearness and, given a heading, by how well it lies ahead. The reach is measured
// against e, by default the squared distance: a reach of 100 and a node 20 away give 100 / 400 =
// 0.25. A node lying straight ahead, with the path going on the same way, keeps about that score.
float EntityPath::ScoreNode(float reach, const Vector3& point, const Vector3* heading, float minDot, uint32_t i,
                            int8_t step, const Vector3* offset, float e) const {
    Vector3 v;
    if (offset != nullptr) {
        v = *offset;
    } else {
        const Vector3* node = GetNodePositionChecked(i);
        if (node == nullptr) return 0.0f;
        v = *node - point;
    }
    // An e of -1 asks for the squared distance to be worked out here; any other value is taken as
    // given.
    if (e == -1.0f) e = Dot(v, v);
    float ratio = 1.0f;
    // An e of 0 skips the division and counts as fully in reach.
    if (e != 0.0f) ratio = reach / e < 1.0f ? reach / e : 1.0f;
    // Written as a negation so that a NaN ratio leaves here as well.
    if (!(ratio > 0.0f)) return ratio;
    if (heading == nullptr) return ratio;
    const float length = std::sqrt(Dot(v, v));
    const Vector3 unit = length > 0.0f ? v * (1.0f / length) : Vector3(0, 0, 0);
    float w1 = 1.0f;
    if (e != 0.0f) {
        const float c1 = Dot(*heading, unit);
        if (c1 < minDot) return 0.0f;
        // Maps the cosine from -1..1 to about 0..1: sideways (0) gives 0.5001. The small addend
        // keeps a node straight behind above zero when minDot lets it through.
        w1 = (c1 + 1.0f) * 0.5f + 0.0001f;
    }
    // Compares the way to the node with the way the path goes on from it. At the end of the path
    // that direction is zero, so c2 is 0: the weight is 0.5001, or the node is refused when minDot
    // is above 0.
    const float c2 = Dot(GetDirectionToNode(i, step), unit);
    if (c2 < minDot) return 0.0f;
    const float score = ((c2 + 1.0f) * 0.5f + 0.0001f) * w1 * ratio;
    // Each weight can reach 1.0001, so the product has to be cut back to 1.
    return score < 0.0f ? 0.0f : score > 1.0f ? 1.0f : score;
}

float GetNodeRadiusSq(const EntityPathNode& record) {
    return record.kind == EntityPathNode::kRadius ? record.radiusSq : 0.0f;
}

const EntityPathBranch* GetNodeBranch(const EntityPathNode& record) {
    return record.kind == EntityPathNode::kBranch ? record.branch : nullptr;
}

// Expects d at unit length, as it becomes the forward row unchanged. Either output may be null.
// For d = (0, 0, 1) the frame's rows are (1, 0, 0), (0, 1, 0) and (0, 0, 1).
void BuildFrameFromDirection(const Vector3& d, Matrix4* frame, Matrix4* levelFrame) {
    if (frame != nullptr) {
        const float h = std::atan2(d.x, d.z);
        *frame = Matrix4::Identity();
        // The sideways row comes from the heading angle alone, so it stays level and of unit
        // length even when d points straight up, where atan2(0, 0) gives 0.
        frame->Row(0) = Vector3(std::cos(h), 0.0f, -std::sin(h));
        frame->Row(2) = d;
        frame->Row(1) = Cross(d, frame->Row(0));
        frame->Row(3) = Vector3(0, 0, 0);
        // With _44 and the translation row at 0 the matrix holds axes only and cannot serve as a
        // full placement.
        frame->_44 = 0.0f;
    }
    if (levelFrame != nullptr) {
        Vector3 level(d.x, 0.0f, d.z);
        const float length = std::sqrt(Dot(level, level));
        // The level frame drops the climb: (0.6, 0.8, 0) becomes (1, 0, 0). For a vertical d
        // nothing is left, and its forward and sideways rows are zero.
        level = length > 0.0f ? level * (1.0f / length) : Vector3(0, 0, 0);
        *levelFrame = Matrix4::Identity();
        levelFrame->Row(2) = level;
        levelFrame->Row(1) = Vector3(0, 1, 0);
        levelFrame->Row(0) = Cross(Vector3(0, 1, 0), level);
        levelFrame->Row(3) = Vector3(0, 0, 0);
        levelFrame->_44 = 0.0f;
    }
}

// Switches every path of that name, not just the first.
void EnableEntityPath(uint32_t nameHash, bool on) {
    for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == nameHash) it.Get()->SetEnabled(on);
}

// Tests the class lists only, so full or disabled paths count too, and one path without a class
// list accepts any class.
bool AnyEntityPathAccepts(uint32_t classHash) {
    for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next())
        if (it.Get()->CanUse(classHash, false)) return true;
    return false;
}

// Each destructor takes its path off the list, which is what ends the loop.
void DeleteAllEntityPaths() {
    KtlList<EntityPath>& list = GetEntityPathList();
    while (!list.IsEmpty()) delete list.FirstObject();
}
