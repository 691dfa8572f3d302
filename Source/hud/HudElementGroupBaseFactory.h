// HUD::ElementGroupBase::Factory: the element descriptors, then the group's
// own ("Rect", "RelativeSize", "HAlign", "VAlign", "PropagateAlpha" and the
// four event names). The factories of the container kinds derive from it.
//
//   class PanelFactory : public HUD::ElementGroupBase::Factory { ... SetKindWord("Panel"); ... };
//
// Main thread only.
#pragma once

#include "Source/hud/HudElementFactory.h"
#include "Source/hud/HudElementGroupBase.h"

namespace HUD {

class ElementGroupBase::Factory : public Element::Factory {
public:
    Factory();
};

}  // namespace HUD
