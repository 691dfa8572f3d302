/*
 * Keeps the dedicated server's display in two file-wide records, the on-screen title group and the
 * headless status. An update takes one of two paths: a headless run formats the status text and
 * prints it if due; otherwise the title's two phases advance and fold into a position, and the
 * team texts are rebuilt. The title moves only between its build and its removal, while the status
 * needs no build. The status text grows through one bounded append, so a full buffer drops the
 * rest instead of overrunning.
 */
#include "Source/core/DedicatedDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/PrintableTextLocal.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetGameStatus.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Team.h"
#include "Source/shell/PauseMenu.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

constexpr size_t kStatusCapacity = 1024;   // 1023 characters and the terminator
constexpr size_t kLineCapacity = 512;
constexpr int kTeamNameBytes = 129;        // at most 128 characters
constexpr float kStatusRepeatSeconds = 60.0f;

DedicatedTitleGroup s_title;

struct Status {
    char last[kStatusCapacity] = {};
    bool printed = false;
    float sincePrint = 0.0f;
    uint32_t prints = 0;
} s_status;

// Appends a formatted line of at most 511 characters, as far as the text has room.
__attribute__((format(printf, 4, 5))) void AppendLine(char* out, size_t size, size_t* length, const char* format,
                                                      ...) {
    char line[kLineCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // One byte stays reserved for the terminator: with size 1024 and length 1000, 23 more
    // characters fit and the rest of the line is dropped. The test keeps the unsigned subtraction
    // from wrapping.
    const size_t room = *length + 1 < size ? size - 1 - *length : 0;
    const size_t n = std::min(std::strlen(line), room);
    std::memcpy(out + *length, line, n);
    *length += n;
    out[*length] = 0;
}

// Folds a growing phase into a walk from 0 to range and back, with a period of 2 * range: for
// range 440, phase 500 gives 380. A zero, negative or NaN range yields 0 and never reaches fmod.
float Triangle(float phase, float range) {
    if (!(range > 0.0f)) return 0.0f;
    const float r = std::fmod(phase, 2.0f * range);
    return r <= range ? r : 2.0f * range - r;
}

// Writes the name followed by " : " and the count; a missing team shows 0. The copy must come
// first, as it replaces the old text that the append then extends.
void TeamText(char16_t* out, const char16_t* name, const Team* team) {
    char count[24];
    std::snprintf(count, sizeof count, " : %d", team != nullptr ? team->GetReinforcements() : 0);
    WideStringCopy(out, name, DedicatedTitleGroup::kTextLength);
    char16_t wide[24];
    AsciiToWide(wide, count, 24);
    WideStringAppend(out, wide, DedicatedTitleGroup::kTextLength);
}

// The status text without the time line (what decides a reprint).
void WithoutTime(char* text) {
    char* time = std::strstr(text, "Time: ");
    if (time == nullptr) return;
    char* end = std::strchr(time, '\n');
    if (end == nullptr) {
        *time = 0;
        return;
    }
    // The + 1 takes the terminator along. Source and target overlap, which memmove allows and
    // memcpy does not.
    std::memmove(time, end + 1, std::strlen(end + 1) + 1);
}

}  // namespace

void BuildDedicatedTitle() {
    // A fresh group puts both phases back to 0 and leaves the names empty when the mission list
    // yields none.
    s_title = DedicatedTitleGroup();
    s_title.built = true;
    uint32_t team1 = 0, team2 = 0;
    if (MissionList::GetTeamNames(&team1, &team2)) {
        LocalizeToBuffer(s_title.team1Name, sizeof s_title.team1Name, team1);
        LocalizeToBuffer(s_title.team2Name, sizeof s_title.team2Name, team2);
    }
    const float width = static_cast<float>(GetViewWidth(0));
    // The vertical offsets are laid out for a view 800 wide: at 1600, s is 2 and titleY is -360. A
    // view without width keeps scale 1.
    const float s = width > 0.0f ? width / 800.0f : 1.0f;
    s_title.titleX = 0.0f;
    s_title.titleY = -180.0f * s;
    s_title.team1X = -100.0f;
    s_title.team1Y = 178.0f * s;
    s_title.team2X = 100.0f;
    s_title.team2Y = 178.0f * s;
    s_title.zOrder = 100;
    s_title.onScreen = true;
    s_title.visible = true;
}

