// RedGroupElement: an interface element holding child elements, drawn in
// list order (descending priority) under the group's placement.
//
//   RedGroupElement group;
//   group.AddChild(&bitmap);        // false when the bitmap is already in a list
//   group.RemoveChild(&bitmap);
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedInterfaceElement.h"

class RedGroupElement : public RedInterfaceElement {
public:
    RedGroupElement() = default;
    explicit RedGroupElement(const char* name) : RedInterfaceElement(name) {}
    ~RedGroupElement() override;

    void SetVisible(bool on) override;
    void SetEnabled(bool on) override;
    bool IsGroup() const override { return true; }
    void ReleaseResources() override;
    // Each child with this colour's red, green and blue and alpha 255 (with
    // alpha propagation the child's alpha is scaled by the group's).
    void Render(const Matrix4& world, uint32_t colour) override;

    virtual bool AddChild(RedInterfaceElement* element);
    virtual bool RemoveChild(RedInterfaceElement* element);
    // Releases the resources of each child and unlinks it (children are not deleted).
    void RemoveAllChildren();

    uint32_t GetChildCount() const { return children_.Count(); }
    RedInterfaceElement* GetChild(uint32_t index) const;
    void SetAlphaPropagation(bool on) { groupFlags_ = on ? 1 : 0; }
    bool GetAlphaPropagation() const { return (groupFlags_ & 1) != 0; }

private:
    List children_;
    uint8_t groupFlags_ = 0;
};
