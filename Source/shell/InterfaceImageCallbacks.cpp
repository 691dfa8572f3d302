// The script callbacks of bitmaps, masked bitmaps and borders
// (ScriptCB_IFImage_..., ScriptCB_IFMaskImage_..., ScriptCB_IFBorder_...).
#include <lua5.1/lua.hpp>

#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/RedMaskedBitmapElement.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "base/NameHash.h"

namespace {

// lua_isnumber also accepts a string that converts to a number, and it fails for an index past the
// top, so a missing value is refused like a wrong one.
bool AreNumbers(lua_State* L, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (lua_isnumber(L, first + i) == 0) return false;
    return true;
}

// Does no checking of its own: callers run AreNumbers over the same range first, and `out` must
// have room for `count` floats.
void Read(lua_State* L, int first, int count, float* out) {
    for (int i = 0; i < count; ++i) out[i] = LuaToFloat(L, first + i);
}

// Returns the count so that a callback can hand it straight back to Lua as its number of results.
int PushFloats(lua_State* L, const float* values, int count) {
    for (int i = 0; i < count; ++i) LuaPushFloat(L, values[i]);
    return count;
}

// Null when the argument count, the element or its kind does not fit. The kind test must come
// before the static_cast, which checks nothing itself. Callers use `first` only after a non-null
// result.
RedBitmapElement* BitmapArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !e->IsBitmap()) return nullptr;
    return static_cast<RedBitmapElement*>(e);
}

RedMaskedBitmapElement* MaskArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !e->IsMaskedBitmap()) return nullptr;
    return static_cast<RedMaskedBitmapElement*>(e);
}

RedBorderElement* BorderArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !e->IsBorder()) return nullptr;
    return static_cast<RedBorderElement*>(e);
}

// Four numbers, then `optional` values that are numbers when present (0 when
// absent); false when a present one is not a number.
bool ReadRectValues(lua_State* L, int first, int optional, float* out) {
    if (!AreNumbers(L, first, 4)) return false;
    Read(L, first, 4, out);
    const int top = lua_gettop(L);
    // With first = 2 and two optional values, out[4] comes from stack index 6 and out[5] from
    // index 7.
    for (int i = 4; i < 4 + optional; ++i) {
        out[i] = 0.0f;
        // Only an index past the top counts as absent. An explicit nil in an optional place is
        // present, fails the number test below and rejects the whole call.
        if (first + i > top) continue;
        if (lua_isnumber(L, first + i) == 0) return false;
        out[i] = LuaToFloat(L, first + i);
    }
    return true;
}

}  // namespace

int ScriptIFImageSetTexture(lua_State* L) {
    int first;
    RedBitmapElement* b = BitmapArg(L, 1, &first, true);
    // The type test takes real strings only, so a number is ignored here although lua_tostring
    // would convert it.
    if (b != nullptr && lua_type(L, first) == LUA_TSTRING) b->SetTexture(HashName(lua_tostring(L, first)));
    return 0;
}

int ScriptIFImageGetRect(lua_State* L) {
    int first;
    RedBitmapElement* b = BitmapArg(L, 0, &first, true);
    if (b == nullptr) return 0;
    float r[4];
    b->GetRect(&r[0], &r[1], &r[2], &r[3]);
    return PushFloats(L, r, 4);
}

int ScriptIFImageSetRect(lua_State* L) {
    int first;
    RedBitmapElement* b = BitmapArg(L, 4, &first, true);
    if (b == nullptr || !AreNumbers(L, first, 4)) return 0;
    float r[4];
    Read(L, first, 4, r);
    b->SetRect(r[0], r[1], r[2], r[3]);
    return 0;
}

int ScriptIFImageGetTexCoords(lua_State* L) {
    int first;
    RedBitmapElement* b = BitmapArg(L, 0, &first, true);
    if (b == nullptr) return 0;
    float t[4];
    b->GetTexCoords(&t[0], &t[1], &t[2], &t[3]);
    return PushFloats(L, t, 4);
}

