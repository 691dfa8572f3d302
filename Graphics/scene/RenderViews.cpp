/*
 * Holds the table of views, the two overlay records, the post-effect texture and the mouse cursor
 * that the frame passes read. AddView fills a slot with a viewport, a camera and an interface
 * sized to match, and the setters then change that slot or an overlay record by index. The cursor
 * and the root elements share one top group, which is added to the screen interface when a cursor
 * texture is set. ResetViews is what creates the post-effect texture, and ReleaseViews drops it
 * with the interfaces, so a reset has to follow a release before post effects can work again.
 */
#include "Graphics/scene/RenderViews.h"

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kCursorFlag = 0x100u;
// Used for both sides when the cursor's texture is not found or has a zero side.
constexpr float kDefaultCursorSize = 32.0f;

struct ViewState {
    RenderView views[kMaxViews];
    // One past the last slot in use; RemoveView trims it from the end only.
    int count = 0;
    // Equals the count while the screen pass runs, so it is not always a valid index.
    int current = 0;
    ViewOverlay overlays[2];
    RedTexture* postEffect = nullptr;
    int cursorX = 0;
    int cursorY = 0;
};

ViewState s_v;

RedScreenGroupElement& TopGroup() {
    // Built at the first call, so it does not depend on the order in which other files' statics
    // are constructed.
    static RedScreenGroupElement s_top;
    return s_top;
}

RedBitmapElement& Cursor() {
    static RedBitmapElement s_cursor;
    return s_cursor;
}

bool InTable(int index) { return index >= 0 && index < kMaxViews; }

// The view's safe area inside the screen's safe zone (fractions of the view).
void PlaceViewSafeArea(RedInterface& ui, const float* vp) {
    const float g = RedInterface::Screen().SafeZone();
    // The safe zone is centred, so half of what it leaves over goes to each side: 0.9 gives a
    // margin of 0.05.
    const float margin = 0.5f - g * 0.5f;
    const float left = vp[0], top = vp[1], width = vp[2], height = vp[3];
    // Written as a negated test so that NaN is refused along with zero and negative sizes, which
    // would spoil the divisions below.
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    // An edge in the screen's margin moves to the margin; an inner edge between views only steps
    // in by 0.01.
    const float l = left <= margin ? margin : left + 0.01f;
    const float t = top <= margin ? margin : top + 0.01f;
    const float r = left + width >= 1.0f - margin ? 1.0f - margin : left + width - 0.01f;
    const float b = top + height >= 1.0f - margin ? 1.0f - margin : top + height - 0.01f;
    // Converted from screen to view fractions. With margin 0.05, a left half view (0, 0, 0.5, 1)
    // gets l 0.05 and r 0.49, so its width is 0.44 / 0.5 = 0.88 and its left offset 0.1.
    ui.SetViewport((r - l) / width, (b - t) / height, (l - left) / width, (t - top) / height);
}

bool PlaceElement(RedInterface* ui, RedScreenGroupElement* element, float ax, float ay, bool flag) {
    if (ui == nullptr || element == nullptr) return false;
    element->SetAnchor(ax, ay);
    const uint8_t flags = element->GetScreenFlags();
    // Only bit 0 follows the argument; the element's other flags are kept.
    element->SetScreenFlags(flag ? static_cast<uint8_t>(flags | 1u) : static_cast<uint8_t>(flags & ~1u));
    return ui->AddGroup(element);
}

}  // namespace

int AddView(const float viewport[4], RedCamera* camera) {
    int index = 0;
    while (index < kMaxViews && s_v.views[index].camera != nullptr) ++index;
    // Only slot 0 is given out: while it has a camera, another call returns -1 and changes
    // nothing.
    if (index != 0 || viewport == nullptr) return -1;
    RenderView& v = s_v.views[index];
    for (int i = 0; i < 4; ++i) v.viewport[i] = viewport[i];
    // The camera marks the slot as taken. With null the slot is set up but still counts as free,
    // and RenderFrame skips it.
    v.camera = camera;
    if (s_v.count < index + 1) s_v.count = index + 1;
    if (camera != nullptr) camera->SetNearFar(GetNearClip(), GetNearSceneFarClip());
    v.sceneOn = 1;
    v.interfaceOn = 1;
    // An interface left from ResetViews or an earlier view in this slot is used again, along with
    // the groups added to it.
    if (v.interface == nullptr) {
        v.interface = new RedInterface;
        v.interface->Init();
    }
    const RedInterface& screen = RedInterface::Screen();
    // The cast drops the fraction: a 1365 pixel screen at 0.5 gives 682.
    v.interface->SetScreenSize(static_cast<int>(static_cast<float>(screen.Width()) * viewport[2]),
                               static_cast<int>(static_cast<float>(screen.Height()) * viewport[3]));
    PlaceViewSafeArea(*v.interface, v.viewport);
    return index;
}

