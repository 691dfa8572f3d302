// The script callbacks of interface model elements (ScriptCB_IFModel_...).
#include <lua5.1/lua.hpp>

#include <cstring>

#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/scene/Red3DModelAnimator.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/ScriptModelHandles.h"
#include "Source/soldier/IFaceSoldierAnimator.h"
#include "base/KtlString.h"
#include "base/NameHash.h"

namespace {

// Sizes the name buffers of ReadHalves and also bounds the copy into them, so both uses must keep
// the same value.
constexpr int kHalfNameCapacity = 80;
// Depth that corresponds to a scale of 1; ScriptIFModelSetScale divides it by the scale.
constexpr float kScaleDepth = 0.0045f;

// True for numbers and for strings that convert to one; false for an index past the top, which
// lets callers probe optional arguments without checking the count.
bool IsNumber(lua_State* L, int n) { return lua_isnumber(L, n) != 0; }

// Null covers a failed argument check, an element of another kind and a failed dynamic_cast, so
// callers need a single test before they use `first`.
Red3DModelElement* ModelArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !e->IsModel()) return nullptr;
    return dynamic_cast<Red3DModelElement*>(e);
}

// An animation table's "upper" and "lower" strings as HashNameCrc names; false unless both are strings.
bool ReadHalves(lua_State* L, int n, uint32_t* upper, uint32_t* lower) {
    char names[2][kHalfNameCapacity];
    const char* keys[2] = {"upper", "lower"};
    for (int i = 0; i < 2; ++i) {
        lua_getfield(L, n, keys[i]);
        const bool isString = lua_type(L, -1) == LUA_TSTRING;
        // Copied while the value is still on the stack, because Lua does not guarantee the string
        // pointer after the pop.
        if (isString) StringCopy(names[i], lua_tostring(L, -1), kHalfNameCapacity);
        // Popped before the failure return, so the stack is balanced on both paths. The outputs
        // are written only after both halves were read; callers must not use them on false.
        lua_pop(L, 1);
        if (!isString) return false;
    }
    *upper = HashNameCrc(names[0]);
    *lower = HashNameCrc(names[1]);
    return true;
}

// A plain animator: a soldier animator gives way to one with its banks.
Red3DModelAnimator* EnsurePlainModelAnimator(Red3DModelElement* element) {
    Red3DModelAnimator* old = element->GetAnimator();
    if (old == nullptr) return element->CreateAnimator();
    // Any animator that is not a soldier one is kept as it is, together with its banks.
    if (!old->IsKindOf(IFaceSoldierAnimator::kTypeId)) return old;
    auto* plain = new Red3DModelAnimator;
    // Copied before SetAnimator replaces the old animator on the element, while its banks can
    // still be read.
    for (int i = 0; i < Red3DModelAnimator::kBanks; ++i) plain->SetBank(i, old->GetBank(i));
    element->SetAnimator(plain);
    return plain;
}

// Counterpart of EnsurePlainModelAnimator: an existing soldier animator is reused, otherwise a new
// one is built from the old animator, which is null when the element had none.
IFaceSoldierAnimator* EnsureSoldierModelAnimator(Red3DModelElement* element) {
    Red3DModelAnimator* old = element->GetAnimator();
    if (old != nullptr && old->IsKindOf(IFaceSoldierAnimator::kTypeId)) return static_cast<IFaceSoldierAnimator*>(old);
    auto* soldier = new IFaceSoldierAnimator(old);
    element->SetAnimator(soldier);
    return soldier;
}

// Stops the animator and starts `animation` from `time`, nothing queued.
void RestartAnimation(Red3DModelAnimator* animator, uint32_t animation, float time) {
    // Animation 0 means none, as in the GetAnimation() test of ScriptIFModelQueueAnimation.
    animator->QueueAnimation(0);
    animator->SetTime(time);
    animator->SetAnimation(animation);
}

}  // namespace

