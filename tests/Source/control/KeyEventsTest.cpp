// Key events from the keyboard record to the handler chain: one event per
// press, auto-repeat below 0x80 only, the caps-lock line, and a chain that
// stays safe while handlers leave it during a dispatch.
#include "Source/control/InputTestFixture.h"

#include "Source/control/FakeInputDevice.h"
#include "Source/control/InputDeviceAccess.h"
#include "Source/control/RedInputEventHandler.h"
#include "Source/control/RedKeyboard.h"
#include "support/CapturedLog.h"

#include <vector>

namespace {

struct Recorder : RedInputEventHandler {
    std::vector<int> codes;
    std::vector<float> times;
    float now = 0.0f;
    void OnKeyboardEvent(int kind, RedKeyboard*, int keyCode, int, uint32_t) override {
        EXPECT_EQ(kind, 2);
        codes.push_back(keyCode);
        times.push_back(now);
    }
};

class KeyEvents : public InputFixture {
protected:
    // Polls for `seconds` in steps of dt, recording event times.
    void Hold(Recorder& r, float seconds, float dt) {
        for (float t = 0.0f; t < seconds; t += dt) {
            Frame(dt);
            r.now += dt;
        }
    }
};

TEST_F(KeyEvents, ArrowsSendOnePressWhileLettersRepeatAfterTheDelay) {
    EXPECT_FLOAT_EQ(RedKeyboard::RepeatDelay(), 0.5f);
    EXPECT_FLOAT_EQ(RedKeyboard::RepeatInterval(), 0.031f);
    Recorder r;
    r.Register();
    Key(SDL_SCANCODE_UP, true);
    Hold(r, 2.0f, 0.01f);
    Key(SDL_SCANCODE_UP, false);
    Frame();
    ASSERT_EQ(r.codes.size(), 1u);
    EXPECT_EQ(r.codes[0], 0xC8);

    r.codes.clear();
    r.times.clear();
    r.now = 0.0f;
    Key(SDL_SCANCODE_A, true);
    Hold(r, 0.7f, 0.001f);
    Key(SDL_SCANCODE_A, false);
    Frame();
    ASSERT_GE(r.times.size(), 6u);
    EXPECT_EQ(r.codes[0], 0x1E);
    EXPECT_NEAR(r.times[1] - r.times[0], 0.5f, 0.003f);
    for (size_t i = 2; i < r.times.size(); ++i) EXPECT_NEAR(r.times[i] - r.times[i - 1], 0.031f, 0.003f) << i;
}

TEST_F(KeyEvents, CapsLockFlipsTheModeAndLogsIt) {
    CapturedLog log;
    RedKeyboard* k = GetKeyboardDevice(0);
    const int before = k->GetCapsLockMode();
    Key(SDL_SCANCODE_CAPSLOCK, true);
    Frame();
    Key(SDL_SCANCODE_CAPSLOCK, false);
    Frame();
    EXPECT_EQ(k->GetCapsLockMode(), before ^ 1);
    EXPECT_TRUE(log.Contains("Flipping capslock mode to " + std::to_string(before ^ 1))) << log.All();
    Key(SDL_SCANCODE_CAPSLOCK, true);
    Frame();
    Key(SDL_SCANCODE_CAPSLOCK, false);
    Frame();
    EXPECT_EQ(k->GetCapsLockMode(), before);
}

// Edges last one poll; quiet polls in between (nothing down, nothing changed)
// keep none and leave the bindings and Print Screen as a full walk would.
TEST_F(KeyEvents, EdgesLastOnePollAndQuietPollsKeepNone) {
    RedKeyboard* k = GetKeyboardDevice(0);
    EXPECT_FALSE(k->AnyKeyDown());
    Key(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_TRUE(k->AnyKeyDown());
    EXPECT_TRUE(k->WasPressed(0x11));
    EXPECT_FLOAT_EQ(Record().axes[1], 1.0f);
    Frame();   // held, unchanged
    EXPECT_TRUE(k->IsKeyDown(0x11));
    EXPECT_FALSE(k->WasPressed(0x11));
    EXPECT_FLOAT_EQ(Record().axes[1], 1.0f);
    Key(SDL_SCANCODE_W, false);
    Frame();
    EXPECT_FALSE(k->AnyKeyDown());
    EXPECT_TRUE(k->WasReleased(0x11));
    EXPECT_FLOAT_EQ(Record().axes[1], 0.0f);
    Frame();   // quiet
    EXPECT_FALSE(k->WasReleased(0x11));

    // Print Screen (unbound): one press edge, held or not; the next press another.
    RawControllerInputs& block = Block();
    block.PrintScreenPressed() = 0;
    for (int round = 0; round < 2; ++round) {
        Key(SDL_SCANCODE_PRINTSCREEN, true);
        Frame();
        EXPECT_EQ(block.PrintScreenPressed(), 1) << round;
        block.PrintScreenPressed() = 0;
        Frame();
        EXPECT_EQ(block.PrintScreenPressed(), 0) << round;
        Key(SDL_SCANCODE_PRINTSCREEN, false);
        Frame();
        Frame();
        EXPECT_EQ(block.PrintScreenPressed(), 0) << round;
    }

    // A key down when the focus goes: released once, then quiet.
    Key(SDL_SCANCODE_S, true);
    Frame();
    EXPECT_TRUE(k->AnyKeyDown());
    Focus(false);
    Frame();
    EXPECT_FALSE(k->AnyKeyDown());
    EXPECT_FALSE(k->IsKeyDown(0x1F));
    Focus(true);
    Frame();
    Frame();
    EXPECT_FALSE(k->WasReleased(0x1F));
    EXPECT_FALSE(k->AnyKeyDown());
}

struct Remover : RedInputEventHandler {
    RedInputEventHandler* victim = nullptr;
    int calls = 0;
    void OnKeyboardEvent(int, RedKeyboard*, int, int, uint32_t) override {
        ++calls;
        if (victim) victim->Unregister();
    }
};

TEST(InputEventChain, DispatchSurvivesHandlersLeavingDuringTheirCall) {
    const int base = RedInputEventHandler::Count();
    Remover a, b, c;
    a.Register();
    b.Register();
    c.Register();
    b.Register();   // twice: once, at the end
    EXPECT_EQ(RedInputEventHandler::Count(), base + 3);

    // a removes c (not yet visited), then b removes itself.
    a.victim = &c;
    b.victim = &b;
    DispatchKeyboardEvent(2, nullptr, 0x11, 'w', 0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(RedInputEventHandler::Count(), base + 1);
    a.victim = &a;
    DispatchKeyboardEvent(2, nullptr, 0x11, 'w', 0);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(RedInputEventHandler::Count(), base);
    {
        Remover gone;
        gone.Register();
    }
    EXPECT_EQ(RedInputEventHandler::Count(), base);
    DispatchKeyboardEvent(2, nullptr, 0x11, 'w', 0);
}

}  // namespace

namespace {

// A device that reports its input lost for ever.
struct LostDevice : FakeInputDevice {
    int acquires = 0;
    HRESULT Acquire() override {
        ++acquires;
        return DIERR_INPUTLOST;
    }
    HRESULT Poll() override { return DIERR_INPUTLOST; }
};

TEST(DeviceAccess, AcquireWhileInputIsLostTriesThreeTimes) {
    auto* device = new LostDevice();
    EXPECT_EQ(AcquireWithRetries(device), DIERR_INPUTLOST);
    EXPECT_EQ(device->acquires, 3);
    EXPECT_FALSE(AcquireExclusive(device));
    EXPECT_EQ(device->acquires, 6);
    IDirectInputDevice8A* handle = device;
    DestroyDevice(handle);
    EXPECT_EQ(handle, nullptr);
}

}  // namespace
