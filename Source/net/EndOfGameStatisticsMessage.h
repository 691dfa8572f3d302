// The end-of-game statistics message: the host hands every character's
// statistics record to the other machines once the mission is over.
//
//   WriteEndOfGameStatistics(stream);   // host, per client
//   ReadEndOfGameStatistics(stream);    // the receiving machine
//
// For every character index below the count: one bit (the character and its
// record exist), then the record's fields (EndOfGameRecord, in message order).
// Main thread only.
#pragma once

class BitStream;

// Recording stops afterwards.
void WriteEndOfGameStatistics(BitStream& stream);
// Sets the statistics-received flag and stops recording. The host and a
// machine holding a client slot consume the records and keep their own; any
// other machine resets every record and reads each into its character's.
void ReadEndOfGameStatistics(BitStream& stream);