int ScriptIFModelSetModel(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m == nullptr) return 0;
    switch (lua_type(L, first)) {
    case LUA_TLIGHTUSERDATA:
        // The pointer from the script is used only if FindScriptModel knows it; otherwise the
        // element keeps its present model.
        if (RedModel* model = FindScriptModel(lua_touserdata(L, first))) m->SetModelObject(model);
        break;
    case LUA_TSTRING: m->SetModelByName(lua_tostring(L, first)); break;
    // An explicit nil takes the model away. Other types, such as a number or a boolean, fall to
    // the default and change nothing.
    case LUA_TNIL: m->SetModelObject(nullptr); break;
    default: break;
    }
    return 0;
}

int ScriptIFModelSetAnimation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, false);
    if (m == nullptr) return 0;
    // The start time is optional, hence the non-strict check above. For (element, "walk", 0.5)
    // first is 2 and the time is read at index 3; without a number there the animation starts at
    // 0.
    const float time = IsNumber(L, first + 1) ? LuaToFloat(L, first + 1) : 0.0f;
    if (lua_type(L, first) == LUA_TSTRING) {
        RestartAnimation(EnsurePlainModelAnimator(m), HashNameCrc(lua_tostring(L, first)), time);
    } else if (lua_type(L, first) == LUA_TTABLE) {
        uint32_t upper, lower;
        // The halves are read first, so a table lacking one of them leaves the present animator in
        // place.
        if (ReadHalves(L, first, &upper, &lower)) EnsureSoldierModelAnimator(m)->SetAnimation(time, upper, lower);
    }
    return 0;
}

int ScriptIFModelQueueAnimation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m == nullptr) return 0;
    if (lua_type(L, first) == LUA_TSTRING) {
        // Unlike ScriptIFModelSetAnimation, this path does not exchange a soldier animator for a
        // plain one.
        Red3DModelAnimator* a = m->CreateAnimator();
        const uint32_t animation = HashNameCrc(lua_tostring(L, first));
        // With nothing playing there is nothing to wait for, so the animation starts at once from
        // time 0.
        if (a->GetAnimation() != 0)
            a->QueueAnimation(animation);
        else
            RestartAnimation(a, animation, 0.0f);
    } else if (lua_type(L, first) == LUA_TTABLE) {
        uint32_t upper, lower;
        if (!ReadHalves(L, first, &upper, &lower)) return 0;
        IFaceSoldierAnimator* a = EnsureSoldierModelAnimator(m);
        // The upper half alone decides whether something is playing; the two halves are set and
        // queued as a pair.
        if (a->GetUpperAnimation() != 0)
            a->QueueAnimation(upper, lower);
        else
            a->SetAnimation(0.0f, upper, lower);
    }
    return 0;
}

int ScriptIFModelSetAnimationBanks(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 0, &first, false);
    if (m == nullptr) return 0;
    // Number of arguments from `first` to the top: with first = 2 and four arguments it is 3. More
    // than kBanks rejects the call before any bank is touched.
    const int count = lua_gettop(L) - first + 1;
    if (count > Red3DModelAnimator::kBanks) return 0;
    Red3DModelAnimator* a = m->CreateAnimator();
    // Runs over all the banks, not just the given ones, so each call replaces the whole set: a
    // missing or non-string argument clears its bank to 0.
    for (int i = 0; i < Red3DModelAnimator::kBanks; ++i) {
        const bool given = i < count && lua_type(L, first + i) == LUA_TSTRING;
        a->SetBank(i, given ? HashName(lua_tostring(L, first + i)) : 0);
    }
    return 0;
}

int ScriptIFModelSetAnimationTime(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m != nullptr && IsNumber(L, first)) m->CreateAnimator()->SetTime(LuaToFloat(L, first));
    return 0;
}

int ScriptIFModelUpdateAnimation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    // Does not create an animator, as a new one would have no animation to advance.
    if (m != nullptr && m->GetAnimator() != nullptr && IsNumber(L, first)) m->GetAnimator()->Advance(LuaToFloat(L, first));
    return 0;
}

int ScriptIFModelSetAnimationLooping(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    // Expects a number, 0 for off. A Lua boolean is no number to lua_isnumber and is ignored.
    if (m != nullptr && m->GetAnimator() != nullptr && IsNumber(L, first))
        m->GetAnimator()->SetLooping(LuaToInt(L, first) != 0);
    return 0;
}

