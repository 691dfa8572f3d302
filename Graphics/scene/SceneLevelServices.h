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
    // Shapes drawn since the last Reset.
    static int GetShapeCount();
};
