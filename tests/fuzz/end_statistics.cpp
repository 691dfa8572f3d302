// Fuzz target: ReadEndOfGameStatistics on a machine that keeps the records.
// The first byte gives the characters in use (0 to 96), the rest are the
// message's bits; afterwards every record's rival searches and favourites are
// asked for.
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/EndOfGameStatisticsMessage.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "base/MemHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (SetupLevelHeaps(false), NetResetTransport(false), true);
    (void)prepared;
    if (size < 1 || size > 16384) return 0;
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    CreateCharacters(96);
    const int count = data[0] % 97;
    for (int i = 0; i < count; ++i) Character::TakeFreeRecord();
    BitStream stream;
    stream.BeginWrite();
    stream.WriteBytes(data + 1, static_cast<int>(size - 1));
    stream.EndWrite();
    stream.BeginRead();
    ReadEndOfGameStatistics(stream);
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const CharacterStats* s = GetCharacter(i)->GetStats();
        if (s == nullptr) continue;
        for (bool hero : {false, true}) {
            const int32_t killed = s->GetMostKilled(hero), nemesis = s->GetNemesis(hero);
            if (killed < 0 || killed >= count || nemesis < 0 || nemesis >= count) __builtin_trap();
            sum += s->GetMostKilledCount(hero) + s->GetNemesisCount(hero);
        }
        sum += s->GetKills(-1, -1) + static_cast<int32_t>(s->GetFavouriteUnitClassTime());
    }
    // The replicated award bits of each character: 16 bits read, nine kept.
    for (int i = 0; i < count && !stream.ReadPastEnd(); ++i) {
        CharacterAwards* a = GetCharacter(i)->GetAwards();
        if (a == nullptr) continue;
        a->ReadActive(static_cast<uint16_t>(stream.ReadBits(16)));
        if ((a->GetActiveMask() & ~0x1FFu) != 0) __builtin_trap();
        a->UpdateActive();
    }
    (void)sum;
    stream.FreePackets();
    DestroyCharacters();
    NetSetAmHost(true);
    return 0;
}
