// SDL events pushed into the queue, and SDL virtual joysticks, reach
// controller 0's control record through the DirectInput layer, the device
// records, the bindings and the input manager.
#include "Source/control/InputTestFixture.h"

#include "Source/control/BindableKeys.h"
#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/RedJoystick.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedMouse.h"
#include "Graphics/scene/RenderViews.h"
#include "platform/dinput/DirectInput8.h"

#include <cmath>

namespace {

// Follows input from a pushed event or a virtual pad to the values the game reads. A test changes
// the input, runs a frame or a poll, and then looks at the control record, the raw inputs, a
// device or the interface outputs; without that step the change is not seen. The fixture sets up
// devices and bindings for each test, but state carries over within one test. That is why the
// cases release keys, centre sticks and let extra frames pass before the next one.
class InputRoad : public InputFixture {};

TEST_F(InputRoad, HeldKeyMovesEveryFrameAndATapBetweenPollsIsSeenOnce) {
    // One down event is pushed and no repeats, so the later frames depend on the keyboard
    // remembering that the key is held.
    Key(SDL_SCANCODE_W, true);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(Record().axes[1], 1.0f) << "frame " << frame;
    }
    Key(SDL_SCANCODE_W, false);
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);

    // Down and up between two reads: one frame of movement.
    Key(SDL_SCANCODE_S, true);
    Key(SDL_SCANCODE_S, false);
    // Both events are read in the same frame and the key is already up at its end; the press has
    // to be kept for this one frame all the same.
    Frame();
    EXPECT_EQ(Record().axes[1], -1.0f);
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);
}

TEST_F(InputRoad, KeyOnAnEdgeSlotHoldsItsBitWhileAPadButtonSetsItOnPress) {
    const SDL_JoystickID id = AttachJoystick(false);
    // SDL finds a joystick by instance id only while it is open, so a non-null result shows that
    // the input layer opened the pad.
    ASSERT_NE(Opened(id), nullptr);
    // Slot 13: "1" by default, pad button 1 of record 0 as the second choice.
    ASSERT_TRUE(Block().SetBinding(0, 13, 1, MakeBindingCode(0), 0));
    Key(SDL_SCANCODE_1, true);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // A key keeps the slot's bit set for as long as it is down, unlike the pad button further
        // on.
        EXPECT_TRUE(Record().TestBit(13)) << "key frame " << frame;
    }
    Key(SDL_SCANCODE_1, false);
    Frame();
    EXPECT_FALSE(Record().TestBit(13));

    // Only the virtual pad's state changes here; the record sees it in the next Frame.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(Opened(id), 0, SDL_PRESSED), 0);
    Frame();
    EXPECT_TRUE(Record().TestBit(13));
    Frame();
    EXPECT_FALSE(Record().TestBit(13)) << "a held pad button sets an edge slot only when pressed";
}

TEST_F(InputRoad, MouseMotionTurnsWithTheMouseSourceBitAndModeTwoInvertsLook) {
    Motion(20, 0);
    Frame(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Record().axes[2], 0.29296875f);
    EXPECT_NE(Record().bits & kControlSourceMouse, 0u);

    struct Case {
        int mode;
        // SDL counts y downwards, so a motion of +20 is a pull down: negative look in mode 0, and
        // the same size with the sign turned in mode 2.
        float look;
    } cases[] = {{0, -0.29296875f}, {2, 0.29296875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Block().SetControlMode(c.mode);
        Frame();
        Frame();   // the repeated motion of a still frame runs out
        Motion(0, 20);
        Frame(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(Record().axes[3], c.look);
    }
}

TEST_F(InputRoad, HatAtFortyFiveDegreesSetsUpAndRight) {
    const SDL_JoystickID id = AttachJoystick(false);
    ASSERT_NE(Opened(id), nullptr);
    // SDL has no separate diagonal: this value is the up bit and the right bit together, so two of
    // the four direction inputs must be set.
    ASSERT_EQ(SDL_JoystickSetVirtualHat(Opened(id), 0, SDL_HAT_RIGHTUP), 0);
    Frame();
    EXPECT_EQ(Block().Current(0, 32), 1.0f);   // up
    EXPECT_EQ(Block().Current(0, 33), 1.0f);   // right
    EXPECT_EQ(Block().Current(0, 34), 0.0f);
    EXPECT_EQ(Block().Current(0, 35), 0.0f);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(Opened(id), 0, SDL_HAT_CENTERED), 0);
    Frame();
    // Inputs 32 to 35 are the hat's four directions, and centring has to clear them all, not just
    // the two that were set.
    for (int n = 32; n < 36; ++n) EXPECT_EQ(Block().Current(0, n), 0.0f) << n;
}

TEST_F(InputRoad, WithoutAKeyboardNoBindingReachesTheRecord) {
    // Only the keyboard is released. The mouse motion below must fail to reach the record as well,
    // since the bindings as a whole wait for a keyboard.
    GetKeyboardDevice(0)->Release();
    Key(SDL_SCANCODE_W, true);
    Motion(40, 0);
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);
    EXPECT_EQ(Record().axes[2], 0.0f);
    // Pairs the press above; TearDown pumps it out of the queue.
    Key(SDL_SCANCODE_W, false);
}

