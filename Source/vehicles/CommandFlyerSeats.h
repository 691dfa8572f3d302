// What a command flyer offers the soldiers spawning at its post: whether it
// takes a spawning unit aboard and the seat it gives.
//
//   if (CommandFlyerCanTakeAboard(host, unit)) soldier->EnterSeat(CommandFlyerGetSpawnSeat(host));
#pragma once

class Controllable;
class GameObject;

// False unless `flyer` is a command flyer in the air with a free passenger seat for `unit`.
bool CommandFlyerCanTakeAboard(GameObject* flyer, GameObject* unit);
// The seat it offers (null: none; a landed command flyer offers none, its post spawns beside it).
Controllable* CommandFlyerGetSpawnSeat(GameObject* flyer);
// An object offering `seat` to spawning units, before its own choice (tests, tools; null: it offers none any more).
void SetCommandFlyerSpawnSeat(GameObject* flyer, Controllable* seat);
// `flyer` is a command flyer that has taken off once (AI soldiers are no longer sent to board it).
bool CommandFlyerIsPostOff(GameObject* flyer);