void UpdateDedicatedDisplay(float realDt) {
    if (g_startupOptions.headless) {
        DrawDedicatedStatus(realDt);
        return;
    }
    if (!s_title.built) return;
    // A NaN or infinite step would stay in the phases for good, so it counts as 0.
    const float step = std::isfinite(realDt) ? realDt : 0.0f;
    s_title.phase1 += 8.0f * step;
    s_title.phase2 += 8.0f * step;
    const float a = static_cast<float>(GetViewWidth(0)) * GetInterfaceScaleX() - 360.0f;
    const float b = static_cast<float>(GetViewHeight(0)) * GetInterfaceScaleY() - 380.0f;
    // Taking off half the range centres the walk: with a = 440, x runs from -220 to 220, and at 8
    // units a second there and back takes 110 s.
    s_title.x = Triangle(s_title.phase1, a) - a / 2.0f;
    s_title.y = Triangle(s_title.phase2, b) - b / 2.0f - 10.0f;
    TeamText(s_title.team1Text, s_title.team1Name, Team::GetByIndex(1));
    TeamText(s_title.team2Text, s_title.team2Name, Team::GetByIndex(2));
    s_title.visible = !PauseMenu::IsPlayerPaused(0);
}

void RemoveDedicatedTitle() { s_title = DedicatedTitleGroup(); }

const DedicatedTitleGroup& GetDedicatedTitleGroup() { return s_title; }

size_t FormatDedicatedStatus(char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    if (size > kStatusCapacity) size = kStatusCapacity;
    size_t length = 0;
    out[0] = 0;
    char text[kLineCapacity];
    CopyPrintable(text, sizeof text, GetNetGameTag());
    AppendLine(out, size, &length, "Game: %s\n", text);
    CopyPrintable(text, sizeof text, GetMissionName());
    AppendLine(out, size, &length, "Mission: %s\n", text);
    const Team* team1 = Team::GetByIndex(1);
    const Team* team2 = Team::GetByIndex(2);
    if (team1 != nullptr && team2 != nullptr && team1->GetDisplayName() != nullptr &&
        team2->GetDisplayName() != nullptr) {
        char a[kTeamNameBytes], b[kTeamNameBytes], ca[kTeamNameBytes], cb[kTeamNameBytes];
        WideToAscii(a, team1->GetDisplayName(), kTeamNameBytes);
        WideToAscii(b, team2->GetDisplayName(), kTeamNameBytes);
        CopyPrintable(ca, sizeof ca, a);
        CopyPrintable(cb, sizeof cb, b);
        AppendLine(out, size, &length, "Teams: %s vs %s\n", ca, cb);
    }
    if (team1 != nullptr && team2 != nullptr) {
        int32_t score1 = 0, score2 = 0, limit1 = 0, limit2 = 0;
        bool modeScore = false, points = false;
        GetTeamScoreAndTickets(&score1, &score2, &limit1, &limit2, &modeScore, &points);
        AppendLine(out, size, &length, "Score: %d to %d\n", score1, score2);
    }
    const double seconds = static_cast<double>(GetNetTickCounter()) * static_cast<double>(GetNetTickLength());
    // The range test comes before the cast, since converting a double that int32_t cannot hold is
    // undefined; such values show as 0. 125 seconds print as 2m5s.
    const int32_t t = std::isfinite(seconds) && seconds >= 0.0 && seconds < 2147483647.0 ? static_cast<int32_t>(seconds) : 0;
    AppendLine(out, size, &length, "Time: %dm%ds\n", t / 60, t % 60);
    AppendLine(out, size, &length, "Players: { ");
    int32_t players = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if (!IsPlayerSlotInUse(slot)) continue;
        CopyPrintable(text, sizeof text, GetNetPlayerName(slot));
        AppendLine(out, size, &length, "'%s' ", text);
        ++players;
    }
    AppendLine(out, size, &length, "} (%d)\n", players);
    return length;
}

void DrawDedicatedStatus(float realDt) {
    char text[kStatusCapacity];
    FormatDedicatedStatus(text, sizeof text);
    if (std::isfinite(realDt) && realDt > 0.0f) s_status.sincePrint += realDt;
    // WithoutTime cuts in place, so it works on copies: the full text is still needed for printing
    // and for the next comparison.
    char now[kStatusCapacity], before[kStatusCapacity];
    std::memcpy(now, text, sizeof now);
    std::memcpy(before, s_status.last, sizeof before);
    WithoutTime(now);
    WithoutTime(before);
    if (s_status.printed && std::strcmp(now, before) == 0 && s_status.sincePrint < kStatusRepeatSeconds) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
    std::memcpy(s_status.last, text, sizeof s_status.last);
    s_status.printed = true;
    s_status.sincePrint = 0.0f;
    ++s_status.prints;
}

uint32_t GetDedicatedStatusPrints() { return s_status.prints; }
// Clearing the printed flag makes the next DrawDedicatedStatus print whatever the text is.
void ResetDedicatedStatus() { s_status = Status(); }
