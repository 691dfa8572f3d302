// RedInterfaceElement: the base of every 2D interface element. An element
// has an id (the NameHash of its name, or a running number), a priority
// (0 front .. 255 back, default 128), visible, registered and enabled flags,
// a colour (default opaque white), a placement matrix relative to its parent
// and an optional mouse hot spot. Groups and roots keep their elements in
// lists of descending priority and draw them first to last.
//
//   class Marker : public RedInterfaceElement {
//       void Render(const Matrix4& world, uint32_t colour) override;   // draws at its final place
//   };
//   marker.RegisterById("score");                 // RedInterfaceElement::FindByName("score") finds it
//   marker.SetPositionScale(10, 20, 1, 1);
//   marker.BringToFront();                        // drawn after its siblings
//   marker.CreateHotSpotRect(0, 0, 64, 16);       // hit-tested by the GUI
//
// The registry holds at most 32,768 elements; an entry goes with its element
// (a duplicate id leaves the first element's entry in place). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedGroupElement;
class ScreenTransform2D;
namespace HUD {
class Item;
}

class RedInterfaceElement {
public:
    static constexpr uint32_t kPriorityMask = 0xFFu;
    static constexpr uint32_t kVisible = 0x100u;
    static constexpr uint32_t kRegistered = 0x200u;
    static constexpr uint32_t kEnabled = 0x400u;
    static constexpr uint32_t kRegistryCapacity = 32768;

    RedInterfaceElement();
    // The id is the name's NameHash.
    explicit RedInterfaceElement(const char* name);
    RedInterfaceElement(const RedInterfaceElement&) = delete;
    RedInterfaceElement& operator=(const RedInterfaceElement&) = delete;
    virtual ~RedInterfaceElement();

    virtual void SetVisible(bool on);
    virtual void SetEnabled(bool on);
    // Blend mode: 0 alpha blending, 1 additive (the base ignores it).
    virtual void SetRenderMode(int) {}
    virtual int GetRenderMode() const { return 0; }
    virtual bool IsGroup() const { return false; }
    virtual bool IsScreenGroup() const { return false; }
    virtual bool IsText() const { return false; }
    virtual bool IsFlashyText() const { return false; }
    virtual bool IsBitmap() const { return false; }
    virtual bool IsMaskedBitmap() const { return false; }
    virtual bool IsBorder() const { return false; }
    virtual bool IsModel() const { return false; }
    // The object that embeds this element as a second base (the HUD items), or null.
    virtual HUD::Item* GetOwnerItem() const { return nullptr; }
    // The hot spot (made when absent) becomes the square (-m, -m)..(m, m).
    virtual void CreateHotSpot(float m);
    // Drops shader instances, glyphs and model resources.
    virtual void ReleaseResources() {}
    // Draws the element with its final world matrix and colour.
    virtual void Render(const Matrix4& world, uint32_t colour) = 0;

    // Draws one element under a parent placement and colour (nothing while hidden).
    static void RenderElement(RedInterfaceElement* element, const Matrix4& parentWorld, uint32_t parentColour);

    // The registry: elements by id.
    void SetName(const char* name);
    // SetName, then enters the element (a taken id keeps its first element).
    void RegisterById(const char* name);
    static RedInterfaceElement* FindById(uint32_t id);
    static RedInterfaceElement* FindByName(const char* name);
    // Empties the registry and resets the id counter (level unload).
    static void ClearRegistry();
    static uint32_t GetRegistryCount();

    // The screen interface root's AddGroup / RemoveGroup, for a screen group.
    bool AddToScreen();
    bool RemoveFromScreen();

    void SetZOrder(uint32_t priority);
    // Priority 0, drawn after every sibling.
    void BringToFront();
    // Priority 255, drawn before every sibling.
    void SendToBack();

    // Placement (angles in radians, table sine and cosine).
    void SetMatrix(const Matrix4& m);
    void SetPositionScale(float x, float y, float sx, float sy);
    void SetRotationAndPosition(float x, float y, float angle, float sx, float sy);
    void Rotate(float angle);
    void RotateAbout(float x, float y, float angle);
    void Scale(float sx, float sy);
    void SetPositionXY(float x, float y);
    void SetPositionXYZ(float x, float y, float z);
    void SetPositionVector(const Vector3& v);

    // The hot spot (made when absent) gets the bounds x0..x1, y0..y1.
    void CreateHotSpotRect(float x0, float y0, float x1, float y1);
    ScreenTransform2D* GetHotSpot() const { return hotSpot_; }

    uint32_t GetId() const { return id_; }
    uint32_t GetPriority() const { return flags_ & kPriorityMask; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    bool IsVisible() const { return (flags_ & kVisible) != 0; }
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    bool IsRegistered() const { return (flags_ & kRegistered) != 0; }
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

    // Removes this element's own registry entry, if it holds one.
    void Unregister();

    uint32_t id_;
    uint32_t flags_ = 128u | kVisible;
    ScreenTransform2D* hotSpot_ = nullptr;
    List::Node link_{this};
    uint32_t colour_ = 0xFFFFFFFFu;
    Matrix4 matrix_ = Matrix4::Identity();
    RedGroupElement* parent_ = nullptr;
};
