// Stand-in for the tick messages' sections of the level animations and journals until their owners are built: each writes its "none" form (one 0 bit) and each reader consumes one bit; the near-object listing lists nothing and the control journal records nothing.
#include "Source/net/NetUpdateSections.h"

#include "Source/net/BitStream.h"

namespace {
void WriteNone(BitStream& s) { s.WriteBool(false); }
void ReadNone(BitStream& s) { s.ReadBool(); }
}  // namespace

void NetWriteJournalSection(BitStream& s) { WriteNone(s); }
void NetReadJournalSection(BitStream& s, int) { ReadNone(s); }
void WriteLevelAnimationSection(BitStream& s, int) { WriteNone(s); }
void ReadLevelAnimationSection(BitStream& s) { ReadNone(s); }
void NetWriteJournalAck(BitStream& s, int) { WriteNone(s); }
void NetReadJournalAck(BitStream& s) { ReadNone(s); }
void NetJournalControls(uint32_t) {}
void NetDumpNearObjects() {}
