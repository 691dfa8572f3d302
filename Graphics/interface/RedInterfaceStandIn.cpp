// Stand-in for the interface root until the 2D interface is built: keeps the screen size, safe zone and scale; it holds no groups and draws nothing.
#include "Graphics/interface/RedInterface.h"

RedInterface& RedInterface::Screen() {
    static RedInterface s_screen;
    return s_screen;
}

void RedInterface::RemoveAllGroups() {}

void RedInterface::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RedInterface::SetSafeZone(float fraction) {
    safeZone_ = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
}

void RedInterface::SetScreenScale(float scale) { screenScale_ = scale; }
