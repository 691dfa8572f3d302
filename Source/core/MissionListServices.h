// What the script functions ask of the application core to start missions
// from the shell: the mission list (the rotation of missions played one after
// another), the local player's side choice and the game state.
//
//   MissionList::Clear();
//   MissionList::Add("tst1", GetLocalPlayerTeamChoice(), nullptr, nullptr, 0, 0);
//   MissionList::Advance();                  // the mission name is set
//   if (IsShellStateCurrent()) RequestMissionState();
//
// Main thread only.
#pragma once

#include <cstdint>

class MissionList {
public:
    static constexpr int kCapacity = 256;
    static constexpr int kNameCapacity = 64;

    // Every entry gone, position 0, not shuffled.
    static void Clear();
    // False when the list is full; the name is cut to 63 characters, the
    // team keys (null: none) are kept as their NameHash.
    static bool Add(const char* name, int32_t side, const char* team1Key, const char* team2Key,
                    int32_t team1Reinforcements, int32_t team2Reinforcements);
    // The next entry becomes the current mission (its name, its side as the
    // local player's team choice); false at the end of a list that does not loop.
    static bool Advance();
    static void SetLoop(bool loop);
    static void Shuffle();
    static bool IsShuffled();
    static int32_t GetCount();
    // The index of the entry being played (position - 1, at least 0).
    static int32_t GetCurrentIndex();
    // Entry `index`'s name, null outside the list.
    static const char* GetEntryName(int32_t index);
    // The localization keys (NameHash) of the current entry's two team names;
    // false unless both exist.
    static bool GetTeamNames(uint32_t* team1, uint32_t* team2);
};

// The local player's team choice (the side a single mission is played on).
int32_t GetLocalPlayerTeamChoice();
// The shell state is the running game state.
bool IsShellStateCurrent();
// The mission state is entered at the start of the next frame.
void RequestMissionState();
