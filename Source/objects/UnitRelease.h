// Giving a character's unit up without a death: the hero choice, a player
// taking a bot's place and the end of the pre-game countdown drop the unit
// out of play so that the character spawns afresh.
//
//   ReleasePlayerUnit(GetCharacter(slot));   // out of its vehicle or remote object first
#pragma once

class Character;
class Controllable;

// The unit's object drops out of play (alive bit cleared, removed bit set).
void MarkUnitReleased(Controllable* unit);
// A remote control ends and a vehicle is left at once, then the unit is
// marked released; nothing without a character or unit.
void ReleasePlayerUnit(Character* character);
