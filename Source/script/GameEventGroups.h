// The groups of game events that EventManager::Init and Shutdown go through.
//
//   RegisterCommandPostEvents();   // each event's Release/On/On<Kind> script functions
//   EmptyCommandPostEvents();      // each event's list emptied (Event::Empty)
//
// Init registers, in order: command posts, flags, "CreateUserEvent",
// objects, characters, regions (then RegisterRegionLuaFunctions), teams,
// the timer (then the "Timer" pool sized to 64). Shutdown empties command
// posts, flags, objects, characters, then ClearActiveRegions and the
// regions, teams, the timer, then ClearTimerTable.
#pragma once

void RegisterCommandPostEvents();
void RegisterFlagEvents();
void RegisterObjectEvents();
void RegisterCharacterEvents();
void RegisterRegionEvents();
void RegisterTeamEvents();
void RegisterTimerEvents();

void EmptyCommandPostEvents();
void EmptyFlagEvents();
void EmptyObjectEvents();
void EmptyCharacterEvents();
void EmptyRegionEvents();
void EmptyTeamEvents();
void EmptyTimerEvents();
