// The game's sound in tests: the silent engine started through StartSound,
// sounds playable as after a level load, and sound definitions made by name
// (each plays a one-second sample of a small bank, heard within 200 units
// of a listener at the origin).
//
//   GameSoundScope sound;                              // a member of the fixture
//   sound.Define({{"tst_death"}, {"tst_hum", true}});   // looping second one
//   ...object->Kill()...; EXPECT_TRUE(sound.Playing("tst_death"));
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "base/NameHash.h"
#include "platform/dsound/DirectSound.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundHooks.h"
#include "sound/SoundFixtureWriter.h"
#include "sound/Voice.h"

struct GameSoundDef {
    const char* name;
    bool looping = false;
    bool positional = false;
    bool stream = false;   // a streamed definition of that name (segment 1)
    float priority = 1.0f;
    const char* streamName = nullptr;   // a streamed definition's stream table
};

class GameSoundScope {
public:
    static constexpr uint32_t kSound = 0x0E0D9594u, kName = 0x8D39BDE6u, kSamples = 0x4143ACAFu;
    static constexpr uint32_t kLooping = 0x7593992Du, kPositional = 0x1A8B16B5u;
    static constexpr uint32_t kStream = 0x2E93EF4Cu, kSegments = 0x0A8325F2u;
    static constexpr uint32_t kMin = 0xB835CF50u, kMute = 0xE4B12EDFu, kMax = 0xE6915CF6u;
    static constexpr uint32_t kPriority = 0x94E4E309u;
    static constexpr uint32_t kStreamName = 0x5F6F6D65u;

    explicit GameSoundScope(bool playable = true) {
        Snd::SetPrintHook([](const char*) {});
        DirectSoundSetBackend(DirectSoundBackend::Sink);
        SoundStartSettings settings;
        settings.silent = true;
        SetSoundStartSettings(settings);
        started_ = StartSound(0, true);
        EXPECT_TRUE(started_);
        SetSoundsPlayable(playable);
        // One listener at the origin, as a camera would be.
        Snd::Listener& l = Snd::g_listeners[0];
        if (!l.IsEnabled()) {
            l.flags_ |= Snd::Listener::kEnabled;
            ++Snd::g_enabledListeners;
        }
    }
    ~GameSoundScope() {
        SetSoundsPlayable(false);
        if (Snd::g_listeners[0].IsEnabled()) --Snd::g_enabledListeners;
        Snd::g_listeners[0].Reset();
        StopSound(true);
        SetSoundStartSettings(SoundStartSettings());
        DirectSoundSetBackend(DirectSoundBackend::Sdl);
        Snd::SetPrintHook(nullptr);
    }
    GameSoundScope(const GameSoundScope&) = delete;
    GameSoundScope& operator=(const GameSoundScope&) = delete;

    // Definitions of these names on one bank of one-second 48 kHz samples.
    void Define(std::initializer_list<GameSoundDef> defs) {
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.BankChunk(0xBA, {{1, 96000, 48000, 48000}}, {}, false, 0, 96000);
        for (const GameSoundDef& d : defs) {
            w.Record(d.stream ? kStream : kSound).PropU(kName, {HashName(d.name)});
            if (d.looping) w.Prop(kLooping, {1.0f});
            if (d.positional) w.Prop(kPositional, {1.0f});
            if (d.priority != 1.0f) w.Prop(kPriority, {d.priority});
            if (d.streamName) w.PropU(kStreamName, {HashName(d.streamName)});
            // Heard within 200 units of the listener.
            w.Prop(kMin, {1.0f}).Prop(kMute, {200.0f}).Prop(kMax, {200.0f});
            w.PropU(d.stream ? kSegments : kSamples, {}).List({{1, 1.0f}});
            w.End();
        }
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    // Voices that play the definition of this name.
    static int Playing(const char* name) {
        int n = 0;
        for (uint16_t h = 1; h <= Snd::kVoiceCount; ++h) {
            const Snd::Voice* v = Snd::VoiceFromHandle(h);
            if (v->IsActive() && v->GetDefinition() && v->GetDefinition()->nameHash == HashName(name) &&
                Snd::GetPlayState(*v) != Snd::SourceTransport::kStop)
                ++n;
        }
        return n;
    }
    static void Step(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) Snd::Engine::Step(0.02f);
    }

private:
    bool started_ = false;
};
