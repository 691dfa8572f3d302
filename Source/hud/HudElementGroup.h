// HUD::ElementGroup: the plain layout kind "Group": a container element
// drawn by its own RedGroupElement (created hidden), which answers
// GetOwnerItem with the group.
//
//   Group("panel")
//   {
//       Rect(0.3, 0.16, "Left", "Bottom", "Viewport")
//       Position(0.02, 0.97, 0.0, "Viewport")
//       EventEnable("initialize")
//       BorderedBox("frame") { ... }
//   }
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudElementGroupBase.h"
#include "Source/hud/HudElementGroupBaseFactory.h"

namespace HUD {

class ElementGroup : public RedGroupElement, public ElementGroupBase {
public:
    class Factory;

    ElementGroup(const char* name, InitCallback callback, void* context);
    ~ElementGroup() override;

    Item* GetOwnerItem() const override { return const_cast<ElementGroup*>(this); }

protected:
    // For kinds that take their name and callback after their own construction.
    struct Deferred {};
    ElementGroup(Deferred, const char* name);
};

class ElementGroup::Factory : public ElementGroupBase::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
