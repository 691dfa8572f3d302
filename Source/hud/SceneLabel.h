// A text label drawn at a point of the 3D scene in one view (the item timers,
// the player names): a screen group holding one text (default HUD font,
// centred over its bottom), placed into the view's interface group, and the
// shared rule that places it: the point projected through the view's
// camera, kept only inside the depth range -1..1 and in front of the camera,
// its alpha 255 up to a near limit, then 335 - 4 int(d), gone once negative.
//
//   label.SetUp(view);
//   if (ProjectSceneLabel(camera, point, 20.0f, &x, &y, &alpha)) label.Show(x, y, text, colour, alpha);
//   label.Release(view);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;

struct SceneLabel {
    RedScreenGroupElement group;
    RedTextElement text;
    bool placed = false;

    void SetUp(int view);
    void Release(int view);
    void Hide() { group.SetVisible(false); }
    // The group anchored at (x, y), the text in the colour's red, green and blue with that alpha.
    void Show(float x, float y, const char16_t* label, uint32_t colour, int alpha);
};

// The label alpha at distance d from the camera: 255 up to `nearLimit`, then 335 - 4 int(d); negative: hidden.
int LabelAlphaAtDistance(float d, float nearLimit);
// The point projected for a label: false outside the depth range, behind the
// camera or too far; else its anchor (x, y) in the view and its alpha.
bool ProjectSceneLabel(const RedCamera& camera, const Vector3& point, float nearLimit, float* x, float* y, int* alpha);
