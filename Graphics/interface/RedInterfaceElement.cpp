#include "Graphics/interface/RedInterfaceElement.h"

#include <cmath>

#include "Graphics/interface/RedGroupElement.h"
#include "base/NameHash.h"

namespace {
uint32_t s_nextId = 0;
}  // namespace

RedInterfaceElement::RedInterfaceElement() : id_(s_nextId++) {}

RedInterfaceElement::RedInterfaceElement(const char* name) : id_(HashName(name != nullptr ? name : "")) {}

RedInterfaceElement::~RedInterfaceElement() {
    if (link_.list != nullptr) link_.list->Remove(&link_);
    parent_ = nullptr;
    id_ = 0;
}

void RedInterfaceElement::SetVisible(bool on) { flags_ = on ? (flags_ | kVisible) : (flags_ & ~kVisible); }

void RedInterfaceElement::SetEnabled(bool on) { flags_ = on ? (flags_ | kEnabled) : (flags_ & ~kEnabled); }

void RedInterfaceElement::ClearRegistry() { s_nextId = 0; }

bool RedInterfaceElement::InsertByPriority(List& list, RedInterfaceElement* element) {
    if (element == nullptr || element->link_.IsListed()) return false;
    const uint32_t p = element->GetPriority();
    List::Node* at = list.First();
    while (at != list.Head() && at->object->GetPriority() >= p) at = at->next;
    return list.InsertBefore(at, &element->link_, element);
}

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

void RedInterfaceElement::SetPositionXY(float x, float y) {
    matrix_.m[3][0] = x;
    matrix_.m[3][1] = y;
    matrix_.m[3][3] = 1.0f;
}

void RedInterfaceElement::SetMatrix(const Matrix4& m) {
    matrix_ = m;
    matrix_.m[0][3] = matrix_.m[1][3] = matrix_.m[2][3] = 0.0f;
    matrix_.m[3][3] = 1.0f;
}

void RedInterfaceElement::RenderElement(RedInterfaceElement* e, const Matrix4& parentWorld, uint32_t parentColour) {
    if (e == nullptr || !e->IsVisible()) return;
    Matrix4 world = e->matrix_ * parentWorld;
    world.m[3][0] = std::floor(world.m[3][0] + 0.5f);
    world.m[3][1] = std::floor(world.m[3][1] + 0.5f);
    world.m[3][3] = 1.0f;
    uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((e->colour_ >> shift) & 0xFFu);
        const float b = static_cast<float>((parentColour >> shift) & 0xFFu);
        colour |= static_cast<uint32_t>(static_cast<int>(a * 0.003921569f * b + 0.5f)) << shift;
    }
    e->Render(world, colour);
}
