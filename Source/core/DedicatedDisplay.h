// The dedicated server's own display: on screen a title with the two teams'
// reinforcements that bounces around view 0, in headless mode a plain text
// status (game, mission, teams, score, time, players) printed to standard
// output at the first frame, whenever a line other than the time changes,
// and every 60 s.
//
//   BuildDedicatedTitle();                              // a mission has loaded
//   if (IsDedicatedServer()) UpdateDedicatedDisplay(realDt);
//   RemoveDedicatedTitle();                             // EndMission
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// The title group: "DedicatedTitleText" and the two team texts.
struct DedicatedTitleGroup {
    static constexpr uint32_t kTitleKey = 0xD67ED788u;
    static constexpr int kTextLength = 64;
    bool built = false;
    bool onScreen = false;
    bool visible = false;
    int32_t zOrder = 0;
    float x = 0.0f;
    float y = 0.0f;
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float titleX = 0.0f, titleY = 0.0f;
    float team1X = 0.0f, team1Y = 0.0f;
    float team2X = 0.0f, team2Y = 0.0f;
    char16_t team1Name[kTextLength] = {};
    char16_t team2Name[kTextLength] = {};
    char16_t team1Text[kTextLength] = {};
    char16_t team2Text[kTextLength] = {};
};

void BuildDedicatedTitle();
void UpdateDedicatedDisplay(float realDt);
// Off view 0's screen, hidden and emptied.
void RemoveDedicatedTitle();
const DedicatedTitleGroup& GetDedicatedTitleGroup();

// The status text (at most 1023 characters, each line at most 511; names
// with their control characters replaced); yields its length.
size_t FormatDedicatedStatus(char* out, size_t size);
// The headless status: printed when due (see above).
void DrawDedicatedStatus(float realDt);
// Status texts printed since the last reset (tests).
uint32_t GetDedicatedStatusPrints();
void ResetDedicatedStatus();
