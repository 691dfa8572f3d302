// The sound script functions of audio streams and music: stream files opened on the six stream channels (1..6 to
// scripts), streams played, stopped and closed there, the in-game and shell music and the delayed streams.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Source/core/AddOnServices.h"
#include "Source/gamesound/DelayedStreams.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ShellMusic.h"
#include "Source/script/SoundCallbacksLocal.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "sound/Bus.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

constexpr size_t kFileChars = 255;
constexpr size_t kSectionChars = 63;
constexpr int kPathChars = 512;

// A script's channel number 1..6 as the channel; none outside.
Snd::StreamChannel* ChannelArg(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) return nullptr;
    const int n = LuaToInt(L, index);
    return n >= 1 && n <= Snd::kStreamChannelCount ? Snd::GetStreamChannel(n - 1) : nullptr;
}

// A stream name of two characters or more is hashed, else 0.
uint32_t StreamNameHash(const char* name) { return name && std::strlen(name) >= 2 ? HashName(name) : 0u; }

// "FILE" or "FILE;SECTION": at most 255 and 63 characters, else false.
bool SplitFileAndSection(const char* name, char* file, char* section) {
    const char* semicolon = std::strchr(name, ';');
    const size_t fileLength = semicolon ? static_cast<size_t>(semicolon - name) : std::strlen(name);
    if (fileLength == 0 || fileLength > kFileChars) return false;
    std::memcpy(file, name, fileLength);
    file[fileLength] = 0;
    section[0] = 0;
    if (semicolon == nullptr) return true;
    const size_t sectionLength = std::strlen(semicolon + 1);
    if (sectionLength > kSectionChars) return false;
    std::memcpy(section, semicolon + 1, sectionLength + 1);
    return true;
}

// Opens the stream file (and its section) and gives the tables of that stream name to the channel.
bool OpenStreamOnChannel(Snd::StreamChannel& channel, const char* name, uint32_t nameHash, bool append) {
    char file[kFileChars + 1], section[kSectionChars + 1], path[kPathChars];
    if (name == nullptr || !SplitFileAndSection(name, file, section)) {
        SK_LOG(LOG_VERBOSE, "stream file '%s': not a file name", name ? name : "");
        return false;
    }
    if (!BuildScriptDataPath(file, path, sizeof path)) return false;
    FileStream stream;
    if (!stream.Open(path, false, false, false, true)) {
        SK_LOG(LOG_VERBOSE, "stream file '%s' could not be opened", path);
        return false;
    }
    FileChunk root, chunk;
    bool found = root.Open(stream, path);
    if (found && section[0]) {
        const uint32_t tag = HashName(section);
        found = false;
        while (root.NextChild(chunk))
            if (chunk.Tag() == tag) {
                found = true;
                break;
            }
    } else {
        chunk = root;
    }
    bool ok = false;
    if (found)
        ok = append ? channel.AppendTables(chunk, nameHash, path, nullptr, nullptr)
                    : channel.OpenFile(chunk, nameHash, path, nullptr, nullptr);
    stream.CloseIfOpen();
    if (!ok) SK_LOG(LOG_VERBOSE, "stream file '%s' holds no stream 0x%08x to open", path, nameHash);
    return ok;
}

// A free channel with the stream open on it, else none.
Snd::StreamChannel* OpenStream(const char* name, uint32_t nameHash) {
    Snd::StreamChannel* channel = Snd::FindIdleStreamChannel();
    if (channel == nullptr) {
        SK_LOG(LOG_VERBOSE, "stream file '%s': every stream channel is in use", name ? name : "");
        return nullptr;
    }
    return OpenStreamOnChannel(*channel, name, nameHash, false) ? channel : nullptr;
}

void PushChannel(lua_State* L, const Snd::StreamChannel& c) { LuaPushFloat(L, static_cast<float>(c.Index() + 1)); }

// Without a running engine there are no channels.
bool HoldsSegment(const Snd::StreamChannel* c, uint32_t id) { return c && c->GetTables().FindSegment(id) != nullptr; }

bool HoldsStream(const Snd::StreamChannel* c, uint32_t nameHash) {
    for (int i = 0; c && i < c->GetTables().Count(); ++i)
        if (c->GetTables().Get(i)->name_hash_ == nameHash) return true;
    return false;
}

}  // namespace

float SoundNumberArg(lua_State* L, int index, float fallback) {
    if (!lua_isnumber(L, index)) return fallback;
    const float v = LuaToFloat(L, index);
    return std::isfinite(v) ? v : fallback;
}

// file path, stream name: the channel, or no result.
int ScriptOpenAudioStream(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    Snd::StreamChannel* c = OpenStream(lua_tostring(L, 1), StreamNameHash(lua_tostring(L, 2)));
    if (c == nullptr) return 0;
    PushChannel(L, *c);
    return 1;
}

// file name, stream name, channel: the file's segments of that stream added to the channel.
int ScriptAudioStreamAppendSegments(lua_State* L) {
    Snd::StreamChannel* c = ChannelArg(L, 3);
    if (c == nullptr || lua_type(L, 1) != LUA_TSTRING) return 0;
    if (!OpenStreamOnChannel(*c, lua_tostring(L, 1), StreamNameHash(lua_tostring(L, 2)), true)) return 0;
    PushChannel(L, *c);
    return 1;
}

