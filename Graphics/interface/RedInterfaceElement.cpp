/*
 * Gives interface elements their id registry, their place in priority-sorted lists, their
 * placement matrix and the shared draw step. A parent calls RenderElement with its matrix and
 * colour; that combines them with the element's own, calls the virtual Render and then updates the
 * hot spot with the same matrix. Matrices are row-vector: rows 0 to 2 are the axes, row 3 is the
 * origin. One registry and one id counter serve all elements, and an element unregisters and
 * unlinks itself on destruction.
 */
#include "Graphics/interface/RedInterfaceElement.h"

#include <cmath>

#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "base/MemHeap.h"
#include "base/IdTable.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"

namespace {

// Running numbers for nameless elements can repeat after ClearRegistry. They are not used as
// registry keys, since RegisterById takes its key from a name.
uint32_t s_nextId = 0;

// Twice the capacity in slots, so a full registry still probes short.
struct Registry {
    static constexpr uint32_t kSlots = 2 * RedInterfaceElement::kRegistryCapacity;
    IdTable<RedInterfaceElement*, kSlots> table;
    uint32_t count = 0;
};

Registry& TheRegistry() {
    // Never freed (elements may outlive static destruction), and from the
    // application heap: the registry outlives the level whose load made it.
    static Registry* s_registry = [] {
        const int previous = MemHeapSelect(kHeapApplication);
        auto* r = new Registry;
        MemHeapSelect(previous);
        return r;
    }();
    return *s_registry;
}

void SetAxis(Matrix4& m, int row, float x, float y, float z) {
    m.m[row][0] = x;
    m.m[row][1] = y;
    m.m[row][2] = z;
    m.m[row][3] = 0.0f;
}

void SetOrigin(Matrix4& m, float x, float y, float z) {
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    m.m[3][3] = 1.0f;
}

}  // namespace

RedInterfaceElement::RedInterfaceElement() : id_(s_nextId++) {}

RedInterfaceElement::RedInterfaceElement(const char* name) : id_(HashName(name)) {}

RedInterfaceElement::~RedInterfaceElement() {
    // Must come before id_ is cleared, because the entry is looked up by it.
    Unregister();
    if (link_.list != nullptr) link_.list->Remove(&link_);
    parent_ = nullptr;
    delete hotSpot_;
    hotSpot_ = nullptr;
    id_ = 0;
}

void RedInterfaceElement::SetVisible(bool on) { flags_ = on ? (flags_ | kVisible) : (flags_ & ~kVisible); }

void RedInterfaceElement::SetEnabled(bool on) { flags_ = on ? (flags_ | kEnabled) : (flags_ & ~kEnabled); }

void RedInterfaceElement::CreateHotSpot(float m) { CreateHotSpotRect(-m, -m, m, m); }

void RedInterfaceElement::CreateHotSpotRect(float x0, float y0, float x1, float y1) {
    if (hotSpot_ == nullptr) {
        hotSpot_ = new ScreenTransform2D;
        hotSpot_->Reset();
    }
    hotSpot_->SetBounds(x0, y0, x1, y1);
}

void RedInterfaceElement::RemoveHotSpot() {
    delete hotSpot_;
    hotSpot_ = nullptr;
}

void RedInterfaceElement::SetName(const char* name) { id_ = HashName(name); }

void RedInterfaceElement::Unregister() {
    if ((flags_ & kRegistered) == 0) return;
    flags_ &= ~kRegistered;
    Registry& r = TheRegistry();
    // The flag alone does not prove an entry, because RegisterById sets it even when the id was
    // taken or the table full. Without the comparison a duplicate would remove the first element's
    // entry.
    if (r.table.Find(id_) == this && r.table.Remove(id_)) --r.count;
}

