/*
 * Keeps the table of player records and puts them back to their starting state at two moments: a
 * level load and a player's departure. Both paths give up the two object tables and can reach the
 * identity reset, which a load skips when it is a mission load. A departure touches far less:
 * counters, a pending spawn and kick state stay as they are until the next load reset.
 */
#include "Source/net/NetPlayer.h"

#include <cstdint>
#include <cstring>

#include "Source/net/NetPlayerTable.h"

// The table is declared with a literal 64, so this stops the build if the slot constant ever
// drifts from it.
static_assert(sizeof NetPlayer::table_ / sizeof NetPlayer::table_[0] == kNetPlayerSlots);

NetPlayer NetPlayer::table_[64];

namespace {

NetPlayer s_scratch;

// The slot of a record of the table; 0 for the scratch record.
int SlotOf(const NetPlayer* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto begin = reinterpret_cast<uintptr_t>(&NetPlayer::table_[0]);
    // Addresses are compared as integers because relational operators on pointers into different
    // objects give no dependable answer, and the scratch record lies outside the table.
    if (at < begin || at >= begin + sizeof NetPlayer::table_) return 0;
    return static_cast<int>((at - begin) / sizeof(NetPlayer));
}

}  // namespace

NetPlayer& NetPlayer::Scratch() {
    // The single shared record is wiped on every call, so a reference kept from an earlier call
    // loses its values too.
    s_scratch = NetPlayer{};
    return s_scratch;
}

NetPlayer::NetPlayer() = default;

void NetPlayer::ResetForLoad(bool missionLoad) {
    // The tables go back to the free list (they outlive the level's heaps).
    NetFreeObjectTable(currentObjects_);
    NetFreeObjectTable(previousObjects_);
    currentObjects_ = nullptr;
    previousObjects_ = nullptr;
    tableAckMode_ = 0;
    tableAckTick_ = -1;
    eventBatch_[0] = 0;
    eventBatch_[1] = 0;
    eventBatch_[2] = 1;
    eventBatch_[3] = -1;
    lastObjectWriteTick_ = 0;
    nextUpdateTick_ = 0;
    hostTickHeard_ = 0;
    lastControlTick_ = 0;
    linkFigureCursor_ = 0;
    spawnTick_ = 0;
    fireCursor_ = 0;
    lagIndex_ = 0;
    std::memset(lagSamples_, 0, sizeof lagSamples_);
    std::memset(lagClientTicks_, 0, sizeof lagClientTicks_);
    lagOffset_ = 0.0f;
    lagDeviation_ = 2.0f;
    updateCount_ = 0;
    missedControls_ = 0;
    lostCount_ = 0;
    sentCount_ = 0;
    hadHeroTurn_ = 0;
    leaving_ = 0;
    spectateOwnTeam_ = 0;
    teamOrder_ = -1;
    spectatedSlot_ = -1;
    std::memset(starvation_, 0, sizeof starvation_);
    flag_ = 1;
    words_[0] = words_[1] = 0;
    floats_[0] = floats_[1] = 0.0f;
    interval_ = 0.25f;
    value_ = 0.0f;
    value2_ = 0;
    bytes_[0] = bytes_[1] = 0;
    words2_[0] = words2_[1] = 0;
    nextHeartbeat_ = 0.0f;
    waitState_ = 0;
    lastResetTick_ = 0;
    chatWord_ = 0;
    vectorObject_ = {0.0f, 0.0f, 0.0f};
    direction_ = {1.0f, 0.0f, 0.0f};
    spectatePending_ = false;
    updateWindow_ = 1;
    echoTick_[0] = echoTick_[1] = 0;
    echoTime_[0] = echoTime_[1] = 0.0f;
    rttAverage_ = 0.0f;
    rttDeviation_ = 0.0f;
    inFlight_ = 0;
    spawnCounter_ = 0;
    suicideCounter_ = 0;
    chosenTeam_ = 0;
    teamAssigned_ = false;
    spawnPending_ = false;
    chosenClass_ = 0;
    chosenPost_ = -1;
    kickPending_ = false;
    kickTime_ = -1.0f;
    viewPreference_ = 0;
    awaitingSpawn_ = false;
    readyToSpawn_ = false;
    // The slot is worked out from the address because the reset needs its parity. onlineId_
    // survives either kind of load.
    if (!missionLoad) ResetShellFields(SlotOf(this));
}

void NetPlayer::ResetShellFields(int slot) {
    std::memset(name_, 0, sizeof name_);
    std::memset(previousName_, 0, sizeof previousName_);
    assignedEndpoint_ = -1;
    endpointChoice_ = 0;
    sessionBytes_[0] = sessionBytes_[1] = 0;
    partnerSlot_ = -1;
    primarySlot_ = -1;
    // Without the forcing flag, slot parity picks the side: slot 6 gives 0, slot 7 gives 1.
    onTeam1_ = GetForceHumansOntoTeam1Flag() ? 1 : static_cast<uint8_t>(slot & 1);
    statusWord_ = 0;
    joinTick_ = 0;
    peerStatusWord_ = 0;
    inGame_ = 0;
}

void NetPlayer::Clear(int slot) {
    if (currentObjects_ != nullptr) NetFreeObjectTable(currentObjects_);
    if (previousObjects_ != nullptr) NetFreeObjectTable(previousObjects_);
    currentObjects_ = previousObjects_ = nullptr;
    onlineId_ = 0;
    // The name has to be copied out first, since ResetShellFields zeroes both name_ and
    // previousName_.
    char previous[sizeof name_];
    std::memcpy(previous, name_, sizeof previous);
    ResetShellFields(slot);
    std::memcpy(previousName_, previous, sizeof previousName_);
    std::memset(name_, 0, sizeof name_);
}