TEST_F(InputRoad, FocusLossReleasesHeldKeysAndReadsAreLostUntilItReturns) {
    Key(SDL_SCANCODE_W, true);
    Frame();
    ASSERT_EQ(Record().axes[1], 1.0f);
    Focus(false);
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);
    Frame();
    // A second frame without focus, so that the release is seen to last and not just to fill the
    // frame of the loss.
    EXPECT_EQ(Record().axes[1], 0.0f);
    Focus(true);
    Frame();
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f) << "the key went down before the focus left: it stays released";
    // The release alone changes nothing in the record; it lets the press that follows count as a
    // new one.
    Key(SDL_SCANCODE_W, false);
    Key(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_EQ(Record().axes[1], 1.0f);
    Key(SDL_SCANCODE_W, false);
}

TEST_F(InputRoad, OnlyControllerZeroExistsAndModeThreeSecondFireDefaults) {
    // Indices outside the one controller yield null or -1 instead of a record, so callers with
    // another index have to check.
    EXPECT_EQ(OvInputManager::GetControlRecord(1), nullptr);
    EXPECT_EQ(OvInputManager::GetControllerState(-1), nullptr);
    EXPECT_EQ(OvInputManager::GetPrimaryDevice(1), -1);
    uint16_t code[2];
    uint8_t device;
    ASSERT_TRUE(Block().GetBinding(3, 1, 0, &code[0], &device));
    ASSERT_TRUE(Block().GetBinding(3, 1, 1, &code[1], &device));
    EXPECT_EQ(code[0], 0x21);                               // F
    // Button codes count from kRawMouseButton1, so + 2 is the third button.
    EXPECT_EQ(code[1], MakeBindingCode(kRawMouseButton1 + 2));   // mouse button 3
}

TEST_F(InputRoad, PadAxisDeadZoneAndCursorDriving) {
    const SDL_JoystickID id = AttachJoystick(false);
    SDL_Joystick* stick = Opened(id);
    ASSERT_NE(stick, nullptr);
    RedJoystick* j = GetJoystickDevice(0);
    ASSERT_TRUE(j->HasDevice());
    // A tenth of the axis range, cut to a whole number: 32767 / 10 = 3276.
    EXPECT_EQ(j->DeviceDeadZone(), 3276);

    struct Case {
        // 3000 lies inside the dead zone and reads 0. At 0.6 of the range the axis reads 0.5 while
        // full travel still reads 1, which fits a cut of 0.2 with the rest stretched: (0.6 - 0.2)
        // / 0.8.
        int16_t raw;
        float expected;
    } cases[] = {{0, 0.0f}, {3000, 0.0f}, {static_cast<int16_t>(0.6 * 32767), 0.5f}, {32767, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, c.raw), 0);
        Frame();
        EXPECT_NEAR(j->Axis(0), c.expected, 0.002f);
    }

    // Past 0.4 and still moving: the pad drives the cursor until the mouse moves by more than 2 counts.
    RedMouse* mouse = GetMouseDevice(0);
    // The cases above left the axis at its end. Two steps, 16000 and then 24000, make it both far
    // out and changed in the last frame.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, 16000), 0);
    Frame();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, 24000), 0);
    Frame();
    EXPECT_EQ(mouse->CursorDriver(), j);
    // Exactly 2 counts is not yet more than 2, so the pad keeps the cursor; the 3 counts further
    // on take it away.
    Motion(2, 0);
    Frame();
    EXPECT_EQ(mouse->CursorDriver(), j);
    Motion(3, 0);
    Frame();
    EXPECT_EQ(mouse->CursorDriver(), nullptr);
}

