/*
 * Holds one static event object for each game event of posts, flags, characters, regions, teams
 * and the timer, and joins the game code to the mission scripts through it. The Register functions
 * bind an event's script names, the Fire functions hand a subject and an argument to the event,
 * and the Push specializations turn these into Lua values. The Empty functions drop the handlers
 * again. A new event therefore needs a definition, a raiser and an entry in both the Register and
 * the Empty function of its group.
 */
#include "Source/script/GameEvents.h"

#include <lua5.1/lua.hpp>

#include "Source/objects/Character.h"
#include "Source/script/ObjectEvents.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/CharacterMatchesClass.h"
#include "Source/script/CharacterMatchesName.h"
#include "Source/script/CharacterMatchesTeam.h"
#include "Source/script/Event.h"
#include "Source/script/GameEventGroups.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/PostMatchesName.h"
#include "Source/script/PostMatchesTeam.h"
#include "Source/script/RegionMatches.h"
#include "Source/script/TeamMatches.h"
#include "Source/script/TimerMatches.h"
#include "Source/world/RedRegion.h"

// Scripts see a character as its index, not as a pointer. Null is refused before anything is
// pushed, which keeps the Lua stack unchanged on failure, as EventValue requires.
bool EventValue<Character>::Push(lua_State* L, const Character* value) {
    if (value == nullptr) return false;
    LuaPushInt(L, value->GetIndex());
    return true;
}

bool EventValue<CommandPost>::Push(lua_State* L, const CommandPost* value) {
    // A post is known to scripts by name, so one with an empty name cannot be converted. The null
    // test has to come first because GetName is called on the pointer.
    if (value == nullptr || value->GetName()[0] == 0) return false;
    lua_pushstring(L, value->GetName());
    return true;
}

bool EventValue<FlagItem>::Push(lua_State* L, const FlagItem* value) {
    // The flag itself is the script value, so a null pointer is pushed as a null light userdata
    // and still counts as converted. The cast is needed because Lua takes a non-const pointer.
    lua_pushlightuserdata(L, const_cast<FlagItem*>(value));
    return true;
}

bool EventValue<RedRegion>::Push(lua_State* L, const RedRegion* value) {
    lua_pushlightuserdata(L, const_cast<RedRegion*>(value));
    return true;
}

bool EventValue<Team>::Push(lua_State* L, const Team* value) {
    // Teams follow the character rule: an index for scripts, and failure without a push for null.
    if (value == nullptr) return false;
    LuaPushInt(L, value->GetIndex());
    return true;
}

bool EventValue<Timer>::Push(lua_State* L, const Timer* value) {
    lua_pushlightuserdata(L, const_cast<Timer*>(value));
    return true;
}


