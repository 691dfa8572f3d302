// The area-effect weapon and the beacon in play, on the sample mission
// "tstarea" loaded as the game loads it and run frame by frame in one
// process: a shocker's shock strikes both menders in front of it, and a
// beacon thrown at a shocker 3 m ahead calls its strikes down on it. The
// AI never picks a weapon without ordnance, so the units' controllers are
// taken off and the test holds their fire buttons as a player would. The
// game runs in a child process, as the shell rounds do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "support/ForkedRun.h"

namespace {

constexpr int kCharacters = 5;

struct Findings {
    bool inMission = false;
    bool spawned = false;
    bool units = false;
    // hits[character][attacker]: the script's "CharacterDamage" lines.
    int hits[kCharacters][kCharacters] = {};
    int strikeHits = 0;   // hits on the beacon's target credited to its thrower after the fuse
    int frame = 0;
    int fuseOutFrame = 0;
};
Findings s_found;

void OnLogLine(const char* line) {
    if (line == nullptr) return;
    if (std::strstr(line, "tstarea spawned") != nullptr) s_found.spawned = true;
    int character = -1, attacker = -1;
    if (std::sscanf(line, "CharacterDamage %d %d", &character, &attacker) == 2 && character >= 0 &&
        character < kCharacters && attacker >= 0 && attacker < kCharacters) {
        ++s_found.hits[character][attacker];
        if (character == 4 && attacker == 0 && s_found.fuseOutFrame > 0 && s_found.frame >= s_found.fuseOutFrame)
            ++s_found.strikeHits;
    }
}

bool RunUntil(uint32_t id, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (!GameState::Frame()) return false;
        if (GameState::GetCurrentId() == id) return true;
    }
    return false;
}

// The fire button word a held button gives: down, and changed on its first frame.
void Hold(Controllable* unit, bool down, bool wasDown) {
    uint32_t* word = unit->GetInputWord(Controllable::kInputFire0);
    *word = (*word & ~3u) | (down ? 1u : 0u) | (down != wasDown ? 2u : 0u);
}

Findings Play() {
    MemHeapSelect(kHeapApplication);
    PlatformFlushPathCache();
    InstallLowerLayerHooks();
    if (!StartSoundFileThread(0x7FFFFFFF)) return s_found;
    g_startupOptions.unseenWindow = true;
    g_startupOptions.soundOff = true;
    g_startupOptions.noPresentPause = true;
    g_startupOptions.fixedFrameRate = 30.0f;
    RegisterStaticObjects();
    LogSetCallback(&OnLogLine);
    LogSetLevels(1u << 3, 0);
    GameState::SetState(GameState::kShellId);
    if (!RunUntil(GameState::kShellId, 10)) return s_found;
    SetMissionName("tstarea");
    GameState::SetState(GameState::kMissionId);
    s_found.inMission = RunUntil(GameState::kMissionId, 10);
    for (int i = 0; s_found.inMission && !s_found.spawned && i < 60; ++i) GameState::Frame();
    Controllable* units[kCharacters] = {};
    s_found.units = s_found.spawned;
    for (int c = 0; c < kCharacters && s_found.units; ++c) {
        Character* character = Character::Get(c);
        units[c] = character != nullptr ? character->GetUnit() : nullptr;
        if (units[c] == nullptr) s_found.units = false;
        else units[c]->ClearController();
    }
    if (s_found.units) {
        // The shocker (3): three presses of half a second, half a second apart.
        bool down = false;
        for (int i = 0; i < 90; ++i, ++s_found.frame) {
            const bool now = (i / 15) % 2 == 0;
            Hold(units[3], now, down);
            down = now;
            GameState::Frame();
        }
        Hold(units[3], false, down);
        // The beacon thrower (0): one throw at the shocker ahead (4); the fuse is 2 s, the strikes follow.
        down = false;
        for (int i = 0; i < 180; ++i, ++s_found.frame) {
            const bool now = i < 10;
            Hold(units[0], now, down);
            down = now;
            if (i == 10 + 60) s_found.fuseOutFrame = s_found.frame;
            GameState::Frame();
        }
    }
    GameState::SetState(GameState::kShellId);
    RunUntil(GameState::kShellId, 10);
    GameState::SetState(0);
    GameState::Frame();
    LogSetCallback(nullptr);
    return s_found;
}

TEST(AreaEffectAndBeaconRun, AShockStrikesBothMendersAndAThrownBeaconCallsItsStrikesOnTheShockerAhead) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/shell.lvl").c_str(), &st) != 0 ||
        stat((root + "/data/_lvl_pc/tstarea.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    Findings f;
    std::string why;
    ASSERT_TRUE(RunForked(root, &Play, &f, &why)) << why;
    ASSERT_TRUE(f.inMission);
    ASSERT_TRUE(f.spawned);
    ASSERT_TRUE(f.units) << "every character has its unit";
    EXPECT_GT(f.hits[1][3], 0) << "the shock strikes the first mender";
    EXPECT_GT(f.hits[2][3], 0) << "and the second";
    EXPECT_EQ(f.hits[3][1] + f.hits[3][2], 0) << "menders do not hurt";
    EXPECT_GT(f.strikeHits, 0) << "the beacon's strikes hit the shocker it was thrown at";
    EXPECT_EQ(f.hits[0][4] + f.hits[0][3], 0) << "nothing strikes the thrower";
}

}  // namespace
