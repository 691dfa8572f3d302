/*
 * Sends one presence bit per character index, followed by that record's fields when the bit is
 * set. Both directions go through ForEachEndOfGameField, which keeps field order and widths the
 * same on each side. No count is sent: each loop runs to its own machine's Character::GetCount, so
 * the two must agree for the reader to stay aligned.
 */
#include "Source/net/EndOfGameStatisticsMessage.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"

namespace {

CharacterStats* StatsOf(int32_t index) {
    Character* c = GetCharacter(index);
    return c != nullptr ? c->GetStats() : nullptr;
}

}  // namespace

void WriteEndOfGameStatistics(BitStream& stream) {
    const int32_t count = Character::GetCount();
    EndOfGameRecord record;
    for (int32_t i = 0; i < count; ++i) {
        const CharacterStats* stats = StatsOf(i);
        stream.WriteBool(stats != nullptr);
        if (stats == nullptr) continue;
        stats->GetEndOfGameRecord(record);
        ForEachEndOfGameField(record, [&stream](uint32_t value, int bits) { stream.WriteBits(value, bits); });
    }
    SetStatsRecordingEnabled(false);
}

void ReadEndOfGameStatistics(BitStream& stream) {
    SetStatsReceived(true);
    SetStatsRecordingEnabled(false);
    const int32_t count = Character::GetCount();
    const bool keepOwn = IsNetParticipant();
    // Resetting before the loop leaves a character whose presence bit is clear with blank
    // statistics.
    if (!keepOwn)
        for (int32_t i = 0; i < count; ++i)
            if (CharacterStats* stats = StatsOf(i)) stats->Reset();
    EndOfGameRecord record;
    for (int32_t i = 0; i < count; ++i) {
        if (!stream.ReadBool()) continue;
        // Decoded even when keepOwn discards the result, since the next presence bit follows these
        // fields.
        ForEachEndOfGameField(record, [&stream](uint32_t& value, int bits) { value = stream.ReadBits(bits); });
        CharacterStats* stats = keepOwn ? nullptr : StatsOf(i);
        // A record without a character here is consumed and dropped.
        if (stats != nullptr) stats->ApplyEndOfGameRecord(record, StatsOf(static_cast<int32_t>(record.nemesis)));
    }
}
