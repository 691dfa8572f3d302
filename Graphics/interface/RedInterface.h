// RedInterface: an interface root. It holds the screen groups of one drawing
// surface (the whole screen, or one view) in descending priority, its size
// in pixels and its safe area as fractions; Render is its 2D pass. The
// renderer keeps the screen root and one root per view.
//
//   RedInterface& screen = RedInterface::Screen();
//   screen.Init();                        // 0 x 0, viewport (0, 0, 1, 1), no groups, interface lights reset
//   screen.SetScreenSize(800, 600);
//   screen.SetSafeZone(0.9f);             // the centred 90 %
//   screen.AddGroup(&hudGroup);           // false when the group is already in a list
//   screen.Render();                      // once per frame, after the scene
//
// The 2D pass looks through a 60-degree camera of its own: a group in pixel
// space has one unit per pixel, y down, its origin at its anchor; a group in
// scaled space (screen flag bit 1) has a 640 x 480 frame over the screen root.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedInterfaceElement.h"

class RedScreenGroupElement;

class RedInterface {
public:
    RedInterface() = default;
    RedInterface(const RedInterface&) = delete;
    RedInterface& operator=(const RedInterface&) = delete;
    ~RedInterface();

    static RedInterface& Screen();
    // Empties the screen interface's group list (level unload).
    static void RemoveAllGroups();

    // Size 0 x 0, viewport (0, 0, 1, 1), no groups; resets the interface light set.
    void Init();
    bool AddGroup(RedScreenGroupElement* group);
    // False unless the group is in this root's list.
    bool RemoveGroup(RedScreenGroupElement* group);
    // Releases each group's resources and unlinks it.
    void RemoveAll();
    // The 2D pass: every visible group at its anchor, in pixels or scaled space.
    void Render();

    void SetScreenSize(int width, int height);
    // Fractions (clamped): size w x h at (x, y).
    void SetViewport(float width, float height, float x, float y);
    // Width, height, x, y.
    void GetViewport(float* width, float* height, float* x, float* y) const;
    // The centred safe zone as a fraction 0..1 of the screen (clamped).
    void SetSafeZone(float fraction);
    // The viewport in pixels: left, top, right, bottom.
    void GetSafeRectPixels(float* left, float* top, float* right, float* bottom) const;
    void SetScreenScale(float scale);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float SafeZone() const { return viewportWidth_; }
    float ScreenScale() const { return screenScale_; }
    float ViewportX() const { return viewportX_; }
    float ViewportY() const { return viewportY_; }
    float ViewportWidth() const { return viewportWidth_; }
    float ViewportHeight() const { return viewportHeight_; }
    uint32_t GetGroupCount() const { return groups_.Count(); }
    RedScreenGroupElement* GetGroup(uint32_t index) const;

private:
    int width_ = 0;
    int height_ = 0;
    float viewportX_ = 0.0f;
    float viewportY_ = 0.0f;
    float viewportWidth_ = 1.0f;
    float viewportHeight_ = 1.0f;
    float screenScale_ = 1.0f;
    RedInterfaceElement::List groups_;
};

// Published by the 2D pass for the model elements: whether the group being
// drawn is in scaled space, and the scale factors 640 / width and 480 / height
// of the screen root (1.0 until the first pass).
void SetInterfaceScaledSpaceFlag(bool on);
bool GetInterfaceScaledSpaceFlag();
float GetInterfaceScaleX();
float GetInterfaceScaleY();
