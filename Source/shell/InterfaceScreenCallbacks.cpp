// The script callbacks that build interface screens and the generic element
// property callbacks (ScriptCB_AddIF..., ScriptCB_EndIF..., ScriptCB_IFObj_...).
#include <lua5.1/lua.hpp>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedMaskedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Source/control/OvInputManager.h"
#include "Source/hud/FlashyTextElement.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/IFScreen.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/ScriptElementRegistry.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

constexpr uint32_t kDefaultTextFont = 0x8F4B7122u;
// D3DXMatrixRotationX and its siblings take radians; 90 degrees becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

bool IsNumber(lua_State* L, int n) { return lua_isnumber(L, n) != 0; }

// Exactly one string (or number) argument and no element open.
const char* NewElementName(lua_State* L) {
    // The test for an open element means that each ScriptCB_AddIF... call needs the
    // ScriptCB_EndIFObj of the one before; otherwise the new element is silently not made. The
    // returned text belongs to Lua and lasts while the argument stays on the stack.
    if (lua_gettop(L) != 1 || !lua_isstring(L, 1) || GetInterfaceBuildCursor().element != nullptr) return nullptr;
    return lua_tostring(L, 1);
}

// The result of AttachScriptElement is not needed: without a parent the element still becomes
// current, so the script's property calls and ScriptCB_EndIFObj go on working on it.
void Attach(RedInterfaceElement* element, const char* name) {
    element->SetVisible(true);
    AttachScriptElement(element, name);
}

// The operation on the target, and on the current group when the target is
// the current element and the group is another object (its wrapper).
template <class Operation>
void AlsoCurrentGroup(RedInterfaceElement* target, Operation op) {
    op(target);
    const InterfaceBuildCursor& cursor = GetInterfaceBuildCursor();
    // A text sits inside its wrapper, and the wrapper is what stands among the screen's elements,
    // so a change of drawing order has to reach both. Passing the current element by pointer
    // counts as well. The last test keeps the operation from running twice on one object.
    if (target == cursor.element && cursor.group != nullptr && cursor.group != target) op(cursor.group);
}

}  // namespace

// Bytes of a 0..255 value from a script number: truncated, held to the range (NaN gives 0).
uint32_t ScriptByteOf(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, ends here too.
    // Both limits must come before the cast, because converting a float that does not fit the
    // integer type is undefined. For example -3 gives 0, 127.9 gives 127 and 300 gives 255.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint32_t>(value);
}

uint32_t ScriptWordOf(float value) {
    // Same order as in ScriptByteOf: NaN and negatives first, then the upper limit, then the
    // truncating cast.
    if (!(value > 0.0f)) return 0;
    if (value >= 65535.0f) return 65535;
    return static_cast<uint32_t>(value);
}

int ScriptAddIFScreen(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) return 0;
    // Only the screen of the cursor changes; the current element and group stay as they are.
    GetInterfaceBuildCursor().screen = new IFScreen(lua_tostring(L, 1));
    return 0;
}

int ScriptSetIFScreenViewport(lua_State* L) {
    if (lua_gettop(L) != 2 || !lua_isstring(L, 1) || !IsNumber(L, 2)) return 0;
    // The name is checked for its type only. The viewport goes to the screen being built,
    // whichever name the script gives.
    if (IFScreen* screen = GetInterfaceBuildCursor().screen) screen->SetViewport(LuaToInt(L, 2));
    return 0;
}

int ScriptEndIFScreen(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) return 0;
    InterfaceBuildCursor& cursor = GetInterfaceBuildCursor();
    if (cursor.screen != nullptr) {
        // The order matters: the disabling pass comes last, so the finished screen is left with
        // its elements disabled.
        cursor.screen->SetElementsEnabled(true);
        cursor.screen->SetElementsEnabled(false);
    }
    // Only the screen is cleared; an open element is closed by ScriptCB_EndIFObj, not here.
    cursor.screen = nullptr;
    return 0;
}

int ScriptAddIFText(lua_State* L) {
    if (const char* name = NewElementName(L)) {
        auto* text = new ScriptMade<RedTextElement>(name);
        // Gives the text a usable font from the start; ScriptCB_IFText_SetFont can replace it
        // later.
        text->SetFontByHash(kDefaultTextFont);
        Attach(text, name);
    }
    return 0;
}

int ScriptAddIFFlashyText(lua_State* L) {
    if (const char* name = NewElementName(L)) {
        auto* text = new ScriptMade<FlashyTextElement>(name);
        text->CreateShadingState();
        Attach(text, name);
    }
    return 0;
}

