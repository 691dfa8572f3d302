// The mission text pop-up over the paused game: a page of the mission's hints
// (kind 1), the current objective's text (kind 2) or a two-way selection
// (kind 3). The layouts draw it from the HUD events "hintPopup",
// "hintPopup.pageNumber", "objectivePopup", "selectionPopup" and their
// ".disable"; this module opens and closes it, pauses and resumes the game
// (outside a network game), lowers the bus 0xB38617C5, hides the HUD, the
// map and the command-post spawn screen and restores what it hid, and turns
// controller 0's input into page flips, closing and the selection's answer.
// Only a game of one local player shows pop-ups.
//
//   AddMissionHint(HashName("level.tst1.hint1"));   // ObjectiveDisplayServices.h
//   ShowTextPopup(0, 1);                            // the current hint page
//   if (IsTextPopupOpen()) UpdateTextPopup(realDt); // each frame (the game update)
//   CloseTextPopup();                               // PlayerHudServices.h
//
// Opening sets the player controller's jump, fire and use latches (PlayerController.h),
// which keep those controls idle until released. Main thread only.
#pragma once

#include <cstdint>

constexpr uint32_t kTextPopupBus = 0xB38617C5u;
constexpr float kTextPopupPressed = 0.125f;

enum TextPopupKind : int { kTextPopupClosed = 0, kTextPopupHints = 1, kTextPopupObjective = 2, kTextPopupSelection = 3 };

// The open kind (0 closed) and the current hint page (tests and the layouts' feeders).
int GetTextPopupKind();
int GetTextPopupPage();
