// HUD::ViewPort: the layout kind "ViewPort" (its hash is that of "Viewport").
// It places the split-screen HUD screen groups ("Viewport0Position" to
// "Viewport3Position", "Viewport0UseSafezone" ...: group N + 1) and makes its
// contents once per player view: pass v creates every declared item anew in
// view v, with event names that begin with the "EventNameFilter" prefix
// renumbered for player v. Only the first view's copies are written back.
//
//   ViewPort("views")
//   {
//       EventNameFilter("player%d")
//       Group("panel") { EventEnable("player1.spawn") ... }   // player2.spawn in view 2
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementFactory.h"

namespace HUD {

class ViewPort : public RedGroupElement, public Element {
public:
    class Factory;

    static constexpr uint32_t kMaxChildren = 512;

    ViewPort(const char* name, InitCallback callback, void* context);
    ~ViewPort() override;

    Item* GetOwnerItem() const override { return const_cast<ViewPort*>(this); }
    // One pass over the scope per view (none without views); the name filter
    // is cleared on every way out.
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void GetFrameSize(float* width, float* height) override;

    const char* GetNameFilter() const { return filter_; }
    uint32_t GetChildCount() const { return childCount_; }
    Item* GetChild(uint32_t i) const { return i < childCount_ ? children_[i] : nullptr; }
    int GetCurrentView() const { return currentView_; }
    uint8_t GetPositionsGiven() const { return positionsGiven_; }

private:
    static void InitChild(Item* item, void* context);
    // Which view a "ViewportNPosition"/"ViewportNUseSafezone" hash names (-1 none), and which of the two.
    static int ViewOfKey(uint32_t hash, bool* position);

    char* filter_ = nullptr;
    uint8_t currentView_ = 0;
    Item** children_ = nullptr;
    uint32_t childCount_ = 0;
    uint8_t positionsGiven_ = 0;
};

class ViewPort::Factory : public Element::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