namespace {

template <class Subject, class Arg>
using Ev = EventManager::Event<Subject, Arg>;

// Command posts.
using PostSetEvent = Ev<CommandPost, uint64_t>;
// The text is the middle part of the global script names: this event yields
// ReleaseBeginNeutralize, OnBeginNeutralize and the filtered variants. Changing it breaks the
// scripts that use those names.
PostSetEvent s_beginNeutralize("BeginNeutralize");
PostSetEvent s_abortNeutralize("AbortNeutralize");
PostSetEvent s_finishNeutralize("FinishNeutralize");
PostSetEvent s_beginCapture("BeginCapture");
PostSetEvent s_abortCapture("AbortCapture");
PostSetEvent s_finishCapture("FinishCapture");
Ev<CommandPost, DamageOwner> s_commandPostKill("CommandPostKill");
// The char argument type stands for no argument: its conversion pushes nothing, so a handler
// receives the post alone.
Ev<CommandPost, char> s_commandPostRespawn("CommandPostRespawn");

// Flags.
using FlagEvent = Ev<FlagItem, Character>;
// The flag is the subject and the character the argument, which decides how the character filters
// are registered below.
FlagEvent s_flagPickUp("FlagPickUp");
FlagEvent s_flagDrop("FlagDrop");
FlagEvent s_flagReturn("FlagReturn");
FlagEvent s_flagCapture("FlagCapture");
Ev<FlagItem, char> s_flagReset("FlagReset");

// Characters.
Ev<Character, DamageOwner> s_characterDeath("CharacterDeath");
Ev<Character, char> s_characterSpawn("CharacterSpawn");
Ev<Character, char> s_characterChangeClass("CharacterChangeClass");
Ev<Character, GameObject> s_characterDispensePowerup("CharacterDispensePowerup");
Ev<Character, GameObject> s_characterDispenseControllable("CharacterDispenseControllable");
Ev<Character, GameObject> s_characterLandedFlyer("CharacterLandedFlyer");
Ev<Character, GameObject> s_characterEnterVehicle("CharacterEnterVehicle");
// AIEventType is an alias of int32_t, so the integer conversion serves this event.
Ev<Character, int32_t> s_characterIssueAICommand("CharacterIssueAICommand");

// Regions.
using RegionEvent = Ev<RedRegion, Character>;
RegionEvent s_enterRegion("EnterRegion");
RegionEvent s_leaveRegion("LeaveRegion");

// Teams.
Ev<Team, int32_t> s_ticketCountChange("TicketCountChange");
// The rate is a float and goes through the float conversion, unlike the integer counts of its
// neighbours.
Ev<Team, float> s_ticketBleedChange("TicketBleedChange");
Ev<Team, int32_t> s_teamPointsChange("TeamPointsChange");

// The timer.
Ev<Timer, char> s_timerElapse("TimerElapse");

// The word template before RegisterOnKind is required because the type of the event depends on the
// template parameter.
template <class E>
void RegisterPostFunctions(E& event) {
    event.RegisterRelease();
    event.RegisterOn();
    event.template RegisterOnKind<PostMatchesName>();
    event.template RegisterOnKind<PostMatchesTeam>();
}

// Which tells the character filters where to find the character: MatchSubject when it is the
// event's subject, MatchArgument when it is the argument. Callers spell out both template
// arguments, since Which cannot be deduced and stands after E.
template <class E, class Which>
void RegisterCharacterFunctions(E& event) {
    event.RegisterRelease();
    event.RegisterOn();
    event.template RegisterOnKind<CharacterMatchesName<Which>>();
    event.template RegisterOnKind<CharacterMatchesTeam<Which>>();
    event.template RegisterOnKind<CharacterMatchesClass<Which>>();
}

// There is no plain RegisterOn here, so region handlers are registered through a RegionMatches
// filter. The nested forms add a second filter on the character, which is the argument of these
// events; a handler registered that way needs both to match.
template <class E>
void RegisterRegionFunctions(E& event) {
    event.RegisterRelease();
    event.template RegisterOnKind<RegionMatches>();
    event.template RegisterOnNested<RegionMatches, CharacterMatchesName<MatchArgument>>();
    event.template RegisterOnNested<RegionMatches, CharacterMatchesTeam<MatchArgument>>();
    event.template RegisterOnNested<RegionMatches, CharacterMatchesClass<MatchArgument>>();
}

// Team events can be heard for every team or through a TeamMatches filter; the numeric argument
// has no filter.
template <class E>
void RegisterTeamFunctions(E& event) {
    event.RegisterRelease();
    event.RegisterOn();
    event.template RegisterOnKind<TeamMatches>();
}

}  // namespace

// ---- Raisers ----

