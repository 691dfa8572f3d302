// What a command flyer offers the soldiers spawning at its post: whether it
// takes a spawning unit aboard and the seat it gives.
//
//   if (CommandFlyerCanTakeAboard(host, unit)) soldier->EnterSeat(CommandFlyerGetSpawnSeat(host));
#pragma once

class Controllable;
class GameObject;

// False unless `flyer` is a command flyer with a free place for `unit`.
bool CommandFlyerCanTakeAboard(GameObject* flyer, GameObject* unit);
// The seat it offers (null: none).
Controllable* CommandFlyerGetSpawnSeat(GameObject* flyer);
// A flyer offering `seat` to spawning units (null: it offers none any more).
void SetCommandFlyerSpawnSeat(GameObject* flyer, Controllable* seat);
// `flyer` is a command flyer whose command post is switched off.
bool CommandFlyerIsPostOff(GameObject* flyer);
