// Views, viewports and screen elements. A view is one camera drawn into one
// rectangle of the screen with its own 2D interface and overlay; the table
// holds one view. Besides the views: placing 2D groups on a view or on the
// whole screen, the renderer's top group with the mouse cursor, and the
// overlay and transition quads screen effects colour a view with.
//
//   const float full[4] = {0, 0, 1, 1};
//   int v = AddView(full, &camera);              // -1 while a view is in use
//   AddScreenElement(&hudGroup, 0.5f, 1.0f, 0);  // anchored bottom centre
//   ShowMouseCursor(); MoveMouseCursor(x, y);
//   RemoveView(v);
//
// RendererStartup resets the table (ResetViews), RendererShutdown releases it
// (ReleaseViews). Main thread only.
#pragma once

#include <cstdint>

class RedCamera;
class RedInterface;
class RedInterfaceElement;
class RedScreenGroupElement;
struct RedTexture;

constexpr int kMaxViews = 1;

struct RenderView {
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};   // left, top, width, height (fractions)
    RedCamera* camera = nullptr;                    // null: a free entry
    uint8_t sceneOn = 1;
    uint8_t interfaceOn = 1;
    uint8_t farScene = 1;
    RedInterface* interface = nullptr;
};

// Record 0 belongs to the view, record 1 covers the whole screen after the views.
struct ViewOverlay {
    uint32_t transitionColor = 0;   // alpha 0: not drawn
    float transitionOffset = 0.0f;  // pixels on every side
    uint32_t overlayColor = 0;      // alpha 0: not drawn
    float overlayRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};   // x0, y0, x1, y1 (fractions of the viewport)
};

// The view index, or -1 when a view is in use.
int AddView(const float viewport[4], RedCamera* camera);
void RemoveView(int index);
int GetViewCount();
int GetCurrentViewIndex();
void SetCurrentViewIndex(int index);
// The entry (null outside the table).
RenderView* GetView(int index);
ViewOverlay* GetViewOverlay(int record);

void SetViewSceneEnabled(int index, bool on);
void SetViewInterfaceEnabled(int index, bool on);
RedInterface* GetViewInterface(int index);
int GetViewWidth(int index);
int GetViewHeight(int index);

void SetViewOverlayColor(int record, uint32_t colour);
void SetViewOverlayRect(int record, float x0, float y0, float x1, float y1);
void SetViewTransitionColor(int record, uint32_t colour);
void SetViewTransitionOffset(int record, float offset);

// Anchor and anchor flag bit, then inserted by priority; false when it already has a list.
bool AddViewScreenElement(int index, RedScreenGroupElement* element, float anchorX, float anchorY, bool anchorFlag);
bool AddScreenElement(RedScreenGroupElement* element, float anchorX, float anchorY, bool anchorFlag);
void RemoveViewScreenElement(int index, RedScreenGroupElement* element);
void RemoveScreenElement(RedScreenGroupElement* element);
// A child of the renderer's top group.
void AddInterfaceRootElement(RedInterfaceElement* element);
RedScreenGroupElement& GetRendererTopGroup();

// The visible flag of the renderer's top group (the full-screen group that
// holds the mouse cursor); the GUI hides it between screens, movies while
// they play.
void SetFullScreenInterfaceVisible(bool show);
bool IsFullScreenInterfaceVisible();
void ShowMouseCursor();
void SetMouseCursorTexture(uint32_t textureName, bool reset);
// Moves the cursor (screen pixels); the cursor and the top group become opaque white.
void MoveMouseCursor(int x, int y);
void GetMouseCursorPosition(int* x, int* y);
const class RedBitmapElement& GetMouseCursor();

RedTexture* GetPostEffectTexture();
// GetReflectionTexture: Graphics/scene/Reflections.h.

// Count 0, entry 0 free (viewport 0, 0, 1, 1, scene, interface and far scene
// on) with a new interface; current view 0; overlays cleared; the
// post-effect texture made unless headless.
void ResetViews();
// Deletes the view interfaces, clears the cameras, deletes the post-effect
// texture and takes the top group and cursor off the screen interface.
void ReleaseViews();
