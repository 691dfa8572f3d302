// The interface root: screen size in pixels and the safe zone for the 2D
// elements. The renderer keeps one global screen interface and sets it up
// after every device set-up.
//
//   RedInterface& screen = RedInterface::Screen();
//   screen.SetScreenSize(800, 600);
//   screen.SetSafeZone(0.9f);
//
// Main thread only.
#pragma once

class RedInterface {
public:
    static RedInterface& Screen();
    // Empties the screen interface's group list (level unload).
    static void RemoveAllGroups();

    void SetScreenSize(int width, int height);
    // The centred safe zone as a fraction 0..1 of the screen (clamped).
    void SetSafeZone(float fraction);
    void SetScreenScale(float scale);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float SafeZone() const { return safeZone_; }
    float ScreenScale() const { return screenScale_; }

private:
    int width_ = 0;
    int height_ = 0;
    float safeZone_ = 1.0f;
    float screenScale_ = 1.0f;
};
