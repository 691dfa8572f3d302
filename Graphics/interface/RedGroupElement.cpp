/*
 * Keeps child elements in a priority-sorted list and passes enabling, resource release and drawing
 * on to them. Each child is drawn through RenderElement, so a nested group recurses with its own
 * final matrix as the next parent placement. Children are linked, not owned: destroying the group
 * releases their resources and unlinks them.
 */
#include "Graphics/interface/RedGroupElement.h"

RedGroupElement::~RedGroupElement() { RemoveAllChildren(); }

void RedGroupElement::SetVisible(bool on) {
    // The children's visible flags are left alone, since RenderElement skips a hidden group and
    // with it the whole subtree.
    SetEnabled(on);
    RedInterfaceElement::SetVisible(on);
}

void RedGroupElement::SetEnabled(bool on) {
    // With the group already in this state, children that were set differently on their own keep
    // their flags.
    if (((GetFlags() & kEnabled) != 0) == on) return;
    for (List::Iterator it(children_); it.Get() != nullptr; it.Next()) it.Get()->SetEnabled(on);
    RedInterfaceElement::SetEnabled(on);
}

void RedGroupElement::ReleaseResources() {
    for (List::Iterator it(children_); it.Get() != nullptr; it.Next()) it.Get()->ReleaseResources();
}

void RedGroupElement::Render(const Matrix4& world, uint32_t colour) {
    const uint32_t childColour = colour | 0xFF000000u;
    // Read from the stored colour, which a parent with alpha propagation has already scaled for
    // this draw. A child alpha of 128 under 128 gives 128 * 128 / 255 = 64.
    const uint32_t groupAlpha = GetColor() >> 24;
    for (List::Iterator it(children_); it.Get() != nullptr;) {
        RedInterfaceElement* child = it.Get();
        it.Next();   // a child may leave the list while it draws
        if ((groupFlags_ & 1) != 0) {
            const uint32_t own = child->GetColor();
            const uint32_t alpha = ((own >> 24) * groupAlpha) / 255u;
            child->SetColor((own & 0x00FFFFFFu) | (alpha << 24));
            RenderElement(child, world, childColour);
            child->SetColor(own);
        } else {
            RenderElement(child, world, childColour);
        }
    }
}

bool RedGroupElement::AddChild(RedInterfaceElement* element) {
    if (element == nullptr || element == this || !InsertByPriority(children_, element)) return false;
    element->parent_ = this;
    return true;
}

bool RedGroupElement::RemoveChild(RedInterfaceElement* element) {
    if (element == nullptr || element->link_.list == nullptr) return false;
    element->link_.list->Remove(&element->link_);
    element->parent_ = nullptr;
    return true;
}

void RedGroupElement::RemoveAllChildren() {
    while (!children_.IsEmpty()) {
        RedInterfaceElement* child = children_.FirstObject();
        child->ReleaseResources();
        children_.Remove(children_.First());
        child->parent_ = nullptr;
    }
}

RedInterfaceElement* RedGroupElement::GetChild(uint32_t index) const {
    List::Iterator it(children_);
    for (uint32_t i = 0; it.Get() != nullptr && i < index; ++i) it.Next();
    return it.Get();
}
