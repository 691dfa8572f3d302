// The key binding rows over the real input layer: keys pressed through SDL
// events, the capture polled once a frame as the controls screen does, the
// profile's entries and the controller record's working copy compared.
#include "Source/control/InputTestFixture.h"

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "Source/core/PlayerProfile.h"
#include "Source/shell/InterfaceCallbacksLocal.h"

namespace {

// Checks how Lua callbacks rebind keys while the input layer receives simulated key events. Key
// changes a key's state, Frame lets the input layer take it in, and ScriptCB_SetBinding is then
// polled with the frame's time until it returns 1. The outcome is read both from the bytes of
// profile 0 and from the controller record, which have to agree after a binding changes. A key
// must be released and another frame run before the next capture, or it would still count as held.
constexpr int kAction = 0;   // row 1 of every configuration
// The codes the profile and the record store for these keys. They are not SDL's scancode values;
// SDL_SCANCODE_K, for instance, is 14.
constexpr uint16_t kKeyK = 0x25, kKeyL = 0x26, kKeyM = 0x32, kKeyN = 0x31;

// Uses a bare Lua state with just the four callbacks under test registered, so no shell screen or
// script is involved.
class KeyBindingCallbacks : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ResetProfiles();
        // The bindings are read from and written to profile 0, so it needs its defaults before a
        // test runs.
        ASSERT_TRUE(GetProfile(0)->Reset(u"tst_trooper"));
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "ScriptCB_GetKeyBoardCmds", ScriptGetKeyBoardCmds);
        lua_register(L, "ScriptCB_SetBinding", ScriptSetBinding);
        lua_register(L, "ScriptCB_GetActionFromIdx", ScriptGetActionFromIdx);
        lua_register(L, "ScriptCB_ResetControl", ScriptResetControl);
    }
    void TearDown() override {
        lua_close(L);
        ResetProfiles();
        InputFixture::TearDown();
    }
    // The expression is placed in a table so that a call returning nothing yields "nil"; tostring
    // without an argument would raise an error. On failure the message on top of the stack is
    // returned instead, which lets a test search it. The text is copied by length, because the
    // wide strings contain zero bytes.
    std::string Eval(const std::string& expression) {
        const bool failed = luaL_dostring(L, ("local r = {" + expression + "} return tostring(r[1])").c_str()) != 0;
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        std::string v = text != nullptr ? std::string(text, length) : (failed ? "error" : "");
        lua_pop(L, 1);
        return v;
    }
    // One capture step of row 1 in a frame; "1" when it ended, "nil" while it waits.
    std::string Step(float dt = 1.0f / 30.0f) {
        // The frame comes first, so the capture sees the key state just set. The same time goes to
        // the callback, which adds up how long Escape is held.
        Frame(dt);
        return Eval("ScriptCB_SetBinding(1, " + std::to_string(dt) + ")");
    }
    std::string Tap(SDL_Scancode key) {
        Key(key, true);
        const std::string result = Step();
        Key(key, false);
        // Lets the input layer see the release, so that the key is no longer down when the next
        // capture starts.
        Frame();
        return result;
    }
    static uint16_t ProfileCode(int action, int slot) {
        // An action takes six bytes, and its two codes come first, low byte in front. Slot 1 of
        // action 13 thus starts at byte 13 * 6 + 2 = 80.
        const uint8_t* e = GetProfile(0)->bindings[0] + action * 6;
        return static_cast<uint16_t>(e[2 * slot] | e[2 * slot + 1] << 8);
    }
    static uint16_t RecordCode(int action, int slot) {
        uint16_t code = 0;
        uint8_t device = 0;
        Block().GetBinding(0, action, slot, &code, &device);
        return code;
    }
    void Unbind() {
        Key(SDL_SCANCODE_ESCAPE, true);
        // Three steps of 0.3 s make 0.9 s, still short of the one second needed; the fourth
        // reaches 1.2 s and ends the capture. A failed ASSERT leaves this helper alone, not the
        // calling test.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(Step(0.3f), "nil") << "held " << i;
        ASSERT_EQ(Step(0.3f), "1");
        Key(SDL_SCANCODE_ESCAPE, false);
        Frame();
    }

    lua_State* L = nullptr;
};