int ScriptAddIFImage(lua_State* L) {
    if (const char* name = NewElementName(L)) {
        auto* image = new ScriptMade<RedBitmapElement>(name);
        // A starting size of 100 by 100 until the script sets its own rectangle.
        image->SetRect(0.0f, 0.0f, 100.0f, 100.0f);
        Attach(image, name);
    }
    return 0;
}

int ScriptAddIFMaskImage(lua_State* L) {
    if (const char* name = NewElementName(L)) {
        auto* image = new ScriptMade<RedMaskedBitmapElement>(name);
        image->SetRect(0.0f, 0.0f, 100.0f, 100.0f);
        Attach(image, name);
    }
    return 0;
}

int ScriptAddIFBorder(lua_State* L) {
    if (const char* name = NewElementName(L)) {
        auto* border = new ScriptMade<RedBorderElement>(name);
        // The last two values are the border width and height, 0 here just as when
        // ScriptIFBorderSetRect gets only four numbers.
        border->SetRect(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 0.0f);
        Attach(border, name);
    }
    return 0;
}

int ScriptAddIFModel(lua_State* L) {
    // No defaults are set: the model itself comes from a later ScriptCB_IFModel_SetModel.
    if (const char* name = NewElementName(L)) Attach(new ScriptMade<Red3DModelElement>(name), name);
    return 0;
}

int ScriptAddIFContainer(lua_State* L) {
    if (const char* name = NewElementName(L)) AddScriptContainer(name);
    return 0;
}

int ScriptEndIFObj(lua_State* L) {
    InterfaceBuildCursor& cursor = GetInterfaceBuildCursor();
    // The name must be there but is not compared with the open element. With no element open the
    // call does nothing.
    if (lua_gettop(L) != 1 || cursor.element == nullptr) return 0;
    cursor.element = nullptr;
    // Cleared together with the element, or later group callbacks would still reach the closed
    // element's wrapper. The screen stays current for the next element.
    cursor.group = nullptr;
    return 0;
}

int ScriptIFObjGetCPointer(lua_State* L) {
    RedInterfaceElement* e = GetInterfaceBuildCursor().element;
    if (e == nullptr) return 0;
    // A light userdata is a bare address: Lua neither owns nor collects the element. When the
    // script passes it back, it is looked up among the live script-made elements.
    lua_pushlightuserdata(L, e);
    return 1;
}

int ScriptIFObjSetScreenPosition(lua_State* L) {
    RedScreenGroupElement* g;
    int first;
    if (!GetScriptGroupArg(L, 2, &g, &first)) return 0;
    if (IsNumber(L, first) && IsNumber(L, first + 1)) g->SetAnchor(LuaToFloat(L, first), LuaToFloat(L, first + 1));
    return 0;
}

int ScriptIFObjSetUseSafezone(lua_State* L) {
    RedScreenGroupElement* g;
    int first;
    if (!GetScriptGroupArg(L, 1, &g, &first) || !IsNumber(L, first)) return 0;
    // Read, changed and written back so that the other screen flags survive.
    const uint8_t flags = g->GetScreenFlags();
    const uint8_t bit = RedScreenGroupElement::kAnchorInSafeArea;
    // The switch is a number, on from 0.1 upwards: 1 sets the bit, while 0, 0.05 and negative
    // values clear it.
    g->SetScreenFlags(LuaToFloat(L, first) >= 0.1f ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit));
    return 0;
}

int ScriptIFObjSetPos(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    // Not strict, since an optional z may follow x and y.
    if (!GetScriptElementArg(L, 2, &e, &first, false)) return 0;
    float x = 0.0f, y = 0.0f;
    // x and y count only as a pair: if either is not a number, both stay 0 and the element moves
    // to the origin.
    if (IsNumber(L, first) && IsNumber(L, first + 1)) {
        x = LuaToFloat(L, first);
        y = LuaToFloat(L, first + 1);
    }
    if (IsNumber(L, first + 2))
        e->SetPositionXYZ(x, y, LuaToFloat(L, first + 2));
    else
        e->SetPositionXY(x, y);
    return 0;
}

int ScriptIFObjGetPos(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    // Row 3 of the matrix holds the translation. Only x and y are returned, although
    // ScriptIFObjSetPos can also take a z.
    LuaPushFloat(L, e->GetMatrix().m[3][0]);
    LuaPushFloat(L, e->GetMatrix().m[3][1]);
    return 2;
}

int ScriptIFObjSetBasicRotation(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    // The number goes to Rotate unchanged; the conversion from degrees takes place only in
    // ScriptIFObjSetRotation.
    if (GetScriptElementArg(L, 1, &e, &first, true) && IsNumber(L, first)) e->Rotate(LuaToFloat(L, first));
    return 0;
}

