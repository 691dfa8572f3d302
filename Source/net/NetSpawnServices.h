// What the spawn display asks of the network layer: the side-select screen's
// choice and its team labels, the spawn request and its withdrawal sent to the
// host, and the player's place in the spawn queue.
//
//   UpdateSideSelectLabels(0, 1);                        // "ifs_sideselect1.buttons.team1.label", ...
//   const int choice = SideSelectScreen::GetChoice(0);   // 1, 2 a team, 3 auto, 4 spectate, 0 none
//   if (choice != 0) SideSelectScreen::Apply(display, choice);
//   NetSendSpawnRequest(0, team, classIndex, post);
//
// Main thread only.
#pragma once

#include <cstdint>

class CommandPost;
class SpawnDisplay;

class SideSelectScreen {
public:
    // "CurButton" of the script table "ifs_sideselect%d" (local player + 1):
    // "team1" 1, "team2" 2 (when the mission has that team), "auto" 3, "spec"
    // 4, anything else 0 (the current choice stays).
    static int GetChoice(int localPlayer);
    // Spectator mode off, then 1 or 2 selects the side, 3 an automatic team
    // (in a network game the host assigns it), 4 spectator mode in the waiting
    // state; in a network game the automatic-team and spectator requests follow.
    static void Apply(SpawnDisplay* display, int choice);
};

// The labels "ifs_sideselect<screen>.buttons.team1.label" and "...team2.label"
// of display `display`'s side-select screen: the team's display name and, in a
// network game, its player count in the text of 0x5071DC6B. Players counted: in
// a network game every slot in use by its team, but a local player whose spawn
// display is still at the side choice; otherwise the characters with a unit. A
// missing label (or one that is no text) is skipped.
void UpdateSideSelectLabels(int display, int screen);

// On a network client the local post with the same slot as the record; elsewhere the post itself.
CommandPost* NetResolveCommandPost(CommandPost* post);

void NetSendSpawnRequest(int32_t localPlayer, int32_t team, int32_t classIndex, CommandPost* post);
void NetSendSpawnCancel(int32_t localPlayer);
// The slot's place in the host's spawn queue; -1 for a slot out of range or not in use.
int32_t GetNetPlayerSpawnQueueValue(int32_t slot);

// What was sent (tests): requests, withdrawals, the last request's values.
struct NetSpawnRecord {
    uint32_t requests = 0;
    uint32_t cancels = 0;
    int32_t team = 0;
    int32_t classIndex = -1;
    const CommandPost* post = nullptr;
};
const NetSpawnRecord& GetNetSpawnRecord();
void ResetNetSpawnRecord();
