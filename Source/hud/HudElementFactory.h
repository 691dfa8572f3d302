// HUD::Element::Factory: the base factory of every element kind (category 2,
// kind word "Element"): the 25 property descriptors every element shares, in
// the editor's order. A kind's factory derives from it (or from a factory
// derived from it), then adds its own descriptors and sets its kind word.
//
//   class MarkerFactory : public HUD::Element::Factory {
//   public:
//       MarkerFactory() { SetKindWord("Marker"); AddFloatProperty("Size", 0, 64, 1); }
//       HUD::Item* Create(const char* n, HUD::Item::InitCallback cb, void* c) override {
//           return Made(new (std::nothrow) Marker(n, cb, c));
//       }
//   };
//
// Main thread only.
#pragma once

#include "Source/hud/HudElement.h"
#include "Source/hud/HudItemFactory.h"

namespace HUD {

class Element::Factory : public Item::Factory {
public:
    Factory();
};

}  // namespace HUD
