// The level-scoped hooks of the scene renderer: set-up and tear-down around a level and its frame updates.
//
//   RendererStartup(GetUberMode()); ... ClearShadowProxies();
#pragma once

#include <cstdint>

#include "Graphics/scene/RenderViews.h"
#include "platform/d3d9/D3DXMath.h"

// Starts the renderer's scene for a level (the shell: false).
void RendererStartup(bool uberMode);
// Releases what RendererStartup made (unload).
void RendererShutdown();
void ResetParticleRenderer();
void ClearParticleBatches();
void CreateDropShadowRenderable();
void DestroyDropShadowRenderable();
// Links the debug-draw renderable into its render layer.
void ActivateDebugRenderable();
void ClearDebugTexts();
// Frees the banks of the 1,024-entry animation bank table and empties it;
// animated model instances and animators forget what they held of them.
void ClearAnimationTable();
void SetupShadowProxies();
void ClearShadowProxies();
void UpdateTerrainDetail();
void ResetTerrain();
void ResolveDirectionalLightRegions();
void RefreshSceneSkinning();

class RedDebug {
public:
    // Clears the debug-draw renderable's texts and shapes.
    static void Reset();
    // A text at a world position in colour 0xAARRGGBB (printf format).
    static void Printf3D(const Vector3& position, uint32_t color, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // The texts of the frame so far (the debug renderable draws and clears them).
    struct Text {
        Vector3 position;
        uint32_t color;
        char text[64];
    };
    static int GetTextCount();
    static const Text* GetText(int index);
    // Line shapes of the frame: a sphere, a box of half extents along a
    // frame's rows, a capsule of a half height along the frame's up axis and
    // a radius (world space, colour 0xAARRGGBB).
    static void DrawSphere(const Vector3& centre, float radius, uint32_t color);
    static void DrawBox(const Matrix4& frame, const Vector3& halfExtents, uint32_t color);
    static void DrawCapsule(const Matrix4& frame, float halfHeight, float radius, uint32_t color);
    // A box (min x, y, z, max x, y, z) transformed by m.
    static void DrawOrientedBox(const float box[6], const Matrix4& m, uint32_t color);
    // From row 3 of m along row 1 of m for `height`, radius r0 at the start
    // and r1 at the end (r0 = 0: a cone).
    static void DrawCylinder(const Matrix4& m, float height, float r0, float r1, uint32_t color);
    // Shapes drawn since the last Reset, and the first 256 of them.
    struct Shape {
        enum Kind { kSphere, kBox, kCapsule, kOrientedBox, kCylinder } kind;
        uint32_t color;
        Matrix4 frame;     // the box's, capsule's, oriented box's or cylinder's matrix
        Vector3 centre;    // the sphere's
        float size[6];     // sphere: radius; box: half extents; capsule: half height, radius;
                           // oriented box: min, max; cylinder: height, r0, r1
    };
    static int GetShapeCount();
    static const Shape* GetShape(int index);
};
