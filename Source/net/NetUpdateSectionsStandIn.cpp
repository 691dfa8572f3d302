// Stand-in for the tick messages' section of the level animations until its owner is built: it writes its "none" form (one 0 bit) and the reader consumes one bit.
#include "Source/net/NetUpdateSections.h"

#include "Source/net/BitStream.h"

void WriteLevelAnimationSection(BitStream& s, int) { s.WriteBool(false); }
void ReadLevelAnimationSection(BitStream& s) { s.ReadBool(); }
