/*
 * Reads squadron formations and answers which slot lies where and who may take it. The base Read
 * fills the nodes while OnProperty collects the loop flag, leader and slot names; Read then
 * rewrites the node positions as offsets from the leader, and the queries rely on that. Formations
 * enter one shared list when constructed and leave it when destroyed or when their level memory is
 * discarded.
 */
#include "Source/world/EntityFormation.h"

#include <cmath>
#include <new>

#include "base/Geometry.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

constexpr uint32_t kLooped = 0xC1E3FA81u, kLeader = 0x20FD0E45u, kNodeName = 0x8129238Eu;

KtlList<EntityFormation>& Formations() {
    static KtlList<EntityFormation> list;
    return list;
}

void DropIn(const void* begin, const void* end) {
    for (KtlList<EntityFormation>::Iterator it(Formations()); it.Get() != nullptr;) {
        EntityFormation* f = it.Get();
        // Steps on before the removal, which would otherwise pull the node from under the
        // iterator.
        it.Next();
        if (LiesInSpan(f, begin, end)) Formations().Remove(&f->GetFormationLink());
    }
}

// Accepts only a finite number, not text; on false, out keeps its old value.
bool Value(const PropertyRecord& r, float& out) {
    if (r.valueCount < 1 || r.IsTextValue(0) || !std::isfinite(r.GetFloat(0))) return false;
    out = r.GetFloat(0);
    return true;
}

}  // namespace

EntityFormation::EntityFormation() : GamePath(kPathType) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    Formations().InsertTail(&formationLink_, this);
}

EntityFormation::~EntityFormation() {
    if (formationLink_.IsListed()) Formations().Remove(&formationLink_);
}

// Kind 1 is a property of the whole path; the others belong to the given node and are ignored when
// it is not one of this path's.
void EntityFormation::OnProperty(ChunkCursor&, const PropertyRecord& r, PathNode* node, int kind) {
    float v = 0.0f;
    if (kind == 1) {
        if (r.nameHash == kLooped && Value(r, v)) flags_ = v > 0.0f ? (flags_ | 1) : (flags_ & ~1);
        return;
    }
    const uint32_t i = IndexOfNode(node);
    if (i >= GetNodeCount()) return;
    // The last node with a positive value becomes leader; a zero or negative value does not take
    // the role away.
    if (r.nameHash == kLeader && Value(r, v) && v > 0.0f) {
        leader_ = i;
    } else if (r.nameHash == kNodeName) {
        const char* t = r.GetText(0);
        if (t == nullptr) return;
        // The array is made at the first named node, all zero, and 0 later means that anyone may
        // take the slot. If the allocation fails the names are dropped and every slot is open.
        if (names_ == nullptr || nameCount_ != GetNodeCount()) {
            names_.reset(new (std::nothrow) uint32_t[GetNodeCount()]());
            nameCount_ = names_ != nullptr ? GetNodeCount() : 0;
        }
        if (i < nameCount_) names_[i] = HashName(t);
    }
}

bool EntityFormation::Read(ChunkCursor& cursor) {
    RedPath::Read(cursor);
    const uint32_t n = GetNodeCount();
    PathNode* nodes = MutableNodes();
    if (n == 0 || nodes == nullptr) return false;
    if (leader_ >= n) leader_ = 0;
    // Copied, because the loop overwrites the leader's own position when it reaches that node.
    const Vector3 p = nodes[leader_].position;
    Quaternion q = nodes[leader_].rotation, back;
    // For a unit quaternion the conjugate is the inverse, so it turns level offsets into the
    // leader's frame. With an unturned leader at (10, 0, 0), a node at (12, 0, 5) becomes (2, 0,
    // 5).
    D3DXQuaternionConjugate(&back, &q);
    for (uint32_t k = 0; k < n; ++k) {
        const Vector3 offset = nodes[k].position - p;
        RotateVectorByQuaternion(back, &nodes[k].position, offset);
    }
    return false;
}

// A loop has one more segment, from the last node back to the first: four nodes give 4 looped and
// 3 open.
uint32_t EntityFormation::GetSegmentCount() const {
    const uint32_t n = GetNodeCount();
    return IsLooped() ? n : (n > 0 ? n - 1 : 0);
}

void EntityFormation::GetSlotOffset(uint32_t i, const Matrix4& matrix, Vector3* out) const {
    if (out == nullptr) return;
    const Vector3 offset = GetNodePosition(i);
    // Transforming as a normal leaves the matrix's translation out, so the result is an offset and
    // not a level position.
    D3DXVec3TransformNormal(out, &offset, &matrix);
}

bool EntityFormation::IsSlotAllowed(uint32_t nameHash, uint32_t i) const {
    if (names_ == nullptr) return true;
    const uint32_t name = i < nameCount_ ? names_[i] : 0;
    return name == 0 || name == nameHash;
}

const EntityFormation* FindFormation(uint32_t nameHash) {
    for (KtlList<EntityFormation>::Iterator it(Formations()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == nameHash) return it.Get();
    return nullptr;
}

int GetFormationCount() { return static_cast<int>(Formations().Count()); }

void DeleteAllFormations() {
    while (!Formations().IsEmpty()) delete Formations().FirstObject();
}
