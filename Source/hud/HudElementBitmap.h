// HUD::ElementBitmap: the layout kind "Bitmap": a textured rectangle of a
// layout (HudElementBitmapBase.h), drawn by its own RedBitmapElement.
//
//   Bitmap("reticule")
//   {
//       Bitmap("hud_reticule")
//       BitmapRect(32, 32, "Center", "Center", "Pixels")
//       Color(255, 64, 64)
//       EventEnable("player1.spawn")
//   }
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedBitmapElement.h"
#include "Source/hud/HudElementBitmapBase.h"

namespace HUD {

class ElementBitmap : public RedBitmapElement, public ElementBitmapBase {
public:
    class Factory;

    ElementBitmap(const char* name, InitCallback callback, void* context);
    ~ElementBitmap() override;

    Item* GetOwnerItem() const override { return const_cast<ElementBitmap*>(this); }

protected:
    // For kinds that call the callback after their own construction.
    struct Deferred {};
    ElementBitmap(Deferred, const char* name);
};

class ElementBitmap::Factory : public ElementBitmapBase::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
