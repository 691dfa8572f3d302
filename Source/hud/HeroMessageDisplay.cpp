/*
 * Plays the hero announcements and drives the local player's timed offer on the HUD. The sounds,
 * the counters and the refresh flag are file-level state, so the static announcement calls work
 * from them without touching the display object. Init comes first, then RefreshSounds, then
 * InitView, which starts the thread. From then on Run fires the disable event every frame, follows
 * the view's character and sends the offer's timer, fraction and message again for as long as the
 * offer stands.
 */
#include "Source/hud/HeroMessageDisplay.h"

#include <new>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/hud/ViewCharacter.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

using Display = HeroMessageDisplay;

Display* s_display = nullptr;
// Raised by RefreshSounds and lowered by the next Run, so the class sounds load once per request
// and not every frame.
bool s_refresh = false;
bool s_hidden = false;
Display::Record s_record;

// The announcements: the script's (unlocked for all teams, spawned and defeated of teams 0..7) and the hero
// classes' (selectable, spawned, defeated and you-killed-the-hero of teams 0..2). Nothing sets a team's
// unlocked sound.
SoundRef s_unlockedAll;
SoundRef s_unlocked[Display::kHeroTeams];
SoundRef s_selectable[Display::kHeroTeams];
SoundRef s_spawned[Display::kTeams];
SoundRef s_defeated[Display::kTeams];
SoundRef s_youKilled[Display::kHeroTeams];
// What the getters return for a team out of range, so that they can hand out a reference in every
// case.
const SoundRef s_none;

bool ScriptTeam(int team) { return team >= 0 && team < Display::kTeams; }
bool HeroTeam(int32_t team) { return team >= 0 && team < Display::kHeroTeams; }

void ClearSounds() {
    // These three arrays share the length kHeroTeams; the script's arrays are longer (kTeams) and
    // need the loop of their own below.
    for (SoundRef* set : {s_unlocked, s_selectable, s_youKilled})
        for (int i = 0; i < Display::kHeroTeams; ++i) set[i] = SoundRef();
    for (int i = 0; i < Display::kTeams; ++i) s_spawned[i] = s_defeated[i] = SoundRef();
    s_unlockedAll = SoundRef();
}

// The first hero soldier class among the team's unit classes.
const EntitySoldierClass* HeroSoldierClass(const Team* team) {
    for (int32_t i = 0; i < team->GetClassCount(); ++i) {
        const EntityClass* cls = team->GetClass(i);
        // The kind is checked before the cast: a hero class that is no soldier class has no
        // HeroSounds to read and is passed over.
        if (IsHeroClass(cls) && cls->IsKindOf(EntitySoldierClass::kTypeId))
            return static_cast<const EntitySoldierClass*>(cls);
    }
    return nullptr;
}

// The first unit class with the hero flag.
const EntityClass* FirstHeroClass(const Team* team) {
    for (int32_t i = 0; i < team->GetClassCount(); ++i)
        if (IsHeroClass(team->GetClass(i))) return team->GetClass(i);
    return nullptr;
}

// A class sound replaces the reference; a class without one keeps what the script gave.
void LoadClassSound(SoundRef& ref, uint32_t nameHash) {
    if (nameHash != 0) ref.Resolve(nameHash);
}

// Out of line: the per-frame run stays a short leaf around it.
[[gnu::noinline]] void LoadClassSounds() {
    for (int32_t t = 0; t < Display::kHeroTeams; ++t) {
        const Team* team = Team::GetByIndex(t);
        const EntitySoldierClass* cls = team != nullptr ? HeroSoldierClass(team) : nullptr;
        // A team without a hero soldier class keeps whatever sounds it has, the script's included.
        if (cls == nullptr) continue;
        LoadClassSound(s_selectable[t], cls->HeroSounds[0]);
        LoadClassSound(s_spawned[t], cls->HeroSounds[1]);
        LoadClassSound(s_defeated[t], cls->HeroSounds[2]);
        LoadClassSound(s_youKilled[t], cls->HeroSounds[3]);
    }
}

