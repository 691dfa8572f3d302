// Engine fixtures of the sound tests: the DirectSound sink with a caps
// profile, captured library messages, and a virtual-clock run of renderers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/SoundHooks.h"
#include "sound/ThreadUpdate.h"

inline std::vector<std::string>& SoundMessages() {
    static std::vector<std::string> s_messages;
    return s_messages;
}

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundMessages().clear();
        Snd::SetPrintHook([](const char* text) { SoundMessages().push_back(text); });
        DirectSoundSetBackend(DirectSoundBackend::Sink);
        DirectSoundSetProfile(DirectSoundProfile{});
    }
    void TearDown() override {
        Snd::Engine::Stop(0, true);
        DirectSoundSetProfile(DirectSoundProfile{});
        DirectSoundSetBackend(DirectSoundBackend::Sdl);
        Snd::SetPrintHook(nullptr);
        EXPECT_EQ(DirectSoundDeviceCount(), 0);
    }
    bool StartType(int type, bool preferSoftware = true, int voices = 32) {
        return Snd::Engine::Start(nullptr, type, true, 100.0f, preferSoftware, 48000, voices, nullptr, nullptr);
    }
    // Moves the sink clock in 5 ms steps, updating the renderers as the
    // update thread would (they are disabled there).
    static void Run(std::initializer_list<Snd::DSBufferRenderer*> renderers, int ms) {
        Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
        for (int t = 0; t < ms; t += 5) {
            DirectSoundSinkAdvance(240);
            thread.Lock(false);
            for (Snd::DSBufferRenderer* r : renderers) r->Update();
            thread.Unlock();
        }
    }
    static void Quiet(Snd::DSBufferRenderer& r) {
        r.SetDisabled(true);
        Snd::GetThreadUpdate().Lock(false);   // a pass under way is finished
        Snd::GetThreadUpdate().Unlock();
    }
};
