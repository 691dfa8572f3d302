// End-of-game statistics: 96 characters' records written into the message
// and read back by a machine that keeps them, against the same values
// written and read as whole 32-bit words. Prints packed time / word time.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Source/net/BitStream.h"
#include "Source/net/EndOfGameStatisticsMessage.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "base/MemHeap.h"
#include "bench/BenchmarkTimes.h"

namespace {

constexpr int kCharacters = 96;

// Called at the start of each benchmark function, which the library may enter several times, so
// the characters are made afresh here and destroyed at the function's end.
void Prepare() {
    // The comma expression in a static's initialiser runs the heap setup once for the process,
    // however often Prepare is called.
    static const bool heaps = (SetupLevelHeaps(false), true);
    (void)heaps;
    NetResetTransport(false);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    CreateCharacters(kCharacters);
    for (int i = 0; i < kCharacters; ++i) Character::TakeFreeRecord();
    for (int i = 0; i < kCharacters; ++i) {
        CharacterStats* s = GetCharacter(i)->GetStats();
        // One to six kills each, at times 0, 5, 10 and so on. Character 5 has six, of characters
        // 35 to 40.
        for (int k = 0; k <= i % 6; ++k) s->RecordKill(GetCharacter((i * 7 + k) % kCharacters), nullptr, 5.0f * k);
        for (int k = 0; k < 40 + i; ++k) s->RecordShot();
        s->RecordUnitTime(nullptr, 30.0f + i);
        // From -50 to 235, so the first 17 characters carry negative points through the stream.
        s->SetCurrentPoints(i * 3 - 50);
    }
}

CharacterStats* StatsOf(int i) { return GetCharacter(i)->GetStats(); }

void BM_EndStatisticsMessage(benchmark::State& state) {
    Prepare();
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        WriteEndOfGameStatistics(s);
        s.EndWrite();
        s.BeginRead();
        // Reads into the same characters that were written, so each pass starts from what the last
        // one read back.
        ReadEndOfGameStatistics(s);
        s.FreePackets();
        benchmark::DoNotOptimize(StatsOf(kCharacters - 1)->GetPoints(true));
    }
    DestroyCharacters();
}

// The same records through the same steps, every field a 32-bit word.
void BM_EndStatisticsWords(benchmark::State& state) {
    Prepare();
    BitStream s;
    EndOfGameRecord record;
    for (auto _ : state) {
        s.BeginWrite();
        for (int i = 0; i < kCharacters; ++i) {
            s.WriteBool(true);
            StatsOf(i)->GetEndOfGameRecord(record);
            // The callback's second argument is ignored: each field takes 32 bits. The read below
            // must visit the fields in this same order.
            ForEachEndOfGameField(record, [&s](uint32_t v, int) { s.WriteBits(v, 32); });
        }
        s.EndWrite();
        s.BeginRead();
        // Only after the whole message is written, since the reset clears the source of the
        // records. All are reset before the first apply, which may be handed a later character's
        // stats as nemesis.
        for (int i = 0; i < kCharacters; ++i) StatsOf(i)->Reset();
        for (int i = 0; i < kCharacters; ++i) {
            if (!s.ReadBool()) continue;
            ForEachEndOfGameField(record, [&s](uint32_t& v, int) { v = s.ReadBits(32); });
            // The unsigned word is turned back into a signed index, so 0xFFFFFFFF becomes -1. An
            // index without a character passes a null nemesis.
            StatsOf(i)->ApplyEndOfGameRecord(record, GetCharacter(static_cast<int32_t>(record.nemesis)) != nullptr
                                                         ? StatsOf(static_cast<int32_t>(record.nemesis))
                                                         : nullptr);
        }
        s.FreePackets();
        benchmark::DoNotOptimize(StatsOf(kCharacters - 1)->GetPoints(true));
    }
    DestroyCharacters();
}

BENCHMARK(BM_EndStatisticsMessage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndStatisticsWords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double packed = times.Of("BM_EndStatisticsMessage");
    const double words = times.Of("BM_EndStatisticsWords");
    if (packed > 0 && words > 0)
        std::printf("end-of-game statistics, packed / 32-bit words: %.3f (aim at most 1.3)\n", packed / words);
    // Prepare switched the host role off; it is put back before exit.
    NetSetAmHost(true);
    return 0;
}
