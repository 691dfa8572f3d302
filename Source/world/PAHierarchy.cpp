/*
 * Keeps fixed tables of root objects and the children that follow them, all matched by name hash.
 * Binding stores object pointers and records each bound child's matrix relative to its root;
 * moving then rebuilds the child's matrix from that record and the root's current one. A hierarchy
 * holds only a start index and a count into the shared child table, so its children must be added
 * before the next hierarchy is.
 */
#include "Source/world/PAHierarchy.h"

#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/TreeGrid.h"

namespace {

PAHierarchy s_hierarchies[PAHierarchy::kMaxHierarchies];
int s_count = 0;
PAHierarchy::Child s_children[PAHierarchy::kMaxChildren];
int s_childCount = 0;

}  // namespace

void PlaceAnimatedObject(CollisionObject& object, const Matrix4& matrix) {
    object.SetMatrix(matrix);
    CollisionManager* manager = object.GetOwningManager();
    TreeGrid* grid = manager != nullptr ? manager->GetGrid() : nullptr;
    // The bounds are read after SetMatrix, and the radii are doubled because the grid call is
    // given full widths.
    if (grid != nullptr && object.IsInGrid())
        grid->Move(&object, object.GetBoundCenter(), 2.0f * object.GetBoundRadius(), 2.0f * object.GetGridRadius());
}

PAHierarchy* PAHierarchy::Add(uint32_t rootHash) {
    // BindObject and RebindObject ignore hash 0, so a root with that name could never be bound.
    if (rootHash == 0 || s_count >= kMaxHierarchies) return nullptr;
    PAHierarchy& h = s_hierarchies[s_count++];
    h = PAHierarchy();
    h.root_ = rootHash;
    h.first_ = static_cast<uint8_t>(s_childCount);
    return &h;
}

bool PAHierarchy::AddChild(uint32_t childHash) {
    // Children of one hierarchy lie together: only the one added last takes more.
    if (s_childCount >= kMaxChildren || s_count == 0 || this != &s_hierarchies[s_count - 1]) return false;
    if (count_ == 0) first_ = static_cast<uint8_t>(s_childCount);
    Child& c = s_children[s_childCount++];
    c = Child();
    c.name = childHash;
    ++count_;
    return true;
}

int PAHierarchy::GetCount() { return s_count; }

PAHierarchy* PAHierarchy::Get(int index) { return index >= 0 && index < s_count ? &s_hierarchies[index] : nullptr; }

const PAHierarchy::Child* PAHierarchy::GetChild(int index) const {
    return index >= 0 && index < count_ ? &s_children[first_ + index] : nullptr;
}

void PAHierarchy::ClearAll() {
    for (PAHierarchy& h : s_hierarchies) h = PAHierarchy();
    for (Child& c : s_children) c = Child();
    s_count = 0;
    s_childCount = 0;
}

void PAHierarchy::BindObject(uint32_t objectId, CollisionObject* object) {
    if (objectId == 0 || object == nullptr) return;
    RebindObject(objectId, object);
    // Every hierarchy is measured again, not just those naming this object. With plain
    // translations, a root at x 10 and a child at x 12 give a local x of 2; once the root is at
    // 15, MoveChildren puts the child at 17.
    for (int i = 0; i < s_count; ++i) {
        const PAHierarchy& h = s_hierarchies[i];
        if (h.rootBound_ == nullptr) continue;
        Matrix4 inverse;
        // A root matrix with no inverse leaves the children's earlier local matrices in place.
        if (D3DXMatrixInverse(&inverse, nullptr, &h.rootBound_->GetMatrix()) == nullptr) continue;
        for (int k = 0; k < h.count_; ++k) {
            Child& c = s_children[h.first_ + k];
            if (c.bound != nullptr) c.local = c.bound->GetMatrix() * inverse;
        }
    }
}

// Only pointers are cleared; names and local matrices stay, so RebindObject can attach another
// object at the old relative placement.
void PAHierarchy::UnbindObject(const CollisionObject* object) {
    if (object == nullptr) return;
    for (int i = 0; i < s_count; ++i)
        if (s_hierarchies[i].rootBound_ == object) s_hierarchies[i].rootBound_ = nullptr;
    for (int i = 0; i < s_childCount; ++i)
        if (s_children[i].bound == object) s_children[i].bound = nullptr;
}

void PAHierarchy::RebindObject(uint32_t objectId, CollisionObject* object) {
    if (objectId == 0) return;
    for (int i = 0; i < s_count; ++i)
        if (s_hierarchies[i].root_ == objectId) s_hierarchies[i].rootBound_ = object;
    for (int i = 0; i < s_childCount; ++i)
        if (s_children[i].name == objectId) s_children[i].bound = object;
}

void PAHierarchy::MoveChildren(uint32_t rootHash) {
    for (int i = 0; i < s_count; ++i) {
        const PAHierarchy& h = s_hierarchies[i];
        if (h.root_ != rootHash || h.rootBound_ == nullptr) continue;
        const Matrix4 root = h.rootBound_->GetMatrix();
        for (int k = 0; k < h.count_; ++k) {
            Child& c = s_children[h.first_ + k];
            // A child with collision off is passed over, but catches up at a later move because
            // its place comes from the root's whole matrix, not from a step.
            if (c.bound != nullptr && c.bound->IsCollisionEnabled()) PlaceAnimatedObject(*c.bound, c.local * root);
        }
    }
}
