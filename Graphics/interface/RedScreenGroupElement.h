// RedScreenGroupElement: a top-level group attached to an interface root.
// Its origin lies at the anchor (fractions of the screen, or of the root's
// safe area with screen flag bit 0); screen flag bit 1 draws it in the
// 640 x 480 scaled space instead of pixels.
//
//   RedScreenGroupElement hud("_DebugGroup");
//   hud.SetAnchor(0.5f, 1.0f);
//   RedInterface::Screen().AddGroup(&hud);
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedGroupElement.h"

class RedScreenGroupElement : public RedGroupElement {
public:
    static constexpr uint8_t kAnchorInSafeArea = 1;
    static constexpr uint8_t kScaledSpace = 2;

    RedScreenGroupElement() = default;
    explicit RedScreenGroupElement(const char* name) : RedGroupElement(name) {}

    bool IsScreenGroup() const override { return true; }

    void SetAnchor(float x, float y) {
        anchorX_ = x;
        anchorY_ = y;
    }
    float GetAnchorX() const { return anchorX_; }
    float GetAnchorY() const { return anchorY_; }
    uint8_t GetScreenFlags() const { return screenFlags_; }
    void SetScreenFlags(uint8_t flags) { screenFlags_ = flags; }

private:
    float anchorX_ = 0.0f;
    float anchorY_ = 0.0f;
    uint8_t screenFlags_ = 0;
};