int ScriptIFModelAttachModel(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 2, &first, true);
    if (m == nullptr || lua_type(L, first + 1) != LUA_TSTRING) return 0;
    // The model to attach is the first value, not the target: in (element, other, "name") it
    // stands at index 2 and the name at 3. It must be a live script-made model element.
    RedInterfaceElement* e = LuaArgScriptElement(L, first);
    auto* attached = e != nullptr && e->IsModel() ? dynamic_cast<Red3DModelElement*>(e) : nullptr;
    if (attached != nullptr) m->Attach(attached, HashNameCrc(lua_tostring(L, first + 1)));
    return 0;
}

int ScriptIFModelSetScale(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m == nullptr || !IsNumber(L, first)) return 0;
    const float s = LuaToFloat(L, first);
    // Scale is stored as its inverse, the depth: 0.5 gives 0.009 and 1.5 gives 0.003. The test
    // keeps out zero, which would divide by zero, as well as negatives and NaN.
    // ScriptIFModelSetDepth writes the same value, so the later call wins.
    if (s > 0.0f) m->SetDepth(kScaleDepth / s);
    return 0;
}

int ScriptIFModelGetScale(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 0, &first, true);
    if (m == nullptr) return 0;
    LuaPushFloat(L, m->GetScale());
    return 1;
}

int ScriptIFModelSetDepth(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m != nullptr && IsNumber(L, first)) m->SetDepth(LuaToFloat(L, first));
    return 0;
}

int ScriptIFModelGetDepth(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 0, &first, true);
    if (m == nullptr) return 0;
    LuaPushFloat(L, m->GetDepth());
    return 1;
}

int ScriptIFModelSetRotation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 4, &first, true);
    if (m == nullptr) return 0;
    // All four are checked before anything is set, so a bad value never leaves a half-changed
    // rotation.
    for (int i = 0; i < 4; ++i)
        if (!IsNumber(L, first + i)) return 0;
    // Scripts give w first, the constructor takes it last: (1, 0, 0, 0), no rotation, becomes
    // Quaternion(0, 0, 0, 1).
    m->SetRotation(Quaternion(LuaToFloat(L, first + 1), LuaToFloat(L, first + 2), LuaToFloat(L, first + 3),
                              LuaToFloat(L, first)));
    return 0;
}

int ScriptIFModelGetRotation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 0, &first, true);
    if (m == nullptr) return 0;
    const Quaternion& q = m->GetRotation();
    // Pushed w first, the order ScriptIFModelSetRotation takes, so a script can pass the results
    // back unchanged.
    LuaPushFloat(L, q.w);
    LuaPushFloat(L, q.x);
    LuaPushFloat(L, q.y);
    LuaPushFloat(L, q.z);
    return 4;
}

int ScriptIFModelSetTranslation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 3, &first, true);
    if (m == nullptr || !IsNumber(L, first) || !IsNumber(L, first + 1) || !IsNumber(L, first + 2)) return 0;
    m->SetTranslation(Vector3(LuaToFloat(L, first), LuaToFloat(L, first + 1), LuaToFloat(L, first + 2)));
    return 0;
}

int ScriptIFModelGetTranslation(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 0, &first, true);
    if (m == nullptr) return 0;
    const Vector3& t = m->GetTranslation();
    LuaPushFloat(L, t.x);
    LuaPushFloat(L, t.y);
    LuaPushFloat(L, t.z);
    return 3;
}

int ScriptIFModelSetOmegaY(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    if (m != nullptr && IsNumber(L, first)) m->SetSpinRate(LuaToFloat(L, first));
    return 0;
}

int ScriptIFModelSetLighting(lua_State* L) {
    int first;
    Red3DModelElement* m = ModelArg(L, 1, &first, true);
    // A number as for looping: 0 turns lighting off, other integers turn it on, a Lua boolean is
    // ignored.
    if (m != nullptr && IsNumber(L, first)) m->SetLit(LuaToInt(L, first) != 0);
    return 0;
}
