/*
 * Turns kills and other texts into lines for the HUD of local player 0. PostKillMessage picks a
 * localized format, FormatNamedText puts the names in, and Post remembers the line and hands it to
 * PostHudMessage. The displays are static objects, but GetInstance returns them only between
 * CreateMessageDisplays and DestroyMessageDisplays.
 */
#include "Source/hud/MessageDisplay.h"

#include "Source/control/OvInputManager.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/Team.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

MessageDisplay s_displays[MessageDisplay::kDisplays];
bool s_created = false;

// The number of "%s" conversions, or -1 when the format holds any other.
int CountNameConversions(const char16_t* format) {
    // "%s hit %s" gives 2, "100%%" gives 0 and "%d" gives -1. A lone percent sign at the end also
    // gives -1, so the loop does not step past the terminator.
    int n = 0;
    for (const char16_t* p = format; *p != 0; ++p) {
        if (*p != u'%') continue;
        ++p;
        if (*p == u's')
            ++n;
        else if (*p != u'%')
            return -1;
    }
    return n;
}

}  // namespace

int FormatNamedText(char16_t* out, int capacity, const char16_t* format, const char16_t* const* names, int count) {
    if (out == nullptr || capacity <= 0) return 0;
    if (format == nullptr) format = u"";
    const int conversions = CountNameConversions(format);
    // A format with other conversions, or with more names than were passed, is copied as it is,
    // percent signs included.
    if (conversions < 0 || conversions > count) return WideStringCopy(out, format, capacity);
    constexpr int kMaxNames = 4;
    char16_t cut[kMaxNames][MessageDisplay::kNameLength + 1];
    FormatArg args[kMaxNames];
    const int n = count < kMaxNames ? count : kMaxNames;
    for (int i = 0; i < n; ++i) {
        // Each name is cut to kNameLength characters in a local buffer, which has to outlive the
        // formatting call because args refers to it.
        WideStringCopy(cut[i], names != nullptr ? names[i] : nullptr, MessageDisplay::kNameLength + 1);
        args[i] = FormatArg::Text(cut[i]);
    }
    return FormatLocalizedText(out, capacity, format, args, n);
}

void CreateMessageDisplays() {
    for (MessageDisplay& d : s_displays) d = MessageDisplay();
    s_created = true;
}

void DestroyMessageDisplays() {
    for (MessageDisplay& d : s_displays) d = MessageDisplay();
    s_created = false;
}

void MessageDisplay::ResetAll() { CreateMessageDisplays(); }

MessageDisplay* MessageDisplay::GetInstance(int32_t localPlayer, int32_t which) {
    // Callers have to expect null: before creation, for another player and for an index out of
    // range.
    if (!s_created || localPlayer != 0 || which < 0 || which >= kDisplays) return nullptr;
    return &s_displays[which];
}

void MessageDisplay::Post(const char16_t* text, uint32_t colour) {
    if (text == nullptr) return;
    ++posts_;
    WideStringCopy(lastText_, text, kLineLength + 1);
    lastColour_ = colour;
    // Every display serves local player 0.
    PostHudMessage(0, text, &colour);
}

void MessageDisplay::PostKillMessage(const Character* killer, const Character* victim, const Team* team) {
    if (!enabled_ || !killMessagesOn_ || killer == nullptr || victim == nullptr) return;
    const int32_t t = victim->team;
    char16_t line[kLineLength + 1];
    // A hero victim is named after the hero class of its team, not by the character's own name.
    if (victim->IsHero()) {
        const Team* victimTeam = Team::GetByIndex(t);
        if (victimTeam == nullptr) return;
        const EntityClass* hero = victimTeam->GetHeroClass();
        const char16_t* names[2] = {killer->GetName(), hero != nullptr ? hero->displayName : nullptr};
        FormatNamedText(line, kLineLength + 1, Localize(kHeroKillKey), names, 2);
    } else {
        // The killer's team is compared with the victim's, so characters who kill themselves get
        // the team kill text too.
        const uint32_t key = killer->team == t ? kTeamKillKey : kKillKey;
        const char16_t* names[2] = {killer->GetName(), victim->GetName()};
        FormatNamedText(line, kLineLength + 1, Localize(key), names, 2);
    }
    if (OvInputManager::IsKeyboardLcdPresent() && victim == GetLocalPlayerCharacter(0))
        OvInputManager::PostLcdMessage(line);
    // The colour is the one the given team reports for the victim's team; without a team it is
    // neutral.
    Post(line, team != nullptr ? team->GetTeamColor(t) : Team::kNeutralColor);
}

void MessageDisplay::SetEnabledForPlayer(int view, bool show) {
    // Recorded for each view, even those the next line turns away.
    NotePausedDisplay(PausedDisplaysRecord::kMessage, view, show);
    if (view != 0) return;   // every display serves view 0
    for (MessageDisplay& d : s_displays) d.enabled_ = show;
}

void PostToMessageDisplay(int local, const char16_t* text, uint32_t colour) {
    if (MessageDisplay* d = MessageDisplay::GetInstance(local, 0)) d->Post(text, colour);
}
