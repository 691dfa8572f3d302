// Runs the real input layer (DirectInput over SDL, device records, input
// manager) on SDL events pushed into the queue, one frame at a time.
//
//   InputFixture f; f.Key(SDL_SCANCODE_W, true); f.Frame(); f.Record().axes[1] == 1.0f
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/core/StartupOptions.h"
#include "platform/win32/Win32.h"

// Gives each test a freshly made input layer and the means to feed it. Key, Motion and Focus queue
// SDL events; Frame pumps the message queue and then updates the input manager, after which Record
// and Block show the result. AttachJoystick makes the devices again, so it belongs before any
// state a test wants to keep.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are reset before the devices are made, so a headless run from another test
        // cannot carry over.
        g_startupOptions = StartupOptions{};
        InitInputDevices();
        OvInputManager::ResetForLevel();
        Block().SetControlMode(0);
        for (int m = 0; m < kControlModes; ++m) Block().ResetModeToDefaults(m);
        Frame();
    }
    void TearDown() override {
        // A test may end without focus or with events still queued. Focus is given back and the
        // queue emptied before the devices go.
        Focus(true);
        Pump();
        // The devices are shut down before the virtual pads they may hold open are detached.
        ShutdownInputDevices();
        for (SDL_JoystickID id : virtuals_) DetachVirtual(id);
        g_startupOptions = StartupOptions{};
    }

    static void Pump() {
        MSG msg;
        // The body is empty on purpose: taking the messages off the queue is what moves the SDL
        // events along.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Frame(float dt = 1.0f / 30.0f) {
        Pump();
        OvInputManager::UpdateControllers(dt);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        Push(e);
    }
    static void Motion(int xrel, int yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        Push(e);
    }
    static void Focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Push(e);
    }
    // A raw joystick (2 axes, 4 buttons, 1 hat) attached before the devices
    // are made again; yields its instance id.
    SDL_JoystickID AttachJoystick(bool gameController) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        desc.naxes = gameController ? SDL_CONTROLLER_AXIS_MAX : 2;
        desc.nbuttons = gameController ? SDL_CONTROLLER_BUTTON_MAX : 4;
        desc.nhats = gameController ? 0 : 1;
        desc.name = gameController ? "test pad" : "test stick";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        virtuals_.push_back(id);
        // A new pad is picked up when the devices are created, so they are torn down and made
        // again.
        ShutdownInputDevices();
        InitInputDevices();
        OvInputManager::ResetForLevel();
        Frame();
        return id;
    }
    static SDL_Joystick* Opened(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
    static void DetachVirtual(SDL_JoystickID id) {
        // Device indices shift when a pad goes, while instance ids stay, so the index is looked up
        // at the time of detaching.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    static RawControllerInputs& Block() { return *OvInputManager::GetControllerState(0); }
    // Controller 0 is the one that exists, so the pointer is used without a check.
    static const ControlRecord& Record() { return *OvInputManager::GetControlRecord(0); }

    std::vector<SDL_JoystickID> virtuals_;
};
