// HUD::ElementBarBitmap: the layout kind "BarBitmap": a bitmap whose width
// ("ScaleSize") and texture span ("ScaleTexture") follow the bar's fill
// fraction (HudElementBar.h). After a change its flash bitmap covers the
// span gained or lost: it fades out over "FlashyIncFadeOutTime" or
// "FlashyDecFadeOutTime" seconds (none at 0), and a loss collapses toward
// its bottom edge within a second, down to "FlashyScale" pixels.
//
//   BarBitmap("health_bar")
//   {
//       Bitmap("white")
//       BitmapRect(0.2, 0.02, "Left", "Bottom")
//       FlashyDecFadeOutTime(0.5)
//       EventValue("player1.healthFraction")
//   }
//
// A value that moves by 0.0001 or less does nothing. Main thread only.
#pragma once

#include "Source/hud/HudElementBar.h"
#include "Source/hud/HudElementBitmap.h"

namespace HUD {

class ElementBarBitmap : public ElementBitmap, public ElementBar {
public:
    class Factory;

    static constexpr uint8_t kFlagScaleTexture = 0x01;
    static constexpr uint8_t kFlagScaleSize = 0x02;
    static constexpr uint8_t kFlagGrew = 0x04;
    static constexpr uint8_t kFlagArmed = 0x08;

    ElementBarBitmap(const char* name, InitCallback callback, void* context);
    ~ElementBarBitmap() override;

    float SetValue(float x) override;
    void Update(float dt) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    // The bitmap's placing, the full width and right texture edge, the bar's finish, the flash's place.
    void FinishLoad() override;
    // The full bar's rectangle and texture span, whatever it shows now.
    void WriteProperties(FileStream& stream, int indent) override;

    // The flash into the bar's parent, with the bar's matrix, alpha, z order - 1, blend and texture.
    void SyncFlash();

    ElementBitmap& GetFlash() { return flash_; }
    uint8_t GetBarFlags() const { return barFlags_; }
    float GetFullWidth() const { return fullWidth_; }
    float GetFullRightU() const { return fullRightU_; }

protected:
    struct Deferred {};
    ElementBarBitmap(Deferred, const char* name);

private:
    static void OnDisableEvent(const EventData& data, void* context);

    ElementBitmap flash_;
    float flashyScale_ = 0.2f;
    float incFadeOut_ = 0.0f;
    float decFadeOut_ = 0.0f;
    float fullWidth_ = 1.0f;
    float fullRightU_ = 1.0f;
    uint8_t barFlags_ = kFlagScaleTexture | kFlagScaleSize;
};

class ElementBarBitmap::Factory : public ElementBitmap::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
