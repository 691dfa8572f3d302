// The frame passes: RenderFrame draws one whole frame (every view's
// reflection pre-pass, far pass, near scene with the queue groups flushed in
// a fixed order, first-person and full-screen layers, movie, interface and
// overlay; then the screen interface) and presents it.
//
//   RenderFrame();                       // once per frame (game, shell, screenshots)
//   InstallFrameMovieHooks(hooks);       // the shell's in-game movie (start-up)
//
// Main thread only.
#pragma once

#include <cstdint>

// The in-game movie of the shell, asked through hooks it installs (null: no movie).
struct FrameMovieHooks {
    bool (*isInGameMoviePlaying)() = nullptr;
    void (*updateInGameMovie)() = nullptr;
    bool (*isFrameReady)() = nullptr;
    void (*renderFrame)() = nullptr;
};
void InstallFrameMovieHooks(const FrameMovieHooks& hooks);

void RenderFrame();
// One whole loading-screen frame outside the game's frame: clear (colour,
// depth, stencil) to opaque black, the background texture over the
// viewport (null draws none), the root's 2D pass, the frame end and Present
// (a lost device is reset at the next frame's start).
class RedInterface;
struct RedTexture;
void RenderLoadScreenPass(RedTexture* background, RedInterface& root);
// The far pass of a view: layer 0, the far-scene objects and layer 1 into
// render-target texture 1; nothing while layer 0 is empty.
void RenderSkyAndFarScene(int view);
// The back buffer's viewport into render-target texture 2 (scene copy on and
// the device able to stretch-copy from textures).
void CopySceneToTexture();
// The back buffer's viewport into the view's rectangle of the post-effect texture.
void CopyViewToTexture(int view);
// The view's finished image of the last frame: the post-effect texture,
// copied at the end of every view while IsPreviousFrameKept (the device can
// stretch-copy from textures and the post effects are on).
struct RedTexture;
RedTexture* GetPreviousFrameTexture();
bool IsPreviousFrameKept();
// Record 0 the view's overlay, record 1 the screen's.
void DrawViewOverlay(int record);
// Releases the far pass's depth surface and the overlay shader (device reset, shutdown).
void ReleaseFramePassTargets();