int ScriptIFImageSetTexCoords(lua_State* L) {
    int first;
    // Not strict, because a flag may follow the four numbers: element, four values and flag make
    // six arguments, one more than the strict limit of five.
    RedBitmapElement* b = BitmapArg(L, 4, &first, false);
    if (b == nullptr || !AreNumbers(L, first, 4)) return 0;
    float t[4];
    Read(L, first, 4, t);
    // An absent flag reads as false. Lua truth applies, so the number 0 counts as true; only nil
    // and false turn the flag off.
    b->SetTexCoords(t[0], t[1], t[2], t[3], lua_toboolean(L, first + 4) != 0);
    return 0;
}

int ScriptIFMaskImageSetMaskTexture(lua_State* L) {
    int first;
    RedMaskedBitmapElement* m = MaskArg(L, 1, &first, true);
    if (m != nullptr && lua_type(L, first) == LUA_TSTRING) m->SetMaskTexture(HashName(lua_tostring(L, first)));
    return 0;
}

// The element's main texture coordinates (the mask's stay as they are).
int ScriptIFMaskImageSetMaskTexCoords(lua_State* L) {
    int first;
    RedMaskedBitmapElement* m = MaskArg(L, 4, &first, true);
    if (m == nullptr || !AreNumbers(L, first, 4)) return 0;
    float t[4];
    Read(L, first, 4, t);
    m->SetTexCoords(t[0], t[1], t[2], t[3], false);
    return 0;
}

int ScriptIFMaskImageGetMaskTexCoords(lua_State* L) {
    int first;
    RedMaskedBitmapElement* m = MaskArg(L, 0, &first, true);
    if (m == nullptr) return 0;
    float t[4];
    m->GetMaskTexCoords(&t[0], &t[1], &t[2], &t[3]);
    return PushFloats(L, t, 4);
}

int ScriptIFBorderSetTexture(lua_State* L) {
    int first;
    RedBorderElement* b = BorderArg(L, 1, &first, true);
    if (b != nullptr && lua_type(L, first) == LUA_TSTRING) b->SetTexture(HashName(lua_tostring(L, first)));
    return 0;
}

// Six values: left, top, right, bottom, border width, border height.
int ScriptIFBorderGetRect(lua_State* L) {
    int first;
    RedBorderElement* b = BorderArg(L, 0, &first, true);
    if (b == nullptr) return 0;
    float r[6];
    b->GetRect(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
    return PushFloats(L, r, 6);
}

int ScriptIFBorderSetRect(lua_State* L) {
    int first;
    // The count test covers the four required values only; ReadRectValues deals with the two
    // optional ones, and strict mode would refuse a call that gives both after an element.
    RedBorderElement* b = BorderArg(L, 4, &first, false);
    float r[6];
    // For example (element, 0, 0, 64, 32, 8) gives a border width of 8 and a border height of 0.
    if (b == nullptr || !ReadRectValues(L, first, 2, r)) return 0;
    b->SetRect(r[0], r[1], r[2], r[3], r[4], r[5]);
    return 0;
}

// Six values: u0, v0, u1, v1 and the two texture border sizes.
int ScriptIFBorderGetTexCoords(lua_State* L) {
    int first;
    RedBorderElement* b = BorderArg(L, 0, &first, true);
    if (b == nullptr) return 0;
    float t[6];
    b->GetTexCoords(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
    return PushFloats(L, t, 6);
}

int ScriptIFBorderSetTexCoords(lua_State* L) {
    int first;
    RedBorderElement* b = BorderArg(L, 4, &first, false);
    float t[6];
    if (b == nullptr || !ReadRectValues(L, first, 2, t)) return 0;
    // The flag has a fixed place after both border sizes, index 8 when an element is passed. To
    // give the flag a script must therefore give both sizes as numbers, since a nil among them has
    // already ended the call above.
    b->SetTexCoords(t[0], t[1], t[2], t[3], t[4], t[5], lua_toboolean(L, first + 6) != 0 ? 1 : 0);
    return 0;
}
