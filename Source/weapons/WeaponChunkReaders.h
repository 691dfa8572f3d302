// Level-chunk readers of weapons and ordnance: ordnance, weapon and explosion
// classes, melee combos.
//
//   LoadWeaponClasses(chunk);   // a "wpnc" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "ordc".
bool LoadOrdnanceClasses(FileChunk& chunk);
// "wpnc".
bool LoadWeaponClasses(FileChunk& chunk);
// "expc".
bool LoadExplosionClasses(FileChunk& chunk);
// "comb".
bool LoadComboChunk(FileChunk& chunk);