// file path, stream name, segment name, gain, bus name, optional channel.
int ScriptPlayAudioStream(lua_State* L) {
    Snd::StreamChannel* c = nullptr;
    if (lua_gettop(L) >= 6 && LuaToInt(L, 6) != 0) {
        c = ChannelArg(L, 6);
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        c = OpenStream(lua_tostring(L, 1), StreamNameHash(lua_tostring(L, 2)));
    }
    if (c == nullptr) return 0;
    c->SetGainThroughBus(SoundNumberArg(L, 4, 1.0f));
    const char* segment = lua_tostring(L, 3);
    if (segment) c->SetSegmentById(HashName(segment));
    const char* bus = lua_tostring(L, 5);
    c->GetBusLink().SetBus(bus ? Snd::FindBus(HashName(bus)) : nullptr);
    c->RequestPlay(true);
    PushChannel(L, *c);
    return 1;
}

// file path, sound name, optional flag: a streamed sound's file opened and the sound played.
int ScriptPlayAudioStreamUsingProperties(lua_State* L) {
    if (!GetLuaRuntime().sound.soundEnabled || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING)
        return 0;
    SoundRef sound;
    sound.SetFromName(lua_tostring(L, 2));
    Snd::StreamDefinition* d = sound.GetStreamDefinition();
    const uint32_t segment = d && d->list.head ? d->list.head->id : 0u;
    if (segment == 0) return 0;
    if (lua_gettop(L) >= 3 && LuaToInt(L, 3) != 0)
        for (int i = 0; i < Snd::kStreamChannelCount; ++i)
            if (HoldsSegment(Snd::GetStreamChannel(i), segment)) {
                sound.Play(nullptr, nullptr, true);
                return 0;
            }
    Snd::StreamChannel* c = OpenStream(lua_tostring(L, 1), d->streamHash);
    if (c == nullptr) return 0;
    PushChannel(L, *c);
    sound.Play(nullptr, nullptr, true);
    return 1;
}

// channel, optional close flag (1): the channel stops (and closes); its bus link back at the master bus.
int ScriptStopAudioStream(lua_State* L) {
    Snd::StreamChannel* c = ChannelArg(L, 1);
    if (c == nullptr) return 0;
    Snd::RequestStreamChannelStop(c->Index());
    if (lua_gettop(L) < 2 || LuaToInt(L, 2) != 0) c->Close();
    c->GetBusLink().SetBus(&Snd::MasterBus());
    return 0;
}

int ScriptCloseAudioStream(lua_State* L) {
    Snd::StreamChannel* c = ChannelArg(L, 1);
    if (c && !c->IsIdle()) c->Close();
    return 0;
}

// channel or stream name: 1 once it has stopped, else 0; no result for 0 or an unknown name.
int ScriptAudioStreamComplete(lua_State* L) {
    const Snd::StreamChannel* c = nullptr;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        c = ChannelArg(L, 1);
    } else if (const char* name = lua_tostring(L, 1)) {
        const uint32_t hash = HashName(name);
        for (int i = 0; i < Snd::kStreamChannelCount && c == nullptr; ++i) {
            const Snd::StreamChannel* at = Snd::GetStreamChannel(i);
            if (HoldsSegment(at, hash) || HoldsStream(at, hash)) c = at;
        }
    }
    if (c == nullptr) return 0;
    lua_pushnumber(L, Snd::GetPlayState(*c) == Snd::SourceTransport::kStop ? 1 : 0);
    return 1;
}

// music name, optional time: the script's music handle plays that track.
int ScriptPlayInGameMusic(lua_State* L) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    sound.music.Stop();
    sound.music.Open(lua_tostring(L, 1));
    sound.music.Play();
    const float time = lua_gettop(L) >= 2 ? SoundNumberArg(L, 2, 15.0f) : 15.0f;
    sound.musicFadeTimes[0] = sound.musicFadeTimes[1] = time;
    return 0;
}

int ScriptStopInGameMusic(lua_State*) {
    GetLuaRuntime().sound.music.Stop();
    return 0;
}

int ScriptSetShellMusic(lua_State* L) {
    if (!GetLuaRuntime().sound.soundEnabled) return 0;
    const char* name = lua_tostring(L, 1);
    SetShellMusic(name && name[0] ? HashName(name) : 0u);
    return 0;
}

// optional seconds (10 without exactly one argument); 0 lets the music ignore its replay delays.
int ScriptSetShellMusicInterval(lua_State* L) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    const float interval = lua_gettop(L) == 1 ? SoundNumberArg(L, 1, sound.shellMusicInterval) : 10.0f;
    sound.shellMusicInterval = interval;
    sound.shellMusicTimer = interval;
    SetMusicIgnoreDelay(interval == 0.0f);
    return 0;
}

int ScriptIsShellMusicPlaying(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    const uint32_t current = GetLuaRuntime().sound.shellMusic;
    lua_pushnumber(L, name && current != 0 && HashName(name) == current ? 1 : 0);
    return 1;
}

// sound name, optional record (0), optional delay in quarter seconds (0), optional bus name, optional loop (1).
int ScriptShellPlayDelayedStream(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    if (name == nullptr) return 0;
    const int record = lua_gettop(L) >= 2 ? LuaToInt(L, 2) : 0;
    const float delay = SoundNumberArg(L, 3, 0.0f) * 0.25f;
    const char* busName = lua_tostring(L, 4);
    const Snd::Bus* bus = busName ? Snd::FindBus(HashName(busName)) : nullptr;
    const float loop = lua_gettop(L) >= 5 ? SoundNumberArg(L, 5, 1.0f) : 1.0f;
    SetDelayedStream(record, name, delay, bus ? bus->GetUserGain() : -1.0f, loop > 0.0f);
    return 0;
}