TEST_F(KeyBindingCallbacks, EscapeCancelsOrUnbindsAndNewKeysFillTheSlotsInTurn) {
    EXPECT_EQ(Eval("ScriptCB_GetActionFromIdx(1)"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetActionFromIdx(99)"), "-1");
    const uint16_t before[2] = {ProfileCode(kAction, 0), ProfileCode(kAction, 1)};
    Key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(Step(), "nil") << "waiting while Escape is down";
    Key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(Step(), "1") << "a tap cancels";
    EXPECT_EQ(ProfileCode(kAction, 0), before[0]);
    EXPECT_EQ(ProfileCode(kAction, 1), before[1]);

    Unbind();
    EXPECT_EQ(ProfileCode(kAction, 0) | ProfileCode(kAction, 1), 0) << "held 1 s unbinds both slots";
    EXPECT_EQ(RecordCode(kAction, 0) | RecordCode(kAction, 1), 0) << "the working copy follows";

    // Starting from empty slots, K and L fill 0 and 1, then M replaces K and N replaces L.
    // Pressing N once more must neither move it nor fill the other slot.
    const struct {
        SDL_Scancode key;
        uint16_t slot0, slot1;
    } presses[] = {
        {SDL_SCANCODE_K, kKeyK, 0},     {SDL_SCANCODE_L, kKeyK, kKeyL}, {SDL_SCANCODE_M, kKeyM, kKeyL},
        {SDL_SCANCODE_N, kKeyM, kKeyN}, {SDL_SCANCODE_N, kKeyM, kKeyN},  // already bound: no change
    };
    // Cleared after the unbinding, so that the flag checked below can come from these presses
    // alone.
    GetProfile(0)->dirty = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(Tap(p.key), "1");
        EXPECT_EQ(ProfileCode(kAction, 0), p.slot0);
        EXPECT_EQ(ProfileCode(kAction, 1), p.slot1);
        EXPECT_EQ(RecordCode(kAction, 0), p.slot0);
        EXPECT_EQ(RecordCode(kAction, 1), p.slot1);
    }
    EXPECT_EQ(GetProfile(0)->dirty, 1);
    EXPECT_TRUE(GetProfile(0)->IsChecksumIntact());
    EXPECT_EQ(Step(), "nil") << "nothing pressed: waiting";
}

// A key bound to another action of the configuration leaves it; a row outside
// the list ends the capture without a change.
TEST_F(KeyBindingCallbacks, AKeyMovesFromTheActionThatHadItAndBadRowsChangeNothing) {
    // Rows and action numbers differ: row 2 stands for action 13, so the profile has to be read by
    // action and not by row.
    const int row2 = std::stoi(Eval("ScriptCB_GetActionFromIdx(2)"));
    ASSERT_EQ(row2, 13);
    Unbind();
    EXPECT_EQ(Tap(SDL_SCANCODE_K), "1");
    Key(SDL_SCANCODE_K, true);
    Frame();
    // Called directly because Tap and Step work on row 1.
    EXPECT_EQ(Eval("ScriptCB_SetBinding(2, 0.03)"), "1");
    Key(SDL_SCANCODE_K, false);
    Frame();
    EXPECT_EQ(ProfileCode(kAction, 0), 0) << "taken from row 1";
    EXPECT_TRUE(ProfileCode(row2, 0) == kKeyK || ProfileCode(row2, 1) == kKeyK);

    Key(SDL_SCANCODE_L, true);
    Frame();
    // L is held down during the calls below, so a row wrongly accepted would show up as a changed
    // byte.
    const std::vector<uint8_t> before(GetProfile(0)->bindings[0], GetProfile(0)->bindings[0] + kProfileBindingBytes);
    // The list has 40 rows, so 0 and 41 lie just outside it. 1e30 and 0/0 do not fit an integer
    // and must be turned away before they are used as an index.
    for (const char* row : {"0", "-1", "41", "1e30", "0/0"})
        EXPECT_EQ(Eval(std::string("ScriptCB_SetBinding(") + row + ", 0.03)"), "1") << row;
    EXPECT_NE(Eval("ScriptCB_SetBinding()").find("number expected"), std::string::npos);
    Key(SDL_SCANCODE_L, false);
    Frame();
    EXPECT_EQ(std::vector<uint8_t>(GetProfile(0)->bindings[0], GetProfile(0)->bindings[0] + kProfileBindingBytes), before);
}

// The list shows every shown action with its keys; an input of device 2
// carries "#3 "; ResetControl brings the defaults back.
TEST_F(KeyBindingCallbacks, TheListNamesTheBindingsAndResetRestoresTheDefaults) {
    const uint16_t defaults[2] = {ProfileCode(kAction, 0), ProfileCode(kAction, 1)};
    uint8_t* e = GetProfile(0)->bindings[0] + kAction * 6;
    const uint16_t button = MakeBindingCode(3);
    // Written straight into the profile in the stored layout: the code of slot 0 low byte first,
    // its device in byte 4, and slot 1 empty.
    e[0] = static_cast<uint8_t>(button & 0xFF);
    e[1] = static_cast<uint8_t>(button >> 8);
    e[4] = 2;
    e[2] = e[3] = e[5] = 0;
    ASSERT_EQ(Eval("ScriptCB_GetKeyBoardCmds()"), "nil");
    EXPECT_EQ(Eval("#ifs_opt_pckeyboard_listbox_contents"), "40") << "43 less two hidden rows and action 34";
    // Wide texts: two bytes a character, low byte first.
    EXPECT_EQ(Eval("ifs_opt_pckeyboard_listbox_contents[1].keyStr:sub(1, 6)"), std::string("#\0" "3\0 \0", 6));
    // The last three wide characters are a colon, a space and a zero, so the terminator is part of
    // the Lua string's length.
    EXPECT_EQ(Eval("ifs_opt_pckeyboard_listbox_contents[1].actionStr:sub(-6)"), std::string(":\0 \0\0\0", 6));
    ASSERT_EQ(Eval("ScriptCB_ResetControl()"), "nil");
    EXPECT_EQ(ProfileCode(kAction, 0), defaults[0]);
    EXPECT_EQ(ProfileCode(kAction, 1), defaults[1]);
    EXPECT_EQ(RecordCode(kAction, 0), defaults[0]);
}

}  // namespace
