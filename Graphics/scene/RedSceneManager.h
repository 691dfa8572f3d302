// RedSceneManager: the scene tree of world objects, culled against the view
// and drawn near to far (translucent ones far to near). The frame hands it
// each view's camera and asks it to draw in the near-scene and far passes.
//
//   RedSceneManager::SetCamera(&viewCamera);       // also the portal visibility update
//   RedSceneManager::DrawScene(0, nullptr);        // nullptr: the current camera
//   RedSceneManager::DrawScene(0x60000, nullptr);  // far-scene objects
//
// Main thread only.
#pragma once

#include <cstdint>

class RedCamera;

class RedSceneManager {
public:
    static void SetCamera(RedCamera* camera);
    static void DrawScene(uint32_t passFlags, RedCamera* camera);
};