// The team's hero: without a hero the last one's character, else the hero slot's while it is in use.
Character* FindHero(int32_t team, HeroOfferView* state) {
    if (!GetHeroOfferView(team, state)) return nullptr;
    // A heroSlot of -1 means the team has no hero now. Falling back to lastHeroSlot lets an
    // announcement made after the hero is gone still find the character it is about.
    if (state->heroSlot == -1) return GetCharacter(state->lastHeroSlot);
    return IsPlayerSlotInUse(state->heroSlot) ? GetCharacter(state->heroSlot) : nullptr;
}

// Silent when there is no hero or the hero has no unit, since there is then no position to play
// at.
void PlayAtUnit(const SoundRef& sound, const Character* hero) {
    const Controllable* unit = hero != nullptr ? hero->GetUnit() : nullptr;
    if (unit == nullptr) return;
    const Vector3 position = unit->GetMatrix().Row(3);
    sound.Play(&position, nullptr);
}

// A player's name: the network name in a network game, else the character's.
void PlayerName(const Character* hero, int32_t slot, char16_t* out, int capacity) {
    // Ended first, so the caller gets an empty string when neither branch below finds a name.
    out[0] = 0;
    if (IsNetworkGame()) {
        if (const char* name = GetNetPlayerName(slot)) Utf8ToWide(out, name, capacity);
    } else if (hero != nullptr) {
        WideStringCopy(out, hero->GetName(), capacity);
    }
}

}  // namespace

void Display::Init() {
    // Drops a display left from an earlier Init, so calling Init twice does not leak one.
    Shutdown();
    ClearSounds();
    // A failed allocation leaves s_display null, which the static calls that use it test for.
    s_display = new (std::nothrow) Display;
}

void Display::Shutdown() {
    delete s_display;   // the thread unlinks itself
    s_display = nullptr;
    ClearSounds();
    // A pending refresh is lost here. Init passes through this line too, so RefreshSounds has to
    // be called after Init.
    s_refresh = false;
}

Display* Display::Get() { return s_display; }

void Display::RefreshSounds() {
    // Only requests the load; the sounds are resolved in the next Run. The hide takes effect at
    // once.
    s_refresh = true;
    if (s_display != nullptr) s_display->Hide();
}

void Display::InitView(int viewIndex) {
    if (s_display == nullptr) return;
    s_display->viewIndex_ = viewIndex;
    s_display->viewNumber_ = viewIndex;
    s_display->Start(IsNetworkGame() ? -101 : -1, 1);
}

void Display::AnnounceHeroUnlocked(int32_t team) {
    // Tested by hand and not with HeroTeam, because -1 is valid here and selects the all-teams
    // sound.
    if (team < -1 || team >= kHeroTeams) return;
    ++s_record.unlocked;
    s_record.lastTeam = team;
    (team == -1 ? s_unlockedAll : s_unlocked[team]).PlayUnplaced();
}

void Display::AnnounceHeroSelectable(int32_t team) {
    if (!HeroTeam(team)) return;
    ++s_record.selectable;
    s_selectable[team].PlayUnplaced();
}