void RemoveView(int index) {
    if (!InTable(index)) return;
    // The camera is forgotten, not deleted, and the interface stays for the next AddView. The
    // count then shrinks past every trailing slot without a camera.
    s_v.views[index].camera = nullptr;
    while (s_v.count > 0 && s_v.views[s_v.count - 1].camera == nullptr) --s_v.count;
}

int GetViewCount() { return s_v.count; }
int GetCurrentViewIndex() { return s_v.current; }
// Not range-checked, because RenderFrame stores the view count here.
void SetCurrentViewIndex(int index) { s_v.current = index; }
// A valid index gives a slot even when no view is in it, so callers must test its camera.
RenderView* GetView(int index) { return InTable(index) ? &s_v.views[index] : nullptr; }
ViewOverlay* GetViewOverlay(int record) { return record == 0 || record == 1 ? &s_v.overlays[record] : nullptr; }

void SetViewSceneEnabled(int index, bool on) {
    if (InTable(index)) s_v.views[index].sceneOn = on ? 1 : 0;
}

void SetViewInterfaceEnabled(int index, bool on) {
    if (InTable(index)) s_v.views[index].interfaceOn = on ? 1 : 0;
}

RedInterface* GetViewInterface(int index) { return InTable(index) ? s_v.views[index].interface : nullptr; }

int GetViewWidth(int index) {
    const RedInterface* ui = GetViewInterface(index);
    return ui != nullptr ? ui->Width() : 0;
}

int GetViewHeight(int index) {
    const RedInterface* ui = GetViewInterface(index);
    return ui != nullptr ? ui->Height() : 0;
}

void SetViewOverlayColor(int record, uint32_t colour) {
    if (ViewOverlay* o = GetViewOverlay(record)) o->overlayColor = colour;
}

void SetViewOverlayRect(int record, float x0, float y0, float x1, float y1) {
    if (ViewOverlay* o = GetViewOverlay(record)) {
        o->overlayRect[0] = x0;
        o->overlayRect[1] = y0;
        o->overlayRect[2] = x1;
        o->overlayRect[3] = y1;
    }
}

void SetViewTransitionColor(int record, uint32_t colour) {
    if (ViewOverlay* o = GetViewOverlay(record)) o->transitionColor = colour;
}

void SetViewTransitionOffset(int record, float offset) {
    if (ViewOverlay* o = GetViewOverlay(record)) o->transitionOffset = offset;
}

bool AddViewScreenElement(int index, RedScreenGroupElement* element, float anchorX, float anchorY, bool anchorFlag) {
    return PlaceElement(GetViewInterface(index), element, anchorX, anchorY, anchorFlag);
}

bool AddScreenElement(RedScreenGroupElement* element, float anchorX, float anchorY, bool anchorFlag) {
    return PlaceElement(&RedInterface::Screen(), element, anchorX, anchorY, anchorFlag);
}

void RemoveViewScreenElement(int index, RedScreenGroupElement* element) {
    if (RedInterface* ui = GetViewInterface(index)) ui->RemoveGroup(element);
}

void RemoveScreenElement(RedScreenGroupElement* element) { RedInterface::Screen().RemoveGroup(element); }

void AddInterfaceRootElement(RedInterfaceElement* element) { TopGroup().AddChild(element); }

RedScreenGroupElement& GetRendererTopGroup() { return TopGroup(); }

// Acts on the whole top group, so the mouse cursor is switched along with the root elements.
void SetFullScreenInterfaceVisible(bool show) { TopGroup().SetVisible(show); }

