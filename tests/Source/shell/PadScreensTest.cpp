// An SDL virtual game controller walks the sample front end's screens through
// the real input layer (SdlInputDevice, the joystick record, the interface
// controls and the GUI manager): the d-pad marks the start screen's
// "Options", A opens it and its game options, the left stick past half way
// moves the mark, B goes back and Start leaves the menu.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>

#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/core/StartupOptions.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"
#include "platform/win32/Win32.h"
#include "support/HeadlessShellTest.h"

namespace {

class PadScreensTest : public HeadlessShellTest {
protected:
    PadScreensTest() : HeadlessShellTest("sk_pad_screens") {}
    const char* ShellScript() const override { return "shell_ran = true"; }
    void TearDown() override {
        HeadlessShellTest::TearDown();
        ShutdownInputDevices();
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        InitInputDevices();
    }
    static void Frame() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        GameState::Frame();
    }
    // Pressed for two frames, then let go for two.
    void Tap(int button) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, button, SDL_PRESSED), 0);
        Frame();
        Frame();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, button, SDL_RELEASED), 0);
        Frame();
        Frame();
    }
    static double StartMark() {
        lua_State* L = GetLuaState();
        luaL_dostring(L, "gTestSel = ifs_start.sel");
        lua_getglobal(L, "gTestSel");
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    static std::string Top() { return GuiManager::Instance().GetTopScreenName(); }

    SDL_JoystickID id_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(PadScreensTest, TheDPadAThePadsStickAndBWalkTheOptionScreens) {
    const std::string data = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/";
    if (!std::filesystem::exists(data + "shell.lvl")) GTEST_SKIP() << "no sample data built";
    for (const char* level : {"core.lvl", "shell.lvl"})
        std::filesystem::copy_file(data + level, std::string("data/_lvl_pc/") + level,
                                   std::filesystem::copy_options::overwrite_existing);
    GameState::Init();
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    // The real devices, with a virtual pad attached before they are made.
    g_startupOptions.headless = false;
    ShutdownInputDevices();
    InitInputDevices();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    ShutdownInputDevices();
    InitInputDevices();
    OvInputManager::ResetForLevel();
    pad_ = SDL_JoystickFromInstanceID(id_);
    ASSERT_NE(pad_, nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(Top(), "ifs_start");

    const double first = StartMark();
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(StartMark(), first + 1) << "one d-pad press, one step";
    for (int i = 0; i < 8 && StartMark() != 4; ++i) Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(StartMark(), 4) << "the options line";
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Top(), "ifs_opt");
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Top(), "ifs_opt_general");
    Tap(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(Top(), "ifs_opt");

    // The stick past half way marks the next row (Controls); A opens it.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 30000), 0);
    Frame();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 0), 0);
    Frame();
    Frame();
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Top(), "ifs_opt_controls");
    Tap(SDL_CONTROLLER_BUTTON_B);
    Tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(Top(), "ifs_start");
}

}  // namespace
