// The session browser's filter and sort: the filter texts the scripts set
// turned into tests of one session's facts, and the order of the sessions
// that pass it by one of eight sort modes (favourites always first).
//
//   SessionFilterValues f = MakeSessionFilterValues(texts);
//   if (!IsSessionFilteredOut(info, f)) FillSessionSortEntry(&entries.emplace_back(), info, favorite, place);
//   for (uint32_t i : SortSessionOrder(entries, mode, forward)) ... entries[i] in sorted order
//
// Modes: 2 name, 3 server type rank, 4 none, 5 map name, 6 the map's era
// letter, 7 the game mode, 1 and 8 players. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/net/NetSessionSteps.h"

// The seven filter texts in their order: name part, minimum players, map, era,
// maximum ping (ms), server type, game mode; empty for no filter.
constexpr int kSessionFilterCount = 7;
constexpr int kSessionFilterBytes = 64;
struct SessionFilterTexts {
    char text[kSessionFilterCount][kSessionFilterBytes] = {};
};

struct SessionFilterValues {
    char namePart[kSessionFilterBytes] = {};
    int nameLength = 0;
    char era = 0;
    char mapPrefix[kSessionFilterBytes] = {};
    int mapLength = 0;
    int serverType = 0;
    int maxPingMs = 0;
    int minPlayers = 0;
    char mode[kSessionFilterBytes] = {};
};

// Its texts are written whole (terminated) by FillSessionSortEntry; a new entry is not cleared
// first, as the browser makes one for every session found at each refresh.
struct SessionSortEntry {
    bool favorite = false;
    int players = 0;
    int maxPlayers = 0;
    char name[64];
    float ping = 0.0f;
    int cursorIndex = 0;
    int serverRank = 3;
    char mapName[32];
    // The keys the comparisons read, made once: the names lower-cased, the map's era letter
    // (0 for a name shorter than five) and where its mode text begins.
    char nameKey[64];
    char mapKey[32];
    int eraKey = 0;
    int modeOffset = 0;
};

SessionFilterValues MakeSessionFilterValues(const SessionFilterTexts& texts);
bool IsSessionFilteredOut(const FinderSessionInfo& info, const SessionFilterValues& filter);
SessionSortEntry MakeSessionSortEntry(const FinderSessionInfo& info, bool favorite, int cursorIndex);
// The same written into an entry in place.
void FillSessionSortEntry(SessionSortEntry* e, const FinderSessionInfo& info, bool favorite, int cursorIndex);
// The rank of a server type code (3 -> 1, 5 -> 2, 4 -> 4, 6 -> 5, 2 -> 6, others 3).
int SessionServerRank(int serverType);
// Negative, 0 or positive; the reversed order keeps favourites first.
int CompareSessions(const SessionSortEntry& a, const SessionSortEntry& b, int mode);
int CompareSessionsReversed(const SessionSortEntry& a, const SessionSortEntry& b, int mode);
// The entries' indices in sorted order.
std::vector<uint32_t> SortSessionOrder(const std::vector<SessionSortEntry>& entries, int mode, bool forward);
// The text after the first "_" of a map name ("" without one).
const char* SessionMapMode(const char* mapName);