bool IsFullScreenInterfaceVisible() { return TopGroup().IsVisible(); }

void ShowMouseCursor() { SetMouseCursorTexture(HashName("mousecursor"), true); }

void SetMouseCursorTexture(uint32_t textureName, bool reset) {
    RedBitmapElement& cursor = Cursor();
    // Without a reset the cursor keeps its earlier tint, render mode and style.
    if (reset) {
        cursor.SetColor(0xFFFFFFFFu);
        cursor.SetRenderMode(0);
        cursor.SetStyle(0);
    }
    // Forces full opacity and keeps the tint: 0x00FF8000 becomes 0xFFFF8000.
    cursor.SetColor(cursor.GetColor() | 0xFF000000u);
    cursor.SetTexture(textureName);
    cursor.SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
    const RedTexture* texture = RedTexture::Find(textureName);
    const bool sized = texture != nullptr && texture->width != 0 && texture->height != 0;
    cursor.SetSizeAligned(sized ? static_cast<float>(texture->width) : kDefaultCursorSize,
                          sized ? static_cast<float>(texture->height) : kDefaultCursorSize, 0, 0);
    cursor.SetFlags(cursor.GetFlags() | kCursorFlag);
    RedScreenGroupElement& top = TopGroup();
    // The parent test keeps a repeated call from adding the cursor a second time.
    if (cursor.GetParent() != &top) top.AddChild(&cursor);
    top.BringToFront();
    AddScreenElement(&top, 0.0f, 0.0f, false);
}

void MoveMouseCursor(int x, int y) {
    // The whole pixels are kept apart from the element, so GetMouseCursorPosition returns exactly
    // what was set.
    s_v.cursorX = x;
    s_v.cursorY = y;
    RedBitmapElement& cursor = Cursor();
    cursor.SetPositionXY(static_cast<float>(x), static_cast<float>(y));
    // Each move also returns the cursor and its group to opaque white, undoing any tint or fade.
    cursor.SetColor(0xFFFFFFFFu);
    TopGroup().SetColor(0xFFFFFFFFu);
}

void GetMouseCursorPosition(int* x, int* y) {
    if (x) *x = s_v.cursorX;
    if (y) *y = s_v.cursorY;
}

const RedBitmapElement& GetMouseCursor() { return Cursor(); }

RedTexture* GetPostEffectTexture() { return s_v.postEffect; }

void ResetViews() {
    for (RenderView& v : s_v.views) {
        delete v.interface;
        // Overwrites the deleted interface pointer along with the rest, so nothing can reach it
        // afterwards.
        v = RenderView{};
    }
    // Slot 0 gets its interface at once, so groups can be added to it before AddView supplies a
    // camera.
    s_v.views[0].interface = new RedInterface;
    s_v.views[0].interface->Init();
    s_v.count = 0;
    s_v.current = 0;
    for (ViewOverlay& o : s_v.overlays) o = ViewOverlay{};
    // A texture that already exists is kept, so repeated resets do not create another.
    if (s_v.postEffect == nullptr && !IsRenderDeviceHeadless() && GetD3DDevice() != nullptr) {
        auto* t = new RedTexture;
        if (t->Create(512, 256, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0)) {
            s_v.postEffect = t;
        } else {
            // A failed creation leaves the pointer null; the view copy and the transition quad
            // then do nothing.
            t->Release();
            delete t;
        }
    }
}

void ReleaseViews() {
    for (RenderView& v : s_v.views) {
        delete v.interface;
        // Cleared so that AddView builds a new interface instead of using the deleted one.
        v.interface = nullptr;
        v.camera = nullptr;
    }
    s_v.count = 0;
    if (s_v.postEffect != nullptr) {
        // The render target lives in the default pool and has to be gone before a device reset can
        // succeed.
        s_v.postEffect->Release();
        delete s_v.postEffect;
        s_v.postEffect = nullptr;
    }
    RedScreenGroupElement& top = TopGroup();
    // The group and the cursor are statics that outlive this call, so they are detached and never
    // deleted.
    RedInterface::Screen().RemoveGroup(&top);
    top.RemoveChild(&Cursor());
    Cursor().ReleaseResources();
}