int ScriptIFObjSetRelativeRotation(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 3, &e, &first, true)) return 0;
    if (IsNumber(L, first) && IsNumber(L, first + 1) && IsNumber(L, first + 2))
        e->RotateAbout(LuaToFloat(L, first), LuaToFloat(L, first + 1), LuaToFloat(L, first + 2));
    return 0;
}

int ScriptIFObjSetRotation(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 3, &e, &first, true)) return 0;
    float degrees[3];
    // Unlike most setters this one accepts gaps: an axis that is not a number gets 0 degrees, and
    // the others still apply.
    for (int i = 0; i < 3; ++i) degrees[i] = IsNumber(L, first + i) ? LuaToFloat(L, first + i) : 0.0f;
    Matrix4 rx, ry, rz;
    D3DXMatrixRotationX(&rx, degrees[0] * kDegreesToRadians);
    D3DXMatrixRotationY(&ry, degrees[1] * kDegreesToRadians);
    D3DXMatrixRotationZ(&rz, degrees[2] * kDegreesToRadians);
    // With Direct3D's row vectors the leftmost factor acts first: Y, then X, then Z, then the
    // element's present matrix. The turn is therefore added to the existing rotation, so two calls
    // with 90 about Z make 180. Multiplying from the left leaves the translation row, and with it
    // the position, unchanged.
    e->SetMatrix(ry * rx * rz * e->GetMatrix());
    return 0;
}

int ScriptIFObjSetAlpha(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 1, &e, &first, true) || !IsNumber(L, first)) return 0;
    const float a = LuaToFloat(L, first);
    // Anything above 0.99 becomes fully opaque, since truncation would lose it: 0.995 * 255 is
    // 253.7 and would give 253. Below that 0.5 gives 127.
    const uint32_t alpha = a > 0.99f ? 255u : ScriptByteOf(a * 255.0f);
    // Alpha is the top byte; the mask keeps the colour bytes.
    e->SetColor((e->GetColor() & 0x00FFFFFFu) | (alpha << 24));
    return 0;
}

int ScriptIFObjGetAlpha(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    // Pushed as the stored byte, 0..255, not as the 0..1 fraction that ScriptIFObjSetAlpha takes:
    // after setting 0.5 a script reads 127.
    LuaPushFloat(L, static_cast<float>(e->GetColor() >> 24));
    return 1;
}

int ScriptIFObjSetColor(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 3, &e, &first, true)) return 0;
    if (!IsNumber(L, first) || !IsNumber(L, first + 1) || !IsNumber(L, first + 2)) return 0;
    const uint32_t r = ScriptByteOf(LuaToFloat(L, first)), g = ScriptByteOf(LuaToFloat(L, first + 1)),
                   b = ScriptByteOf(LuaToFloat(L, first + 2));
    // Red, green and blue fill the three lower bytes under the kept alpha: 255, 128, 0 becomes
    // 0xFF8000.
    e->SetColor((e->GetColor() & 0xFF000000u) | (r << 16) | (g << 8) | b);
    return 0;
}

int ScriptIFObjGetColor(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    const uint32_t c = e->GetColor();
    LuaPushFloat(L, static_cast<float>((c >> 16) & 0xFF));
    LuaPushFloat(L, static_cast<float>((c >> 8) & 0xFF));
    LuaPushFloat(L, static_cast<float>(c & 0xFF));
    return 3;
}

int ScriptIFObjSetZOrder(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 1, &e, &first, true) || !IsNumber(L, first)) return 0;
    const uint32_t z = ScriptByteOf(LuaToFloat(L, first));
    AlsoCurrentGroup(e, [z](RedInterfaceElement* target) { target->SetZOrder(z); });
    return 0;
}

int ScriptIFObjGetZOrder(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    // The element's own priority; the wrapper is not consulted.
    LuaPushFloat(L, static_cast<float>(e->GetPriority()));
    return 1;
}

int ScriptIFObjBringToFront(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (GetScriptElementArg(L, 0, &e, &first, true))
        AlsoCurrentGroup(e, [](RedInterfaceElement* target) { target->BringToFront(); });
    return 0;
}

int ScriptIFObjSendToBack(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (GetScriptElementArg(L, 0, &e, &first, true))
        AlsoCurrentGroup(e, [](RedInterfaceElement* target) { target->SendToBack(); });
    return 0;
}

int ScriptIFObjEnable(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    // "Enable" here means visibility, driven by a number with 0 for hidden. ScriptIFObjSetVis sets
    // the same state from a Lua truth value; ScriptIFObjSetEnabled sets a different one.
    if (GetScriptElementArg(L, 1, &e, &first, true) && IsNumber(L, first)) e->SetVisible(LuaToInt(L, first) != 0);
    return 0;
}

