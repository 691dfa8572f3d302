// HUD::ElementBitmapMasked: the masked HUD bitmap (kind word "BitmapMasked"):
// a layout bitmap (HudElementBitmapBase.h) drawn through a second, masking
// texture by its RedMaskedBitmapElement.
//
//   BitmapMasked("minimap_frame")
//   {
//       Mask("map_mask")
//       MaskTexCoords(0, 0, 1, 1)          // uL, vT, uR, vB
//       Bitmap("hud_map")
//       BitmapRect(0.25, 0.25)
//   }
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedMaskedBitmapElement.h"
#include "Source/hud/HudElementBitmapBase.h"

namespace HUD {

class ElementBitmapMasked : public RedMaskedBitmapElement, public ElementBitmapBase {
public:
    class Factory;
    static constexpr uint32_t kKindHash = 0xD23CB4F7u;

    ElementBitmapMasked(const char* name, InitCallback callback, void* context);
    ~ElementBitmapMasked() override;

    Item* GetOwnerItem() const override { return const_cast<ElementBitmapMasked*>(this); }
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    void SetMaskHash(uint32_t hash) { SetMaskTexture(hash); }
    // The mask of the maps: "map_mask".
    void UseMapMask();
    const char* GetMaskName() const { return maskName_; }

private:
    char* maskName_ = nullptr;
};

class ElementBitmapMasked::Factory : public ElementBitmapBase::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