void FireBeginNeutralize(CommandPost* post, uint64_t characters) { s_beginNeutralize.Fire(post, &characters); }
// The event takes a pointer, so the address of the by-value parameter is passed; it is valid only
// until this function returns. A set of 9 has bits 0 and 3, and a handler gets a table holding 0
// and 3.
void FireAbortNeutralize(CommandPost* post, uint64_t characters) { s_abortNeutralize.Fire(post, &characters); }
void FireFinishNeutralize(CommandPost* post, uint64_t characters) { s_finishNeutralize.Fire(post, &characters); }
void FireBeginCapture(CommandPost* post, uint64_t characters) { s_beginCapture.Fire(post, &characters); }
void FireAbortCapture(CommandPost* post, uint64_t characters) { s_abortCapture.Fire(post, &characters); }
void FireFinishCapture(CommandPost* post, uint64_t characters) { s_finishCapture.Fire(post, &characters); }
void FireCommandPostKill(CommandPost* post, DamageOwner* killer) { s_commandPostKill.Fire(post, killer); }
// The shared placeholder only fills the pointer parameter; the conversion for char never reads it.
void FireCommandPostRespawn(CommandPost* post) { s_commandPostRespawn.Fire(post, &g_eventNoArgument); }

void FireFlagPickUp(FlagItem* flag, Character* character) { s_flagPickUp.Fire(flag, character); }
void FireFlagDrop(FlagItem* flag, Character* character) { s_flagDrop.Fire(flag, character); }
void FireFlagReturn(FlagItem* flag, Character* character) { s_flagReturn.Fire(flag, character); }
void FireFlagCapture(FlagItem* flag, Character* character) { s_flagCapture.Fire(flag, character); }
void FireFlagReset(FlagItem* flag) { s_flagReset.Fire(flag, &g_eventNoArgument); }

void FireCharacterDeath(Character* character, DamageOwner* killer) { s_characterDeath.Fire(character, killer); }
void FireCharacterSpawn(Character* character) { s_characterSpawn.Fire(character, &g_eventNoArgument); }
void FireCharacterChangeClass(Character* character) { s_characterChangeClass.Fire(character, &g_eventNoArgument); }
void FireCharacterDispensePowerup(Character* character, GameObject* powerup) {
    s_characterDispensePowerup.Fire(character, powerup);
}
void FireCharacterDispenseControllable(Character* character, GameObject* controllable) {
    s_characterDispenseControllable.Fire(character, controllable);
}
void FireCharacterLandedFlyer(Character* character, GameObject* flyer) {
    s_characterLandedFlyer.Fire(character, flyer);
}
void FireCharacterEnterVehicle(Character* character, GameObject* vehicle) {
    s_characterEnterVehicle.Fire(character, vehicle);
}
// As with the character sets, the address is that of the local parameter and must not be kept
// after the delivery.
void FireCharacterIssueAICommand(Character* character, AIEventType kind) {
    s_characterIssueAICommand.Fire(character, &kind);
}

void FireEnterRegion(RedRegion* region, Character* character) { s_enterRegion.Fire(region, character); }
void FireLeaveRegion(RedRegion* region, Character* character) { s_leaveRegion.Fire(region, character); }

void FireTicketCountChange(Team* team, int32_t tickets) { s_ticketCountChange.Fire(team, &tickets); }
void FireTicketBleedChange(Team* team, float rate) { s_ticketBleedChange.Fire(team, &rate); }
void FireTeamPointsChange(Team* team, int32_t points) { s_teamPointsChange.Fire(team, &points); }

void FireTimerElapse(Timer* timer) { s_timerElapse.Fire(timer, &g_eventNoArgument); }

// ---- The groups of EventManager::Init and Shutdown ----

void RegisterCommandPostEvents() {
    // All eight post events get the same functions: the release, the plain form, and the forms
    // filtered by post name and by post team. None filters on the characters or the killer.
    RegisterPostFunctions(s_beginNeutralize);
    RegisterPostFunctions(s_abortNeutralize);
    RegisterPostFunctions(s_finishNeutralize);
    RegisterPostFunctions(s_beginCapture);
    RegisterPostFunctions(s_abortCapture);
    RegisterPostFunctions(s_finishCapture);
    RegisterPostFunctions(s_commandPostKill);
    RegisterPostFunctions(s_commandPostRespawn);
}

