// RedInterfaceElement: the base of every 2D interface element. An element
// has an id, a priority (0 front .. 255 back, default 128), visible and
// enabled flags, a colour (default opaque white) and a placement matrix
// relative to its parent. Groups and roots keep their elements in lists of
// descending priority and draw them first to last.
//
//   class Marker : public RedInterfaceElement {
//       void Render(const Matrix4& world, uint32_t colour) override;   // draws at its final place
//   };
//   marker.SetPositionXY(10, 20);
//   marker.BringToFront();          // drawn after its siblings
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedGroupElement;

class RedInterfaceElement {
public:
    static constexpr uint32_t kPriorityMask = 0xFFu;
    static constexpr uint32_t kVisible = 0x100u;
    static constexpr uint32_t kRegistered = 0x200u;
    static constexpr uint32_t kEnabled = 0x400u;

    RedInterfaceElement();
    // The id is the name's NameHash.
    explicit RedInterfaceElement(const char* name);
    RedInterfaceElement(const RedInterfaceElement&) = delete;
    RedInterfaceElement& operator=(const RedInterfaceElement&) = delete;
    virtual ~RedInterfaceElement();

    virtual void SetVisible(bool on);
    virtual void SetEnabled(bool on);
    virtual bool IsGroup() const { return false; }
    virtual bool IsScreenGroup() const { return false; }
    virtual bool IsBitmap() const { return false; }
    virtual void ReleaseResources() {}
    // Draws the element with its final world matrix and colour.
    virtual void Render(const Matrix4& world, uint32_t colour) = 0;

    // Draws one element under a parent placement and colour (nothing while hidden).
    static void RenderElement(RedInterfaceElement* element, const Matrix4& parentWorld, uint32_t parentColour);
    // Empties the element registry and resets the id counter (level unload).
    static void ClearRegistry();

    void SetZOrder(uint32_t priority);
    // Priority 0, drawn after every sibling.
    void BringToFront();
    // Priority 255, drawn before every sibling.
    void SendToBack();
    void SetPositionXY(float x, float y);
    void SetMatrix(const Matrix4& m);

    uint32_t GetId() const { return id_; }
    uint32_t GetPriority() const { return flags_ & kPriorityMask; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    bool IsVisible() const { return (flags_ & kVisible) != 0; }
    uint32_t GetColor() const { return colour_; }
    void SetColor(uint32_t colour) { colour_ = colour; }
    const Matrix4& GetMatrix() const { return matrix_; }
    // The group whose list holds the element; null in none (also on a root).
    RedGroupElement* GetParent() const { return parent_; }
    bool IsListed() const { return link_.IsListed(); }

    using List = KtlList<RedInterfaceElement>;
    // Inserts before the first element of lower priority (after the equal ones).
    static bool InsertByPriority(List& list, RedInterfaceElement* element);

private:
    friend class RedGroupElement;
    friend class RedInterface;

    uint32_t id_;
    uint32_t flags_ = 128u | kVisible;
    List::Node link_{this};
    uint32_t colour_ = 0xFFFFFFFFu;
    Matrix4 matrix_ = Matrix4::Identity();
    RedGroupElement* parent_ = nullptr;
};