TEST_F(InputRoad, GameControllerLayoutAndUnpluggedPadReleases) {
    const SDL_JoystickID id = AttachJoystick(true);
    SDL_Joystick* pad = Opened(id);
    ASSERT_NE(pad, nullptr);
    RedJoystick* j = GetJoystickDevice(0);
    ASSERT_TRUE(j->HasDevice());
    Frame();
    // Axis 2 is compared before any input is set, so a trigger nobody touches must not look like a
    // deflected axis.
    EXPECT_EQ(j->Axis(2), 0.0f) << "a resting trigger reads centred";
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED), 0);
    Frame();
    EXPECT_NEAR(j->Axis(5), 1.0f, 0.001f);    // Rz: right trigger
    EXPECT_NEAR(j->Axis(3), -1.0f, 0.001f);   // Rx: right stick
    EXPECT_EQ(j->Buttons() & 0x2, 0x2u);      // button 2: B
    // Bit 35, that is 32 + 3: the direction bits follow the 32 ordinary buttons, so a d-pad made
    // of buttons looks the same as a hat.
    EXPECT_NE(j->Buttons() & (uint64_t{8} << 32), 0u) << "d-pad left is POV 1 left";

    // The pad goes while its trigger, stick and buttons are still held, and no release follows, so
    // the device itself has to return to rest.
    DetachVirtual(id);
    Frame();
    EXPECT_EQ(j->Buttons(), 0u);
    EXPECT_EQ(j->Axis(3), 0.0f);
    EXPECT_EQ(j->Axis(5), 0.0f);
}

// The 30 Hz update-rate step polls the keyboard between two frames' polls: a
// tap it took still reaches the interface controls once, then lets go.
TEST_F(InputRoad, AQuickTapTakenByAPollBetweenFramesStillReachesTheInterface) {
    const InterfaceControlRecord& ui = *OvInputManager::GetControllerAnalog(0);
    RedKeyboard* keyboard = GetKeyboardDevice(0);
    // Repeated so that anything a tap leaves behind would show in the next one.
    for (int tap = 0; tap < 12; ++tap) {
        Key(SDL_SCANCODE_RETURN, true);
        Key(SDL_SCANCODE_RETURN, false);
        Pump();
        // This extra poll takes the tap out of the queue before Frame polls again; without a
        // held-over press the interface would miss it.
        keyboard->Poll(1.0f / 30.0f);
        Frame();
        EXPECT_EQ(ui.output[0], 1.0f) << "tap " << tap;
        EXPECT_TRUE(keyboard->WasPressed(0x1C)) << "tap " << tap;
        // The second frame brings no new event, so the output and the key must both let go.
        Frame();
        EXPECT_EQ(ui.output[0], 0.0f) << "tap " << tap;
        EXPECT_FALSE(keyboard->IsKeyDown(0x1C)) << "tap " << tap;
    }
    // Unread, a tap is held over one poll only.
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, false);
    Pump();
    keyboard->Poll(0.0f);
    keyboard->Poll(0.0f);
    // The first poll takes the tap and the second still shows it; the third, below, drops it.
    EXPECT_TRUE(keyboard->IsKeyDown(0x1C));
    keyboard->Poll(0.0f);
    EXPECT_FALSE(keyboard->IsKeyDown(0x1C));
}