void RedInterfaceElement::RegisterById(const char* name) {
    Unregister();   // an entry under an earlier name would outlive its element's id
    SetName(name);
    flags_ |= kRegistered;
    EnsureInterfaceDiscardHook();
    Registry& r = TheRegistry();
    // Id 0 is refused because key 0 stands for an empty slot, which DropRegisteredElementsIn
    // relies on.
    if (id_ == 0 || r.table.Find(id_) != nullptr) return;
    if (r.count >= kRegistryCapacity) {
        SK_LOG(LOG_WARNING, "interface element registry full (%u entries): \"%s\" (0x%08x) not entered", r.count,
               name != nullptr ? name : "", id_);
        return;
    }
    if (r.table.Insert(id_, this)) ++r.count;
}

RedInterfaceElement* RedInterfaceElement::FindById(uint32_t id) { return TheRegistry().table.Find(id); }

RedInterfaceElement* RedInterfaceElement::FindByName(const char* name) { return FindById(HashName(name)); }

void RedInterfaceElement::ClearRegistry() {
    Registry& r = TheRegistry();
    r.table.Clear();
    r.count = 0;
    s_nextId = 0;
}

uint32_t RedInterfaceElement::GetRegistryCount() { return TheRegistry().count; }

void DropRegisteredElementsIn(const void* begin, const void* end) {
    Registry& r = TheRegistry();
    for (uint32_t i = 0; i < Registry::kSlots;) {
        if (r.table.keys[i] != 0 && LiesInSpan(r.table.values[i], begin, end) && r.table.Remove(r.table.keys[i])) {
            --r.count;
            continue;   // the removal may have moved another entry into this slot
        }
        ++i;
    }
}

bool RedInterfaceElement::AddToScreen() {
    return IsScreenGroup() && RedInterface::Screen().AddGroup(static_cast<RedScreenGroupElement*>(this));
}

bool RedInterfaceElement::RemoveFromScreen() {
    return IsScreenGroup() && RedInterface::Screen().RemoveGroup(static_cast<RedScreenGroupElement*>(this));
}

// Walks past equal priorities: in 200, 128, 0 a new 128 lands between 128 and 0 and draws after
// the old one. Reaching the head means there is no lower priority, and inserting before it
// appends.
bool RedInterfaceElement::InsertByPriority(List& list, RedInterfaceElement* element) {
    if (element == nullptr || element->link_.IsListed()) return false;
    const uint32_t p = element->GetPriority();
    List::Node* at = list.First();
    while (at != list.Head() && at->object->GetPriority() >= p) at = at->next;
    return list.InsertBefore(at, &element->link_, element);
}

// Stops at the first equal priority, unlike InsertByPriority, so a moved element draws before its
// equals. Only the low 8 bits count: 300 becomes 44. The unlink comes first so that the element is
// not compared with itself.
void RedInterfaceElement::SetZOrder(uint32_t priority) {
    flags_ = (flags_ & ~kPriorityMask) | (priority & kPriorityMask);
    List* list = link_.list;
    if (list == nullptr) return;
    list->Remove(&link_);
    const uint32_t p = GetPriority();
    List::Node* at = list->First();
    while (at != list->Head() && at->object->GetPriority() > p) at = at->next;
    list->InsertBefore(at, &link_, this);
}

void RedInterfaceElement::BringToFront() {
    flags_ &= ~kPriorityMask;
    if (List* list = link_.list) {
        list->Remove(&link_);
        // Priority 0 is the lowest, so the tail keeps the list sorted and also places the element
        // after others at 0.
        list->InsertTail(&link_, this);
    }
}

void RedInterfaceElement::SendToBack() {
    flags_ |= kPriorityMask;
    if (List* list = link_.list) {
        list->Remove(&link_);
        list->InsertHead(&link_, this);
    }
}

void RedInterfaceElement::SetMatrix(const Matrix4& m) {
    matrix_ = m;
    // Forces the fourth column to 0, 0, 0, 1, so that products of placements stay affine.
    matrix_.m[0][3] = matrix_.m[1][3] = matrix_.m[2][3] = 0.0f;
    matrix_.m[3][3] = 1.0f;
}