void Display::AnnounceHeroSpawned(int32_t team) {
    if (!HeroTeam(team)) return;
    HeroOfferView state;
    const Character* hero = FindHero(team, &state);
    // Played ahead of the checks below, so the sound does not depend on whether the text line can
    // be built.
    PlayAtUnit(s_spawned[team], hero);
    const Team* heroTeam = Team::GetByIndex(team);
    // With neither a current nor a last hero slot there is no player to name, so nothing is
    // counted or posted.
    if (heroTeam == nullptr || (state.heroSlot == -1 && state.lastHeroSlot == -1)) return;
    ++s_record.spawned;
    char16_t player[Character::kNameLength + 1];
    // The current hero's slot wins over the last one: heroSlot -1 with lastHeroSlot 4 names the
    // player of slot 4.
    PlayerName(hero, state.heroSlot != -1 ? state.heroSlot : state.lastHeroSlot, player, Character::kNameLength + 1);
    const EntityClass* cls = heroTeam->GetHeroClass();
    // The order matters to the localized text: the player's name is the first insert, the class's
    // the second.
    const char16_t* names[2] = {player, cls != nullptr ? cls->displayName : nullptr};
    char16_t line[MessageDisplay::kLineLength + 1];
    FormatNamedText(line, MessageDisplay::kLineLength + 1, Localize(kSpawnedKey), names, 2);
    const int views = HUD::Manager::GetViewCount();
    // The text is built once, but the colour is asked of each view's own team, so the same line
    // can differ in colour between views. A view without a local character or team gets no line.
    for (int v = 0; v < views; ++v) {
        MessageDisplay* display = MessageDisplay::GetInstance(v, 0);
        const Character* local = GetLocalPlayerCharacter(v);
        const Team* localTeam = local != nullptr ? local->GetTeam() : nullptr;
        if (display != nullptr && localTeam != nullptr) display->Post(line, localTeam->GetTeamColor(team));
    }
}

void Display::AnnounceHeroDefeated(int32_t team) {
    if (!HeroTeam(team)) return;
    // Counted before the hero is looked up, so a defeat counts even when no unit is left to play
    // the sound at.
    ++s_record.defeated;
    HeroOfferView state;
    PlayAtUnit(s_defeated[team], FindHero(team, &state));
}

void Display::SetPaused(int viewNumber, bool show) {
    // Noted for every view, even without a display; the switch below applies only to the view this
    // display was started for.
    NotePausedDisplay(PausedDisplaysRecord::kHeroMessage, viewNumber, show);
    if (s_display == nullptr || viewNumber != s_display->viewNumber_) return;
    s_display->enabled_ = show;
    // Turning the display on again fires nothing here: the next Run brings back an offer that
    // still stands.
    if (!show) s_display->Hide();
}

void Display::SetHidden(bool hidden) { s_hidden = hidden; }
bool Display::IsHidden() { return s_hidden; }
bool Display::IsOfferShown() { return s_display != nullptr && s_display->offerShown_; }

void Display::SetUnlockedSound(const char* name) { SetLevelSoundRef(s_unlockedAll, name); }
void Display::SetSpawnedSound(int team, const char* name) {
    if (ScriptTeam(team)) SetLevelSoundRef(s_spawned[team], name);
}
void Display::SetDefeatedSound(int team, const char* name) {
    if (ScriptTeam(team)) SetLevelSoundRef(s_defeated[team], name);
}
const SoundRef& Display::GetUnlockedSound() { return s_unlockedAll; }
const SoundRef& Display::GetSpawnedSound(int team) { return ScriptTeam(team) ? s_spawned[team] : s_none; }
const SoundRef& Display::GetDefeatedSound(int team) { return ScriptTeam(team) ? s_defeated[team] : s_none; }
const SoundRef& Display::GetSelectableSound(int team) { return HeroTeam(team) ? s_selectable[team] : s_none; }

Display::Record Display::GetRecord() { return s_record; }
void Display::ResetRecord() { s_record = Record(); }

void Display::Begin(Character* c) {
    // The first character followed stays until Hide clears it; a later Begin does not replace it.
    if (character_ != nullptr) return;
    character_ = c;
    active_ = true;
}

void Display::End(Character* c) {
    // Ending a character other than the followed one changes nothing.
    if (c == character_) Hide();
}

void Display::Hide() {
    character_ = nullptr;
    active_ = false;
    // The range is checked because viewIndex_ is -1 until InitView, and RefreshSounds may hide the
    // display before that.
    if (viewIndex_ >= 0 && viewIndex_ < HUD::Manager::GetViewCount())
        FireHudTrigger(GetHudLocalPlayerEvent(viewIndex_, kHudHeroSelectDisable));
}

