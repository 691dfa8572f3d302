// Stand-in for the shell music's restart until stream channels play streams: no channel ever holds the shell
// music, so a set one counts as stopped; the wait runs as for a real stream and each restart is counted.
#include "Source/script/ShellMusic.h"

#include <cmath>

#include "Source/script/LuaRuntime.h"

namespace {
uint32_t s_restarts = 0;
}

void UpdateShellMusic(float dt) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    if (!sound.soundEnabled || sound.shellMusic == 0 || !std::isfinite(dt)) return;
    sound.shellMusicTimer += dt;
    if (sound.shellMusicTimer > sound.shellMusicInterval) {
        sound.shellMusicTimer = 0.0f;
        ++s_restarts;
    }
}

uint32_t GetShellMusicRestarts() { return s_restarts; }
