// What the mission script asks of the HUD's objective and pop-up displays:
// objectives on every objective display (one per local player) with their
// state, pages of the hint pop-up, and the text pop-ups by localization key.
//
//   AddObjectiveToDisplays(HashName("level.tst1.obj1"), 0, 1);   // text, pop-up text, team
//   SetObjectiveStateOnDisplays(HashName("level.tst1.obj1"), 2);  // 2 active, 3 complete
//   ShowTextPopup(HashName("level.tst1.obj1"), 2);                 // 2 objective text, 3 selection text
//
// Activating an objective not yet active on a display whose player has a map
// that does not show the objectives queues that player's HUD events
// "player%d.objectivesUpdated" (1, after 0.25 s) and its ".disable" (after
// 6.0 s). Main thread only.
#pragma once

#include <cstdint>

constexpr int kObjectiveDisplays = 2;
constexpr int kObjectivesPerDisplay = 16;
constexpr int kMaxMissionHints = 64;

void AddObjectiveToDisplays(uint32_t textHash, uint32_t popupHash, int32_t team);
void SetObjectiveStateOnDisplays(uint32_t textHash, int32_t state);
// The objective's state on a display (1 added, 2 active, 3 complete); 0 when it has no such objective.
int32_t GetObjectiveStateOnDisplay(int display, uint32_t textHash);
int GetObjectiveCountOnDisplay(int display);
// The pop-up key of the first active objective of display 0 (its text key without one); 0 when none.
uint32_t GetActiveObjectivePopupKey();
// An objective became active for local player `player`: unless the player's
// map shows the objectives, its two objective events are queued.
void QueueObjectiveActivatedEvents(int player);
// One more page of the hint pop-up (a 65th is dropped); the text pop-up (TextPopup.h).
void AddMissionHint(uint32_t textHash);
int GetMissionHintCount();
void ShowTextPopup(uint32_t textHash, int kind);
// The last text pop-up asked for: its key and kind (0, 0 for none) and how many were asked.
struct TextPopupRecord {
    uint32_t textHash = 0;
    int kind = 0;
    int count = 0;
};
const TextPopupRecord& GetTextPopupRecord();
// Mission start: no objectives, hints or pop-ups (an open pop-up is closed first).
void ResetObjectiveDisplays();