bool Display::Run(float dt) {
    if (s_refresh) {
        s_refresh = false;
        LoadClassSounds();
    }
    // Each frame starts from "no offer": the flag is cleared and the disable event sent, and
    // Follow must then show the offer anew. An offer that lapses therefore needs no hide step of
    // its own.
    offerShown_ = false;
    FireHudTrigger(GetHudLocalPlayerEvent(viewIndex_, kHudHeroSelectDisable));
    Character* c = GetViewCharacter(viewIndex_);
    if (c == nullptr) {
        // Hidden: this frame's disable went out above.
        character_ = nullptr;
        active_ = false;
        return true;
    }
    Follow(c, dt);
    return true;
}

void Display::Follow(Character* c, float dt) {
    // A character counts as active only while it has a unit, so the offer goes away when the unit
    // does.
    if (c->GetUnit() != nullptr) {
        if (!active_) Begin(c);
    } else if (active_) {
        End(c);
    }
    // A frame with dt 0 stops here as well. As Run has already sent the disable event, the offer
    // is not on screen during such a frame.
    if (!enabled_ || dt == 0.0f || IsMissionOver() || !active_ || !AreHeroesEnabled()) return;
    const int slot = GetLocalPlayerSlot(viewIndex_);
    for (int32_t t = 0; t < kHeroTeams; ++t) {
        HeroOfferView state;
        if (!GetHeroOfferView(t, &state) || state.candidate < 0) continue;
        // Network games time the offer in ticks, others by the session clock; in both, a start of
        // zero means that no offer is running.
        const bool started = IsNetworkGame() ? state.offerTick != 0 : state.offerTime != 0.0f;
        // Other players' offers are skipped, and so is any team that already has a hero.
        if (!started || state.candidate != slot || state.heroSlot != -1) continue;
        offerShown_ = true;
        ShowSelectOffer(t);
    }
}

void Display::ShowSelectOffer(int32_t team) {
    HeroOfferView state;
    if (!GetHeroOfferView(team, &state)) return;
    // Both branches give seconds: a tick difference times the tick length, or a difference of
    // clock readings. With 12 seconds elapsed, 18 of the 30 remain.
    const float elapsed = IsNetworkGame()
                              ? static_cast<float>(GetNetTick() - state.offerTick) * GetNetTickLength()
                              : GetSessionClock() - state.offerTime;
    const float remaining = kOfferSeconds - elapsed;
    // Written as a negated comparison so that a remaining time that is not a number is turned away
    // too.
    if (!(remaining > 0.0f)) return;
    // The candidate's team: the network player's in a network game (team 1 for no slot), else the character's.
    int32_t candidateTeam = 1;
    if (IsNetworkGame()) {
        if (state.candidate >= 0) candidateTeam = GetNetPlayerTeam(state.candidate);
    } else if (const Character* c = GetCharacter(state.candidate)) {
        candidateTeam = c->GetTeamIndex();
    }
    const Team* candidate = Team::GetByIndex(candidateTeam);
    // Any class with the hero flag will do for the name, whereas the sounds need a soldier class.
    const EntityClass* cls = candidate != nullptr ? FirstHeroClass(candidate) : nullptr;
    char16_t name[Character::kNameLength + 1];
    WideStringCopy(name, cls != nullptr ? cls->displayName : nullptr, Character::kNameLength + 1);
    const char16_t* names[1] = {name};
    char16_t text[MessageDisplay::kLineLength + 1];
    FormatNamedText(text, MessageDisplay::kLineLength + 1, Localize(kOfferKey), names, 1);
    if (viewIndex_ < 0 || viewIndex_ >= HUD::Manager::GetViewCount()) return;
    FireHudFloat(GetHudLocalPlayerEvent(viewIndex_, kHudHeroSelectTimer), remaining);
    // The fraction runs from 1 down towards 0: with 18 seconds left it is 18 / 30 = 0.6.
    FireHudFloat(GetHudLocalPlayerEvent(viewIndex_, kHudHeroSelectTimerFraction), remaining / kOfferSeconds);
    FireHudText(GetHudLocalPlayerEvent(viewIndex_, kHudHeroSelectMessage), text);
}