// A game controller walks the screens: {pad input, how far, interface control}.
TEST_F(InputRoad, AGameControllerFeedsTheInterfaceControlsOfEveryScreen) {
    const SDL_JoystickID id = AttachJoystick(true);
    SDL_Joystick* pad = Opened(id);
    ASSERT_NE(pad, nullptr);
    const InterfaceControlRecord& ui = *OvInputManager::GetControllerAnalog(0);
    struct Case {
        bool axis;
        int input;
        // Buttons use 1 for pressed; axes use the raw range, where 30000 is nearly full and 12000
        // is about 0.37 of the way.
        int value;
        int control;   // -1: no interface control moves
    };
    // Stick and d-pad lead to the same four controls, 6 to 9. SDL's y axis is negative upwards, so
    // -30000 belongs with d-pad up.
    const Case cases[] = {
        {false, SDL_CONTROLLER_BUTTON_A, 1, 0},
        {false, SDL_CONTROLLER_BUTTON_B, 1, 1},
        {false, SDL_CONTROLLER_BUTTON_START, 1, 2},
        {false, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 10},
        {false, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, 11},
        {false, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, 6},
        {false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 7},
        {false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, 8},
        {false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 9},
        {true, SDL_CONTROLLER_AXIS_LEFTY, -30000, 6},
        {true, SDL_CONTROLLER_AXIS_LEFTY, 30000, 7},
        {true, SDL_CONTROLLER_AXIS_LEFTX, -30000, 8},
        {true, SDL_CONTROLLER_AXIS_LEFTX, 30000, 9},
        {true, SDL_CONTROLLER_AXIS_LEFTX, 12000, -1},   // under half way
        {true, SDL_CONTROLLER_AXIS_RIGHTY, 30000, -1},
    };
    for (const Case& c : cases) {
        const auto set = [&](int v) {
            if (c.axis)
                return SDL_JoystickSetVirtualAxis(pad, c.input, static_cast<Sint16>(v));
            return SDL_JoystickSetVirtualButton(pad, c.input, static_cast<Uint8>(v));
        };
        ASSERT_EQ(set(c.value), 0);
        Frame();
        // Every output up to 15 is checked, not just the expected one, so an input that also moves
        // another control fails. With -1 all of them must stay 0.
        for (int control = 0; control < 16; ++control)
            EXPECT_EQ(ui.output[control], control == c.control ? 1.0f : 0.0f)
                << "input " << c.input << " (" << (c.axis ? "axis" : "button") << ") control " << control;
        // Back to rest with two frames to settle, so that the next case starts from outputs at 0.
        ASSERT_EQ(set(0), 0);
        Frame();
        Frame();
    }
}

TEST_F(InputRoad, NoRenderRunsMakeEveryDeviceButReportNothing) {
    // The devices have to be made again, since those from SetUp were created before headless was
    // set. TearDown puts the options back.
    ShutdownInputDevices();
    g_startupOptions.headless = true;
    InitInputDevices();
    OvInputManager::ResetForLevel();
    // The devices still exist in such a run, so code that asks for them needs no special case;
    // just their input stays silent.
    EXPECT_TRUE(GetKeyboardDevice(0)->IsCreated());
    EXPECT_TRUE(GetMouseDevice(0)->IsPresent());
    Key(SDL_SCANCODE_W, true);
    Motion(30, 30);
    Frame();
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);
    EXPECT_EQ(Record().axes[2], 0.0f);
    Key(SDL_SCANCODE_W, false);
}

TEST(DikCodes, BindableKeysRoundTripThroughSdlScancodes) {
    int mapped = 0;
    for (int i = 0; i < kBindableKeyCount; ++i) {
        const int dik = GetBindableButtonCode(i);
        const int sc = DikToScancode(dik);
        // Codes without an SDL scancode are passed over; the minimum of 130 below keeps this skip
        // from hiding a table that maps almost nothing.
        if (sc == 0) continue;
        ++mapped;
        EXPECT_EQ(ScancodeToDik(sc), dik) << std::hex << dik;
    }
    EXPECT_GE(mapped, 130);
    struct Pair {
        int dik;
        SDL_Scancode sc;
    } pairs[] = {{0x11, SDL_SCANCODE_W},       {0xC8, SDL_SCANCODE_UP},   {0x9D, SDL_SCANCODE_RCTRL},
                 {0x9C, SDL_SCANCODE_KP_ENTER}, {0xB8, SDL_SCANCODE_RALT}, {0xC5, SDL_SCANCODE_PAUSE}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(DikToScancode(p.dik), p.sc) << std::hex << p.dik;
        EXPECT_EQ(ScancodeToDik(p.sc), p.dik);
    }
    EXPECT_EQ(GetBindableButtonCode(143), 0xED);
    // Index 143 still yields a code, and 144 yields 0 rather than an error.
    EXPECT_EQ(GetBindableButtonCode(144), 0);
}

}  // namespace
