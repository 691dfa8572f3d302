// Level-chunk readers of the soldiers: soldier animation parameters and melee combos.
//
//   ReadSoldierAnimationParams(chunk);   // a "sanm" chunk
//   ReadComboChunk(chunk);               // a "comb" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "sanm" (SoldierAnimationParams.h).
bool ReadSoldierAnimationParams(FileChunk& chunk);

// "comb" (Combo.h): a NAME child, then the combo's records; the first combo of a name holds.
bool ReadComboChunk(FileChunk& chunk);
