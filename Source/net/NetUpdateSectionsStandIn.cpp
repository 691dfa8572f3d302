// Stand-in for the tick messages' sections of player status, chat and level animations until their owners are built: each writes its "none" form (one 0 bit) and each reader consumes one bit.
#include "Source/net/NetUpdateSections.h"

#include "Source/net/BitStream.h"

namespace {
void WriteNone(BitStream& s) { s.WriteBool(false); }
void ReadNone(BitStream& s) { s.ReadBool(); }
}  // namespace

void WriteClientChat(BitStream& s) { WriteNone(s); }
void ReadClientChat(BitStream& s, int) { ReadNone(s); }
void WritePlayerRosterSection(BitStream& s, int) { WriteNone(s); }
void ReadPlayerRosterSection(BitStream& s) { ReadNone(s); }
void WriteCaptureStatus(BitStream& s, int) { WriteNone(s); }
void ReadCaptureStatus(BitStream& s, int) { ReadNone(s); }
void WriteSpawnStatus(BitStream& s, int) { WriteNone(s); }
void ReadSpawnStatus(BitStream& s) { ReadNone(s); }
void WriteLevelAnimationSection(BitStream& s, int) { WriteNone(s); }
void ReadLevelAnimationSection(BitStream& s) { ReadNone(s); }
void WriteHostChat(BitStream& s, int) { WriteNone(s); }
void ReadHostChat(BitStream& s) { ReadNone(s); }