// Must name the same events as RegisterCommandPostEvents; one left out would keep its handlers
// after the mission ends.
void EmptyCommandPostEvents() {
    s_beginNeutralize.Empty();
    s_abortNeutralize.Empty();
    s_finishNeutralize.Empty();
    s_beginCapture.Empty();
    s_abortCapture.Empty();
    s_finishCapture.Empty();
    s_commandPostKill.Empty();
    s_commandPostRespawn.Empty();
}

void RegisterFlagEvents() {
    // MatchArgument, because the character filters have to test who handled the flag and the
    // subject is the flag itself.
    RegisterCharacterFunctions<FlagEvent, MatchArgument>(s_flagPickUp);
    RegisterCharacterFunctions<FlagEvent, MatchArgument>(s_flagDrop);
    RegisterCharacterFunctions<FlagEvent, MatchArgument>(s_flagReturn);
    RegisterCharacterFunctions<FlagEvent, MatchArgument>(s_flagCapture);
    // A reset carries no character, so the character filters cannot apply and only the release and
    // the plain form are registered.
    s_flagReset.RegisterRelease();
    s_flagReset.RegisterOn();
}

void EmptyFlagEvents() {
    s_flagPickUp.Empty();
    s_flagDrop.Empty();
    s_flagReturn.Empty();
    s_flagCapture.Empty();
    s_flagReset.Empty();
}

void RegisterCharacterEvents() {
    // Here the character is the subject. For a death the filters thus test the victim, not the
    // killer: OnCharacterDeathTeam selects by the team of the character who died.
    RegisterCharacterFunctions<decltype(s_characterDeath), MatchSubject>(s_characterDeath);
    RegisterCharacterFunctions<decltype(s_characterSpawn), MatchSubject>(s_characterSpawn);
    RegisterCharacterFunctions<decltype(s_characterChangeClass), MatchSubject>(s_characterChangeClass);
    RegisterCharacterFunctions<decltype(s_characterDispensePowerup), MatchSubject>(s_characterDispensePowerup);
    RegisterCharacterFunctions<decltype(s_characterDispenseControllable), MatchSubject>(
        s_characterDispenseControllable);
    RegisterCharacterFunctions<decltype(s_characterLandedFlyer), MatchSubject>(s_characterLandedFlyer);
    RegisterCharacterFunctions<decltype(s_characterEnterVehicle), MatchSubject>(s_characterEnterVehicle);
    RegisterCharacterFunctions<decltype(s_characterIssueAICommand), MatchSubject>(s_characterIssueAICommand);
}

void EmptyCharacterEvents() {
    s_characterDeath.Empty();
    s_characterSpawn.Empty();
    s_characterChangeClass.Empty();
    s_characterDispensePowerup.Empty();
    s_characterDispenseControllable.Empty();
    s_characterLandedFlyer.Empty();
    s_characterEnterVehicle.Empty();
    s_characterIssueAICommand.Empty();
}

void RegisterRegionEvents() {
    // Both region events share one set of functions, so a script can pair an enter handler with a
    // leave handler under the same filters.
    RegisterRegionFunctions(s_enterRegion);
    RegisterRegionFunctions(s_leaveRegion);
}

void EmptyRegionEvents() {
    s_enterRegion.Empty();
    s_leaveRegion.Empty();
}

void RegisterTeamEvents() {
    RegisterTeamFunctions(s_ticketCountChange);
    RegisterTeamFunctions(s_ticketBleedChange);
    RegisterTeamFunctions(s_teamPointsChange);
}

void EmptyTeamEvents() {
    s_ticketCountChange.Empty();
    s_ticketBleedChange.Empty();
    s_teamPointsChange.Empty();
}

void RegisterTimerEvents() {
    // As with regions, the plain form is left out: a script registers for timers only through the
    // TimerMatches filter.
    s_timerElapse.RegisterRelease();
    s_timerElapse.RegisterOnKind<TimerMatches>();
}

void EmptyTimerEvents() { s_timerElapse.Empty(); }
