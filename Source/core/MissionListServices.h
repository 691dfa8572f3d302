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

    // Every entry gone, position 0, not shuffled, era -1.
    static void Clear();
    // False when the list is full; the name is cut to 63 characters, the
    // team keys (null: none) are kept as their NameHash; the era follows.
    static bool Add(const char* name, int32_t side, const char* team1Key, const char* team2Key,
                    int32_t team1Reinforcements, int32_t team2Reinforcements);
    // The list becomes that one mission on side 1 with the two team names.
    static void SetSingle(const char* name, uint32_t team1Hash, uint32_t team2Hash);
    // A mission played next (side 1, no team names); the new count, or the
    // old one when the list is full.
    static int32_t InsertNext(const char* name, int32_t team1Reinforcements, int32_t team2Reinforcements);
    // Removes the current entry, or the first from it onwards (wrapping) named
    // `name` without regard to case; false for a list of one mission or none.
    static bool Remove(const char* name);
    // The entry named `name` (from the current one onwards, wrapping) is
    // played at the next Advance; false when none has that name.
    static bool Select(const char* name);
    static void StepBack();
    // The entry Advance would play (with its wrap, which may reshuffle),
    // without advancing; false at the end of a list that does not loop.
    static bool PeekNext(uint32_t* team1Hash, const char** name, uint32_t* team2Hash);
    // The next entry becomes the current mission (its name, its side as the
    // local player's team choice, its team names, published); false at the
    // end of a list that does not loop. A looping list wraps, reshuffled when
    // it was shuffled.
    static bool Advance();
    static void SetLoop(bool loop);
    static bool IsLooping();
    // 7 x count swaps of two draws of the shared generator each.
    static void Shuffle();
    static bool IsShuffled();
    static int32_t GetCount();
    static int32_t GetMaxCount();
    // The index of the entry being played (position - 1, at least 0).
    static int32_t GetCurrentIndex();
    // Entry `index`'s name, null outside the list.
    static const char* GetEntryName(int32_t index);
    // False outside the list; the outputs may be null.
    static bool GetEntry(int32_t index, const char** name, int32_t* team1Reinforcements,
                         int32_t* team2Reinforcements);
    // -1 none, 0 every listed mission of era c, 1 of era g, 2 mixed.
    static int32_t GetEra();
    // A name's era: at the first digit followed by c/C (0) or g/G (1); -1 without one.
    static int32_t EraOf(const char* name);
    // The localization keys (NameHash) of the current team names; false unless both exist.
    static bool GetTeamNames(uint32_t* team1, uint32_t* team2);
    // Stores and publishes them when either differs.
    static void SetTeamNames(uint32_t team1, uint32_t team2);
    // "ifs_missionselect".Team1Name / Team2Name: the localized names, or the hashes as "%08X".
    static void PublishTeamNames();
    // NameHash of entry 0's name, then of entries 1, 2 ... in turn; 0 after the last.
    static uint32_t FirstNameHash();
    static uint32_t NextNameHash();
};

// The local player's team choice (the side a single mission is played on).
int32_t GetLocalPlayerTeamChoice();
// The shell state is the running game state.
bool IsShellStateCurrent();
// The mission state is entered at the start of the next frame.
void RequestMissionState();