int ScriptIFObjIsEnabled(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    // A number, not a boolean: Lua treats 0 as true, so scripts have to compare the result with 0
    // or 1. ScriptIFObjGetVis returns the same state as a boolean.
    LuaPushFloat(L, e->IsVisible() ? 1.0f : 0.0f);
    return 1;
}

int ScriptIFObjIsGroup(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    LuaPushFloat(L, e->IsGroup() ? 1.0f : 0.0f);
    return 1;
}

int ScriptIFObjSetVis(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    // Lua truth: nil and false hide the element, any other value shows it, even the number 0.
    if (GetScriptElementArg(L, 1, &e, &first, true)) e->SetVisible(lua_toboolean(L, first) != 0);
    return 0;
}

int ScriptIFObjSetEnabled(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (GetScriptElementArg(L, 1, &e, &first, true)) e->SetEnabled(lua_toboolean(L, first) != 0);
    return 0;
}

int ScriptIFObjGetVis(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 0, &e, &first, true)) return 0;
    lua_pushboolean(L, e->IsVisible() ? 1 : 0);
    return 1;
}

int ScriptIFObjSetWidthHeight(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 2, &e, &first, true)) return 0;
    // The two numbers are passed to Scale, not stored as a size.
    if (IsNumber(L, first) && IsNumber(L, first + 1)) e->Scale(LuaToFloat(L, first), LuaToFloat(L, first + 1));
    return 0;
}

// The argument check alone: these report and change nothing.
int ScriptIFObjGetWidthHeight(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    GetScriptElementArg(L, 0, &e, &first, true);
    return 0;
}

int ScriptIFObjSetPosition(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    GetScriptElementArg(L, 1, &e, &first, false);
    return 0;
}

int ScriptIFObjGetPosition(lua_State* L) { return ScriptIFObjGetWidthHeight(L); }

int ScriptIFObjMouseOver(lua_State* L) {
    // Needs the element as an explicit first argument; there is no fallback to the current
    // element.
    if (lua_gettop(L) != 3 || !IsNumber(L, 2) || !IsNumber(L, 3)) return 0;
    RedInterfaceElement* e = LuaArgScriptElement(L, 1);
    if (e == nullptr) return 0;
    bool hit = false;
    float u = 0.0f, v = 0.0f;
    // Without a hot spot the script still gets three results: false, 0, 0. An element that is not
    // found gives no results at all.
    if (const ScreenTransform2D* spot = e->GetHotSpot()) hit = spot->HitTestNormalized(LuaToFloat(L, 2), LuaToFloat(L, 3), &u, &v);
    lua_pushboolean(L, hit ? 1 : 0);
    LuaPushFloat(L, u);
    LuaPushFloat(L, v);
    return 3;
}

int ScriptIFObjTestHotSpot(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    RedInterfaceElement* e = LuaArgScriptElement(L, 1);
    if (e == nullptr) return 0;
    bool hit = false;
    const InterfaceControlRecord* r = OvInputManager::GetControllerAnalog(0);
    // Tests the cursor of controller 0. A missing hot spot or a missing control record reads as no
    // hit.
    if (const ScreenTransform2D* spot = e->GetHotSpot(); spot != nullptr && r != nullptr)
        hit = spot->HitTest(r->cursorX, r->cursorY);
    lua_pushboolean(L, hit ? 1 : 0);
    return 1;
}

int ScriptIFObjCreateHotSpot(lua_State* L) {
    const int top = lua_gettop(L);
    RedInterfaceElement* e = LuaArgScriptElement(L, 1);
    if (e == nullptr) return 0;
    float v[4] = {};
    // Each argument after the element must be a number, or nothing is made. The inner test keeps a
    // fifth value or later ones from running past the array.
    for (int i = 2; i <= top; ++i) {
        if (!IsNumber(L, i)) return 0;
        if (i - 2 < 4) v[i - 2] = LuaToFloat(L, i);
    }
    // `top` counts the element too. (element, 64, 32) is 3 and makes the rectangle 0, 0, 64, 32;
    // all four edges make 5. Three values, or more than four, match no case and create nothing.
    switch (top) {
    case 1: e->CreateHotSpot(0.0f); break;
    case 2: e->CreateHotSpot(v[0]); break;
    case 3: e->CreateHotSpotRect(0.0f, 0.0f, v[0], v[1]); break;
    case 5: e->CreateHotSpotRect(v[0], v[1], v[2], v[3]); break;
    default: break;
    }
    return 0;
}

int ScriptIFObjRemoveHotSpot(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    if (RedInterfaceElement* e = LuaArgScriptElement(L, 1)) e->RemoveHotSpot();
    return 0;
}