void RedInterfaceElement::SetPositionScale(float x, float y, float sx, float sy) {
    SetAxis(matrix_, 0, sx, 0.0f, 0.0f);
    SetAxis(matrix_, 1, 0.0f, sy, 0.0f);
    SetAxis(matrix_, 2, 0.0f, 0.0f, 1.0f);
    SetOrigin(matrix_, x, y, 0.0f);
}

// The scale acts before the turn: a quarter turn with sx 2 and sy 1 gives about X = (0, 2), Y =
// (-1, 0).
void RedInterfaceElement::SetRotationAndPosition(float x, float y, float angle, float sx, float sy) {
    float s = 0, c = 1;
    FastSinCos(angle, &s, &c);
    SetAxis(matrix_, 0, c * sx, s * sx, 0.0f);
    SetAxis(matrix_, 1, -s * sy, c * sy, 0.0f);
    SetAxis(matrix_, 2, 0.0f, 0.0f, 1.0f);
    SetOrigin(matrix_, x, y, 0.0f);
}

// Mixes the current axes, so the turn acts before a scale already in the matrix: after a quarter
// turn X = (2, 0), Y = (0, 1) becomes about X = (0, 1), Y = (-2, 0). The origin does not move.
void RedInterfaceElement::Rotate(float angle) {
    float s = 0, c = 1;
    FastSinCos(angle, &s, &c);
    const Vector3 X = matrix_.Row(0), Y = matrix_.Row(1);
    const Vector3 nx = X * c + Y * s, ny = Y * c - X * s;
    SetAxis(matrix_, 0, nx.x, nx.y, nx.z);
    SetAxis(matrix_, 1, ny.x, ny.y, ny.z);
}

void RedInterfaceElement::RotateAbout(float x, float y, float angle) {
    const Vector3 X = matrix_.Row(0), Y = matrix_.Row(1);
    const Vector3 origin = matrix_.Row(3) + X * x + Y * y;
    Rotate(angle);
    SetOrigin(matrix_, origin.x, origin.y, origin.z);
}

void RedInterfaceElement::Scale(float sx, float sy) {
    for (int i = 0; i < 3; ++i) {
        matrix_.m[0][i] *= sx;
        matrix_.m[1][i] *= sy;
    }
    matrix_.m[0][3] = matrix_.m[1][3] = 0.0f;
}

void RedInterfaceElement::SetPositionXY(float x, float y) { SetOrigin(matrix_, x, y, matrix_.m[3][2]); }

void RedInterfaceElement::SetPositionXYZ(float x, float y, float z) { SetOrigin(matrix_, x, y, z); }

void RedInterfaceElement::SetPositionVector(const Vector3& v) { SetOrigin(matrix_, v.x, v.y, v.z); }

void RedInterfaceElement::RenderElement(RedInterfaceElement* e, const Matrix4& parentWorld, uint32_t parentColour) {
    if (e == nullptr || !e->IsVisible()) return;
    Matrix4 world = e->matrix_ * parentWorld;
    // Rounds the origin to whole units once the parent is applied: 10.5 becomes 11 and -10.5
    // becomes -10.
    world.m[3][0] = std::floor(world.m[3][0] + 0.5f);
    world.m[3][1] = std::floor(world.m[3][1] + 0.5f);
    world.m[3][3] = 1.0f;
    uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((e->colour_ >> shift) & 0xFFu);
        const float b = static_cast<float>((parentColour >> shift) & 0xFFu);
        // The factor is 1 / 255, so 255 is neutral, and 128 with 128 gives 64.25, rounded to 64.
        colour |= static_cast<uint32_t>(static_cast<int>(a * 0.003921569f * b + 0.5f)) << shift;
    }
    e->Render(world, colour);
    // The element is read again after its Render, so it must not be deleted while it draws.
    if (e->hotSpot_ != nullptr) e->hotSpot_->Update(world);
}
