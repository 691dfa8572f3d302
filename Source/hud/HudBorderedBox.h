// HUD::BorderedBox: the layout kind "BorderedBox": a group whose rectangle is
// framed by a stretched nine-part texture (RedBorderElement) lying outside
// the rect by the border size. Without a loaded background texture it draws
// no frame.
//
//   BorderedBox("frame")
//   {
//       Background("tst_hud_frame")
//       Border(8.000000, 8.000000)
//       Rect(1.000000, 1.000000, "Left", "Top", "Frame")
//       EventEnable("initialize")
//   }
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedBorderElement.h"
#include "Source/hud/HudElementGroup.h"

namespace HUD {

class BorderedBox : public ElementGroup {
public:
    class Factory;

    BorderedBox(const char* name, InitCallback callback, void* context);
    ~BorderedBox() override;

    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    // Places the frame round the rect (only with a background, a positive
    // rect and borders of at least 0, and when the texture is loaded).
    void Rebuild();

    const RedBorderElement& GetBorder() const { return border_; }
    uint32_t GetBackgroundHash() const { return backgroundHash_; }
    const char* GetBackgroundName() const { return backgroundName_; }
    float GetBorderWidth() const { return borderWidth_; }
    float GetBorderHeight() const { return borderHeight_; }

private:
    RedBorderElement border_;
    char* backgroundName_ = nullptr;
    uint32_t backgroundHash_ = 0;
    float borderWidth_ = 0.0f;
    float borderHeight_ = 0.0f;
};

class BorderedBox::Factory : public ElementGroup::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
