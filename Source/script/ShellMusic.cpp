// The shell music: one streamed sound on the channel that holds its stream, restarted after it stops.
#include "Source/script/ShellMusic.h"

#include <cmath>

#include "Source/script/LuaRuntime.h"
#include "sound/Engine.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/ThreadUpdate.h"
#include "sound/Voice.h"

namespace {

// Counts over the whole process; switching the music does not reset it.
uint32_t s_restarts = 0;

Snd::StreamChannel* ChannelOf(const Snd::StreamDefinition* d) {
    return d ? Snd::FindStreamChannelBySegment(d->streamHash) : nullptr;
}

// The channel no longer plays (no channel holds the stream: nothing plays it either).
bool HasStopped(uint32_t nameHash) {
    const Snd::StreamChannel* c = ChannelOf(Snd::FindStreamDefinition(nameHash));
    return c == nullptr || Snd::GetPlayState(*c) == Snd::SourceTransport::kStop;
}

}  // namespace

void SetShellMusic(uint32_t nameHash) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    if (nameHash == sound.shellMusic) return;
    Snd::StreamDefinition* current = sound.shellMusic ? Snd::FindStreamDefinition(sound.shellMusic) : nullptr;
    Snd::StreamDefinition* next = nameHash ? Snd::FindStreamDefinition(nameHash) : nullptr;
    // With a music set, the channel is the one holding it; from silence, it is the one holding the
    // new stream.
    Snd::StreamChannel* channel = ChannelOf(sound.shellMusic ? current : next);
    if (channel == nullptr) return;
    Snd::ThreadUpdate& lock = Snd::GetEngineThreadUpdate();
    // The stop and the start are requested under one hold of the lock, so no other holder can come
    // between them.
    lock.Lock(false);
    if (current) Snd::RequestStreamChannelStop(channel->Index());
    if (next) Snd::StartStreamDefinition(next, nullptr, false);
    lock.Unlock();
    sound.shellMusic = nameHash;
    // A new music begins with a full wait, whatever the old one had gathered.
    sound.shellMusicTimer = 0.0f;
}

void UpdateShellMusic(float dt) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    // A NaN step would stick in the timer and make the comparison below false from then on, so
    // such steps are dropped.
    if (!sound.soundEnabled || sound.shellMusic == 0 || !std::isfinite(dt) || !HasStopped(sound.shellMusic)) return;
    sound.shellMusicTimer += dt;
    // The comparison is strict: with an interval of 10 and steps of 0.5, the 20th stopped frame
    // reaches exactly 10 and the 21st restarts the stream.
    if (sound.shellMusicTimer > sound.shellMusicInterval) {
        sound.shellMusicTimer = 0.0f;
        ++s_restarts;
        Snd::StartStreamDefinition(Snd::FindStreamDefinition(sound.shellMusic), nullptr, false);
    }
}

uint32_t GetShellMusicRestarts() { return s_restarts; }
