// RedDebug: the renderer's immediate-mode debug overlay. During a frame any
// code queues coloured lines (directly or as box, oriented box, cylinder and
// sphere outlines) and texts anchored at world points; one renderable of
// layer 7 draws every line queued in one draw at the end of the frame,
// places the texts, and forgets it all. Nothing is kept from frame to frame.
//
//   RedDebug::Init();                                   // at a level's load (fonts exist)
//   RedDebug::DrawSphere(centre, 2.0f, 0xFFFF0000u);     // 27 lines
//   uint32_t white = 0xFFFFFFFFu;
//   RedDebug::SetTextColor(&white, 0);
//   RedDebug::Printf3D(position, "V:%d", vertices);
//   RedDebug::Shutdown();                               // at its unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedTextElement;

class RedDebug {
public:
    static constexpr int kMaxPoints = 5998;   // 2,999 lines
    static constexpr int kMaxTexts = 64;
    static constexpr int kMaxFormatted = 1023;

    // Clears every count, makes "_DebugGroup" with the 64 text elements in
    // "systemfont" and the line shader, and links the renderable into layer
    // 7. A second Init shuts the first down.
    static void Init();
    // Takes the group off the screen, frees the elements and the shader.
    static void Shutdown();
    static bool IsInitialised();

    // Two points and a colour (0xAARRGGBB); dropped once 5,998 points are
    // queued, and when a point is not finite.
    static void AddLine(const Vector3& p0, const Vector3& p1, uint32_t colour);
    // The 12 edges of the box min x, y, z, max x, y, z.
    static void DrawBox(const float box[6], uint32_t colour);
    // The box's corners transformed by m, then its 12 edges.
    static void DrawOrientedBox(const float box[6], const Matrix4& m, uint32_t colour);
    // Eight sides from row 3 of m along row 1 for `height`, radius r0 at the
    // bottom and r1 at the top, with both rings (r0 = 0: a cone).
    static void DrawCylinder(const Matrix4& m, float height, float r0, float r1, uint32_t colour);
    // The three diameters and an octagon in each axis plane: 27 lines.
    static void DrawSphere(const Vector3& centre, float radius, uint32_t colour);

    // The colour and drop shadow (1: the interface shader's) of the texts queued from now on.
    static void SetTextColor(const uint32_t* colour, int dropShadow);
    // A text at a world point, formatted by printf rules (at most 1,023
    // characters); the 65th of a frame is refused with a debug line.
    static void Printf3D(const Vector3& position, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // What the frame queued so far (the renderable draws and clears it).
    static int GetPointCount();
    static const Vector3* GetPoints();
    static const uint32_t* GetLineColours();
    static int GetTextCount();
    static const Vector3* GetTextPositions();
    // Text element i of the 64 (null before Init).
    static RedTextElement* GetTextElement(int index);
    // Drops the frame's lines and texts without drawing them.
    static void ClearFrame();

    // What the renderable does at the end of a frame (layer 7).
    static void RenderFrame();
};
