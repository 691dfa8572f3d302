/*
 * Keeps a character's score and match statistics, split by side and by hero state, and turns them
 * into totals, rankings and an end-of-game record. Event calls such as RecordKill choose a counter
 * cell, raise saturating counters there and hand an action code to AddPoints, which takes its
 * value from a point table shared by all characters. Per-frame calls feed the timers, the health
 * state and the anchor position. Init must run before victims can be counted, since it allocates
 * the per-victim tables, and it also switches on the shared recording flag. GetEndOfGameRecord
 * packs the results and ApplyEndOfGameRecord unpacks them into another set of statistics.
 */
#include "Source/objects/CharacterStats.h"

#include <climits>
#include <limits>
#include <cmath>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"
#include "Source/posts/GiveHealth.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

// Indexed by action code and shared by all characters. An entry is a signed byte, so one action is
// worth -128 to 127 points.
int8_t s_pointTable[kActionCodes] = {};
// One flag for all characters: while it is off, the counters and timers stand still, but AddPoints
// does not look at it.
bool s_recording = false;
bool s_received = false;

constexpr float kPostKillRadiusSq = 400.0f;   // 20 units
constexpr float kFlagKillRadiusSq = 100.0f;   // 10 units
constexpr float kAnchorRadius = 10.0f;
constexpr float kLowHealth = 0.1f;
// On the 0 to 255 scale of healthFraction_, so roughly a quarter of full health. kLowHealth above
// is a plain fraction and drives the separate recovery count.
constexpr uint8_t kLowHealthKill = 64;
constexpr uint32_t kRollgardClassType = HashName("EntityRollgardClass");

// Stops at the type's maximum instead of wrapping: a uint8_t counter at 255 stays 255 rather than
// falling back to 0.
template <class T>
void Increment(T& counter) {
    if (counter < std::numeric_limits<T>::max()) ++counter;
}

// Takes 32-bit input so that a sum of two 16-bit values cannot wrap before it is limited: 32760 +
// 20 gives 32767.
int16_t Saturate16(int32_t v) {
    return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v));
}

// Leaves out the square root, so results must be compared with squared radii such as the two
// above.
float DistanceSq(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return D3DXVec3LengthSq(&d);
}

}  // namespace

// Codes outside the table are ignored and values are limited to a signed byte, so a gain of 200 is
// stored as 127.
void SetPointGain(int32_t code, int32_t value) {
    if (code < 0 || code >= kActionCodes) return;
    s_pointTable[code] = static_cast<int8_t>(value > 127 ? 127 : (value < -128 ? -128 : value));
}

// An unknown code is worth 0, which lets AddPoints pass on its code unchecked.
int32_t GetPointGain(int32_t code) { return code >= 0 && code < kActionCodes ? s_pointTable[code] : 0; }

void ClearPointTable() {
    for (int8_t& v : s_pointTable) v = 0;
}

bool IsStatsRecordingEnabled() { return s_recording; }
void SetStatsRecordingEnabled(bool on) { s_recording = on; }
bool IsStatsReceived() { return s_received; }
void SetStatsReceived(bool received) { s_received = received; }

CharacterStats::~CharacterStats() {
    for (uint8_t*& table : victims_) {
        delete[] table;
        table = nullptr;
    }
}

// Can be called again, because the old tables are freed before new ones are made. The trailing ()
// zeroes the new counts. Only the tables, the indices and the flags below are set; the other
// counters keep their values, and clearing them is the job of Reset.
void CharacterStats::Init(int32_t characterIndex, int32_t count) {
    characterIndex_ = static_cast<uint8_t>(characterIndex);
    ownerIndex_ = characterIndex;
    victimCount_ = count > 0 ? count : 0;
    for (uint8_t*& table : victims_) {
        delete[] table;
        table = victimCount_ > 0 ? new (std::nothrow) uint8_t[victimCount_]() : nullptr;
    }
    // If one allocation fails, the count drops to 0. The range checks on victim indices then
    // reject everything, so no table is touched, while those that were allocated stay owned and
    // are freed later.
    if (victims_[0] == nullptr || victims_[1] == nullptr || victims_[2] == nullptr || victims_[3] == nullptr)
        victimCount_ = 0;
    paused_ = false;
    // These two flags are shared, so initialising any one character starts recording for all of
    // them and marks the statistics as not received.
    s_recording = true;
    s_received = false;
}

// Returns the members to their constructed defaults by destroying and rebuilding the object in
// place, while keeping its identity and its victim tables. Reusing the tables avoids an allocation
// that could fail.
void CharacterStats::Reset() {
    uint8_t* tables[kCells];
    for (int i = 0; i < kCells; ++i) tables[i] = victims_[i];
    const int32_t count = victimCount_, owner = ownerIndex_;
    const uint8_t index = characterIndex_;
    // The pointers must be cleared before the destructor runs, or it would free the tables that
    // are put back afterwards.
    for (int i = 0; i < kCells; ++i) victims_[i] = nullptr;
    this->~CharacterStats();
    new (this) CharacterStats();
    for (int i = 0; i < kCells; ++i) {
        victims_[i] = tables[i];
        for (int32_t v = 0; tables[i] != nullptr && v < count; ++v) tables[i][v] = 0;
    }
    victimCount_ = count;
    ownerIndex_ = owner;
    characterIndex_ = index;
}

Character* CharacterStats::Owner() const { return GetCharacter(ownerIndex_); }

// Team 2 uses slot 1. Any other team, or a missing character, falls into slot 0, so the result is
// a valid index in every case.
int32_t CharacterStats::GetSideSlot() const {
    const Character* c = Owner();
    return c != nullptr && c->GetTeamIndex() == 2 ? 1 : 0;
}

// Cells 0 and 1 are slot 0 as non-hero and hero, cells 2 and 3 the same for slot 1. A hero on team
// 2 gives 1 * 2 + 1 = 3. The cell follows the present state, so a character that becomes a hero
// starts counting elsewhere.
int32_t CharacterStats::Cell() const {
    const Character* c = Owner();
    return GetSideSlot() * 2 + (c != nullptr && c->IsHero() ? 1 : 0);
}

bool CharacterStats::Recording() const { return s_recording && !IsMissionOver(); }
// Events are also ignored during the pre-game countdown. The per-frame calls test only
// Recording(), so their timers can run in that phase.
bool CharacterStats::RecordingEvents() const { return Recording() && !IsPreGameCountdownActive(); }

// ---- Points ----

int32_t CharacterStats::AddPoints(int32_t code, const void* argument) {
    // During the countdown nothing changes, lastGain_ included, and the result is 0 rather than
    // the current total.
    if (IsPreGameCountdownActive()) return 0;
    int32_t value = GetPointGain(code);
    lastGain_ = Saturate16(value);
    Character* c = Owner();
    if (SpaceAssault& sa = SpaceAssault::Get(); sa.IsEnabled()) {
        // Code 32's argument names the destroyed object; its score replaces the table's when not 0.
        if (code == 32 && argument != nullptr)
            if (const int32_t score = sa.ScoreForDestroy(*static_cast<const uint32_t*>(argument), c); score != 0)
                value = score;
        // A bot's negative score does not reach the team.
        if (c != nullptr && (c->IsHuman() || value > 0))
            if (Team* t = c->GetTeam()) t->AddPoints(value);
    }
    // A hero's gains go to a separate total and return here, so they do not advance the awards
    // below.
    if (c != nullptr && c->IsHero()) {
        heroPoints_ = Saturate16(heroPoints_ + value);
        return heroPoints_;
    }
    points_ = Saturate16(points_ + value);
    if (c != nullptr) {
        if (CharacterAwards* awards = c->GetAwards())
            for (int32_t a = 0; a < CharacterAwards::kAwards; ++a) awards->AddProgress(a, false, false, 8, false, true, value);
        SK_LOG(LOG_INFORM, "character %d: code %d gains %d, total %d", c->GetIndex(), code, value, points_);
    }
    return points_;
}

// The hero total is shown only while the hero has a unit; a hero without one reads the ordinary
// total. SetCurrentPoints uses the same test, so a value written is the value read back.
int32_t CharacterStats::GetCurrentPoints() const {
    const Character* c = Owner();
    return c != nullptr && c->IsHero() && c->GetUnit() != nullptr ? heroPoints_ : points_;
}

void CharacterStats::SetCurrentPoints(int32_t value) {
    const Character* c = Owner();
    int16_t& bucket = c != nullptr && c->IsHero() && c->GetUnit() != nullptr ? heroPoints_ : points_;
    // Must come before the bucket is overwritten, as it needs the old total: going from 100 to 130
    // records a gain of 30.
    lastGain_ = Saturate16(value - bucket);
    bucket = Saturate16(value);
}

// ---- Events ----

void CharacterStats::RecordKill(Character* victim, GameObject* victimObject) {
    RecordKill(victim, victimObject, GetMissionTime());
}

// Works in a fixed order: heal a hero, look for post and flag awards, raise the counters, give the
// plain kill points only if nothing else was awarded, then update the kill chain. The time is a
// parameter, so the chain can be measured against a clock other than the mission time.
void CharacterStats::RecordKill(Character* victim, GameObject* victimObject, float now) {
    if (!RecordingEvents()) return;
    Character* killer = Owner();
    const int32_t cell = Cell();
    // A hero out of any vehicle is healed by its kills, less as its streak grows.
    if (killer != nullptr && killer->IsHero() && killer->GetVehicle() == nullptr && killer->GetUnit() != nullptr) {
        // The streak is read before this kill is added to it, so kills 1 to 15 heal 150, kills 16
        // to 30 heal 100 and later ones 50.
        const uint8_t streak = streaks_[cell].current;
        GiveHealth(killer->GetUnit()->GetEntity(), streak < 15 ? 150.0f : (streak < 30 ? 100.0f : 50.0f), nullptr,
                   true);
    }
    bool awarded = false;
    // Posts: a kill inside the capture region of a post of the killer's side, or near a post the victim's side
    // does not hold.
    if (victimObject != nullptr && victim != nullptr) {
        const Team* victimTeam = Team::GetByIndex(victim->GetTeamIndex());
        // The loop ends at the first post that awards something, so a kill between two posts is
        // paid once.
        for (int32_t i = 0; i < CommandPost::kMaxPosts && !awarded; ++i) {
            CommandPost* post = CommandPost::Get(i);
            GameObject* host = post != nullptr ? post->GetHost() : nullptr;
            if (host == nullptr) continue;
            // Without a victim team the relation counts as 0. That rules out code 23, which needs
            // a negative relation, but still allows code 24 within the radius.
            const int32_t r = victimTeam != nullptr ? victimTeam->GetRelation(host->GetTeam()) : 0;
            // GetSideSlot() + 1 turns the slot back into a team index, 1 or 2. This test comes
            // first, so a kill that meets both conditions earns code 23.
            if (r < 0 && host->GetTeam() == GetSideSlot() + 1 && post->IsObjectInRegion(victimObject)) {
                AddPoints(23, nullptr);
                awarded = true;
            } else if (r <= 0 && DistanceSq(victimObject->GetPosition(), host->GetPosition()) < kPostKillRadiusSq) {
                AddPoints(24, nullptr);
                awarded = true;
            }
        }
    }
    // Flags: every flag that matches awards its code.
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* flag = FlagItem::Get(i);
        // Does not end the work on this flag: the same kill can earn code 30 here and code 27 or
        // 29 further down.
        if (victim != nullptr && flag->GetLastCarrier() == victim) {
            AddPoints(30, nullptr);
            awarded = true;
        }
        // Skips flags of the victim's own team and flags more than 10 units from the victim. A
        // flag at exactly 10 units still counts.
        if (victimObject == nullptr || victim == nullptr || flag->GetTeam() == victim->GetTeamIndex() ||
            DistanceSq(flag->GetPosition(), victimObject->GetPosition()) > kFlagKillRadiusSq)
            continue;
        Character* carrier = flag->GetCarrier();
        int32_t code = -1;
        if (carrier == nullptr) {
            // Nobody holds the flag, so the victim was killed near a loose flag.
            code = 27;
        } else if (carrier->GetVehicle() == nullptr && carrier->GetUnit() == nullptr) {
            // The recorded carrier has neither a unit nor a vehicle to hold the flag, so it is
            // released first and then treated like a loose one.
            flag->Drop();
            code = 27;
        } else if (flag->GetCarrierObject()->GetEntity() == nullptr) {
            code = 27;
        } else if (killer != nullptr && killer->GetControllable() != nullptr &&
                   killer->GetControllable() != flag->GetCarrierObject()) {
            // The flag is held by someone other than the killer. When the killer carries it, or
            // controls nothing, code stays -1 and this part gives nothing.
            code = 29;
        }
        if (code >= 0) {
            AddPoints(code, nullptr);
            awarded = true;
        }
    }
    Increment(kills_[cell]);
    // The index must be checked against victimCount_, which is 0 after a failed Init. The kill
    // itself is already counted above, even for an unknown victim.
    if (victim != nullptr && victim->GetIndex() >= 0 && victim->GetIndex() < victimCount_ && victims_[cell] != nullptr)
        Increment(victims_[cell][victim->GetIndex()]);
    // Uses the health last stored by RecordHealth: 0.25 becomes 63 and counts, 0.26 becomes 66 and
    // does not.
    if (healthFraction_ < kLowHealthKill) Increment(lowHealthKills_[cell]);
    Increment(streaks_[cell].current);
    if (streaks_[cell].current > streaks_[cell].best) streaks_[cell].best = streaks_[cell].current;
    // The fallback when no post or flag award was given: code 20 for a hero, 1 for another human,
    // and 0 for a bot or an unknown victim.
    if (!awarded) AddPoints(victim != nullptr && victim->IsHero() ? 20 : (victim != nullptr && victim->IsHuman() ? 1 : 0),
                            nullptr);
    // The gap is measured from the previous kill, not from the first of the chain, so a chain
    // lasts as long as each kill follows soon enough. A gap of exactly kChainSeconds still
    // continues it.
    if (now - lastKillTime_ > kChainSeconds) multiKill_ = 0;
    Increment(multiKill_);
    lastKillTime_ = now;
    // The chain is complete for this kill from here on. The call-out below turns its length into
    // chatter 11 + multiKill_ / 4, so 4 kills play 12 and 16 kills play 15.
    if (multiKill_ > bestMultiKill_[cell]) bestMultiKill_[cell] = multiKill_;
    // A human's chains of 4, 8, 12 and 16 kills are called out by its unit.
    if (killer != nullptr && killer->IsHuman() && multiKill_ % 4 == 0 && multiKill_ >= 4 && multiKill_ <= 16)
        if (Controllable* controlled = killer->GetControllable())
            if (GameObject* entity = controlled->GetEntity()) PlayUnitChatter(11 + multiKill_ / 4, entity, nullptr, nullptr);
    UpdateNetTotals();
}

// Chooses the code by comparing the destroyed vehicle's type with that of the vehicle the
// character is in. Type 8 gets code 12 whatever the character uses.
int32_t CharacterStats::RecordVehicleDestroyed(int32_t type) {
    int32_t code = 12;
    if (type != 8) {
        int32_t own = 0;
        const Character* c = Owner();
        if (Controllable* vehicle = c != nullptr ? c->GetVehicle() : nullptr)
            if (const GameObject* entity = vehicle->GetEntity())
                if (const GameObjectClass* cls = entity->GetObjectClass()) own = cls->GetVehicleType();
        // Without a vehicle of type 1 to 3 the code is 5. Otherwise a target of lower type than
        // one's own gives 9 and an equal or higher one gives 6: in a type 2 vehicle, type 1 yields
        // 9 and type 3 yields 6.
        if (own < 1 || own > 3) code = 5;
        else code = type < own ? 9 : 6;
    }
    // Only the counter depends on recording; the points are given either way.
    if (Recording()) Increment(vehiclesDestroyed_[Cell()]);
    return AddPoints(code, nullptr);
}

void CharacterStats::RecordTeamKill(Character* victim) {
    if (!RecordingEvents()) return;
    const int32_t cell = Cell();
    // A team kill is counted in both totals. GetKills relies on this when it subtracts team kills
    // twice, so the two increments must stay together.
    Increment(kills_[cell]);
    Increment(teamKills_[cell]);
    if (victim != nullptr && victim->GetIndex() >= 0 && victim->GetIndex() < victimCount_ && victims_[cell] != nullptr)
        Increment(victims_[cell][victim->GetIndex()]);
    const Character* self = Owner();
    // Killing oneself is reported here as well and has its own code. For other victims, code 31
    // replaces 4 when the victim was carrying a flag.
    if (victim == self) {
        AddPoints(3, nullptr);
    } else {
        AddPoints(victim != nullptr && victim->GetCarriedFlag() != nullptr ? 31 : 4, nullptr);
    }
    UpdateNetTotals();
}

void CharacterStats::RecordDeath() {
    if (!RecordingEvents()) return;
    const int32_t cell = Cell();
    Increment(deaths_[cell]);
    // Ends a low-health phase with the death. Otherwise the full health of the next life would be
    // counted as a recovery.
    lowHealth_ = false;
    streaks_[cell].current = 0;
    // Entry 0 is the life in progress and entry 1 the longest so far, which is kept, as is the
    // best streak.
    lifeTime_[GetSideSlot()][0] = 0.0f;
    UpdateNetTotals();
}

void CharacterStats::RecordShot() {
    if (RecordingEvents()) Increment(shots_[Cell()]);
}
void CharacterStats::RecordHit() {
    if (RecordingEvents()) Increment(hits_[Cell()]);
}
void CharacterStats::RecordEnemyHit() {
    if (RecordingEvents()) Increment(enemyHits_[Cell()]);
}

// ---- Per frame ----

void CharacterStats::AddTime(TimeEntry* table, int count, const void* cls, float dt) {
    // Finds the entry for cls in three steps: an entry that already has it, then a free one, then
    // the one with the least time. The order keeps a class from taking up two entries.
    if (cls == nullptr) return;
    TimeEntry* slot = nullptr;
    for (int i = 0; i < count && slot == nullptr; ++i)
        if (table[i].cls == cls) slot = &table[i];
    for (int i = 0; i < count && slot == nullptr; ++i)
        if (table[i].cls == nullptr) slot = &table[i];
    // The table is full of other classes, so the one with the least time is dropped and its time
    // is lost. With 30, 5 and 12 seconds stored, the entry with 5 is reused and starts again from
    // 0.
    if (slot == nullptr) {
        slot = &table[0];
        for (int i = 1; i < count; ++i)
            if (table[i].seconds < slot->seconds) slot = &table[i];
        slot->cls = cls;
        slot->seconds = 0.0f;
    }
    slot->cls = cls;
    slot->seconds += dt;
}

void CharacterStats::RecordUnitTime(const EntityClass* unitClass, float dt) {
    if (!Recording() || paused_) return;
    const int32_t side = GetSideSlot();
    timeAlive_[side] += dt;
    lifeTime_[side][0] += dt;
    // The longest life is raised while the life is still going on, so it is right even if the
    // match ends without a death.
    if (lifeTime_[side][0] > lifeTime_[side][1]) lifeTime_[side][1] = lifeTime_[side][0];
    AddTime(classTime_[side], kClassEntries, unitClass, dt);
}

void CharacterStats::RecordHealth(float fraction) {
    if (!Recording() || paused_) return;
    // This must precede the limiting below, because a NaN fails both comparisons there and would
    // reach the integer conversion.
    if (!(fraction == fraction)) fraction = 1.0f;   // NaN: full health
    const float f = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    healthFraction_ = static_cast<uint8_t>(f * 255.0f);
    // Uses two thresholds so that health wavering around a tenth is not counted repeatedly. Going
    // 0.05, 0.5, 1.0 gives one recovery, counted only when full health is reached.
    if (!lowHealth_ && f < kLowHealth) {
        lowHealth_ = true;
    } else if (lowHealth_ && f >= 1.0f) {
        lowHealth_ = false;
        Increment(recoveries_[GetSideSlot()]);
    }
}

void CharacterStats::RecordPosition(const Vector3& position, float dt) {
    if (!Recording() || paused_) return;
    const int32_t side = GetSideSlot();
    const Vector3 anchor(anchor_[0], anchor_[1], anchor_[2]);
    // Leaving the 10-unit circle moves the anchor to the present position and restarts the stay;
    // the time of that step is not counted. Entry 0 is the current stay and entry 1 the longest.
    if (DistanceSq(position, anchor) > kAnchorRadius * kAnchorRadius) {
        anchor_[0] = position.x;
        anchor_[1] = position.y;
        anchor_[2] = position.z;
        nearAnchor_[side][0] = 0.0f;
        return;
    }
    nearAnchor_[side][0] += dt;
    if (nearAnchor_[side][0] > nearAnchor_[side][1]) nearAnchor_[side][1] = nearAnchor_[side][0];
}

// The pointer must be that of a WeaponClass, because GetEndOfGameRecord casts it back to that
// type.
void CharacterStats::RecordWeaponTime(const void* weaponClass, float dt) {
    if (Recording() && !paused_) AddTime(weaponTime_[GetSideSlot()], kWeaponEntries, weaponClass, dt);
}

// The pointer must be that of an EntityClass: the type is lost in the table, and EntityClassHash
// casts it back unchecked.
void CharacterStats::RecordVehicleTime(const void* vehicleClass, float dt) {
    if (Recording() && !paused_) AddTime(vehicleTime_[GetSideSlot()], kVehicleEntries, vehicleClass, dt);
}

// ---- Queries ----

template <class F>
int32_t CharacterStats::Sum(int32_t side, int32_t hero, F&& value) const {
    // A negative side adds both slots. A negative hero means the character's present state, not
    // both states, so hero and non-hero counts are never added together. Side -1 with hero 1 adds
    // cells 1 and 3; side 1 with hero 0 reads cell 2.
    const Character* c = Owner();
    const int32_t h = hero < 0 ? (c != nullptr && c->IsHero() ? 1 : 0) : (hero > 0 ? 1 : 0);
    int32_t total = 0;
    for (int32_t s = 0; s < 2; ++s)
        if (side < 0 || side == s) total += value(s * 2 + h);
    return total;
}

int32_t CharacterStats::GetKills(int32_t side, int32_t hero) const {
    // Team kills are part of kills_, so one subtraction removes them and the second makes them a
    // penalty. Ten kills of which two were team kills give 10 - 4 = 6. The result can be negative.
    return Sum(side, hero, [this](int32_t c) { return kills_[c] - 2 * teamKills_[c]; });
}
int32_t CharacterStats::GetRawKills(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(kills_[c]); });
}
int32_t CharacterStats::GetTeamKills(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(teamKills_[c]); });
}
int32_t CharacterStats::GetFlagCaptures(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(flagCaptures_[c]); });
}
int32_t CharacterStats::GetPostCaptures(int32_t side) const {
    int32_t total = 0;
    // Post captures are kept per side only, so there is no hero choice here.
    for (int32_t s = 0; s < 2; ++s)
        if (side < 0 || side == s) total += postsCaptured_[s];
    return total;
}
int32_t CharacterStats::GetDeaths(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(deaths_[c]); });
}
int32_t CharacterStats::GetShots(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(shots_[c]); });
}
int32_t CharacterStats::GetHits(int32_t side, int32_t hero) const {
    return Sum(side, hero, [this](int32_t c) { return static_cast<int32_t>(hits_[c]); });
}
int32_t CharacterStats::GetEnemyHits(int32_t hero) const {
    return Sum(-1, hero, [this](int32_t c) { return static_cast<int32_t>(enemyHits_[c]); });
}
int32_t CharacterStats::GetVictimCount(int32_t cell, int32_t victimIndex) const {
    // Returns 0 for anything out of range, which lets Rival and KillsOf query without checks of
    // their own.
    if (!ValidCell(cell) || victimIndex < 0 || victimIndex >= victimCount_ || victims_[cell] == nullptr) return 0;
    return victims_[cell][victimIndex];
}

// ---- Favourites, rivals and awards ----

int32_t CharacterStats::RecordPostCapture(const CommandPost*, bool principal) {
    if (RecordingEvents()) {
        int16_t& posts = postsCaptured_[GetSideSlot()];
        if (posts < INT16_MAX) ++posts;
    }
    const int32_t points = AddPoints(principal ? 21 : 22, nullptr);
    UpdateNetTotals();
    return points;
}

void CharacterStats::SetNetStats(int32_t kills, int32_t teamKills, int32_t deaths, int32_t postsCaptured) {
    const Character* c = Owner();
    // The totals arrive without a side and are put in slot 0, where queries over both sides find
    // them. Only the cell for the present hero state is written.
    const int32_t cell = c != nullptr && c->IsHero() ? 1 : 0;   // side slot 0
    auto byte = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    kills_[cell] = Saturate16(kills);
    teamKills_[cell] = byte(teamKills);
    deaths_[cell] = byte(deaths);
    postsCaptured_[0] = Saturate16(postsCaptured);
}

void CharacterStats::UpdateNetTotals() const {
    // Only the host of a network game publishes totals, and only for human players, since the
    // figures go out by player index.
    if (!IsNetworkGame() || !GetAmHost() || IsMultiplayerClient()) return;
    const Character* c = Owner();
    if (c == nullptr || !c->IsHuman()) return;
    const int32_t slot = c->GetPlayerIndex();
    // Net of team kills, and limited to the cells of the present hero state.
    NetPeerSetKills(slot, GetKills(-1, -1));
    NetPeerSetDeaths(slot, GetDeaths(-1, -1));
    NetPeerSetCaptures(slot, GetPostCaptures(-1));
}

// A class needs enough points and, unless it is free, room under the team's limit for it. The
// reason is 1 when the class is missing or the points fall short. A class refused for another
// cause reports 0, so callers must go by the return value.
bool CharacterStats::IsClassUnlocked(int32_t classIndex, int32_t* reason) const {
    int32_t why = 1;
    bool unlocked = false;
    const Character* c = Owner();
    const Team* team = c != nullptr ? c->GetTeam() : nullptr;
    const EntityClass* cls = team != nullptr ? team->GetClass(classIndex) : nullptr;
    if (cls != nullptr) {
        const GameObjectClass* objectClass =
            cls->IsKindOf(GameObjectClass::kTypeId) ? static_cast<const GameObjectClass*>(cls) : nullptr;
        const int32_t needed = objectClass != nullptr ? objectClass->pointsToUnlock : 0;
        // Compares the ordinary total; hero points do not unlock classes.
        if (needed == 0 || points_ >= needed) {
            why = 0;
            unlocked = needed == 0 || team->CountClassMembers(classIndex) < team->GetClassMaximum(classIndex);
            if (unlocked && cls->IsKindOf(kRollgardClassType)) {
                // Such a class also needs its memory pool to exist and not be full, so it can be
                // refused even when it costs nothing.
                const MemoryPool* pool = MemoryPool::Find("EntityRollgard");
                unlocked = pool != nullptr && !pool->IsFull() && (pool->HoldsMemory() || pool->GetCapacity() > 0);
            }
        }
    }
    if (reason != nullptr) *reason = unlocked ? 0 : why;
    return unlocked;
}

int32_t CharacterStats::RecordFlagCapture() {
    if (RecordingEvents()) Increment(flagCaptures_[Cell()]);
    return AddPoints(28, nullptr);
}

template <int N>
const CharacterStats::TimeEntry* CharacterStats::Favourite(const TimeEntry (&table)[2][N]) {
    // Starting from 0 seconds means an entry without time is never chosen, and ties keep the
    // earlier one. The sides are not added up: 40 seconds on one side and 30 on the other count as
    // 40. The result points into the table itself.
    const TimeEntry* best = nullptr;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < N; ++i)
            if (table[side][i].cls != nullptr && table[side][i].seconds > (best != nullptr ? best->seconds : 0.0f))
                best = &table[side][i];
    return best;
}

const void* CharacterStats::GetFavouriteWeapon() const {
    const TimeEntry* e = Favourite(weaponTime_);
    return e != nullptr ? e->cls : nullptr;
}
float CharacterStats::GetFavouriteWeaponTime() const {
    const TimeEntry* e = Favourite(weaponTime_);
    return e != nullptr ? e->seconds : 0.0f;
}
const void* CharacterStats::GetFavouriteVehicle() const {
    const TimeEntry* e = Favourite(vehicleTime_);
    return e != nullptr ? e->cls : nullptr;
}
float CharacterStats::GetFavouriteVehicleTime() const {
    const TimeEntry* e = Favourite(vehicleTime_);
    return e != nullptr ? e->seconds : 0.0f;
}
const void* CharacterStats::GetFavouriteUnitClass() const {
    const TimeEntry* e = Favourite(classTime_);
    return e != nullptr ? e->cls : nullptr;
}
float CharacterStats::GetFavouriteUnitClassTime() const {
    const TimeEntry* e = Favourite(classTime_);
    return e != nullptr ? e->seconds : 0.0f;
}

// Side slot 0, then 1, characters in index order: a higher count replaces the
// best; an equal one too, except in the pass whose side-slot number is this
// character's team index.
template <class Counter>
void CharacterStats::Rival(bool hero, Counter&& counter, int32_t* best, int32_t* bestCount) const {
    const Character* self = Owner();
    const int32_t team = self != nullptr ? self->GetTeamIndex() : -1;
    int32_t count = Character::GetCount();
    // Keeps the index within the victim tables, which may be smaller than the present number of
    // characters, or empty.
    if (count > victimCount_) count = victimCount_;
    *best = 0;
    *bestCount = 0;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t cell = side * 2 + (hero ? 1 : 0);
        for (int32_t j = 0; j < count; ++j) {
            const int32_t n = counter(cell, j);
            // For a character of team 1, counts 3, 5, 5 in the first pass select index 2, and
            // another 5 in the second pass does not replace it. Zeros tie as well, so the index
            // means something only when the count is above 0.
            if (n > *bestCount || (n == *bestCount && side != team)) {
                *best = j;
                *bestCount = n;
            }
        }
    }
}

// Reads this character's own tables, while GetNemesis below reads the tables of the others at this
// character's index.
int32_t CharacterStats::GetMostKilled(bool hero) const {
    int32_t best, n;
    Rival(hero, [this](int32_t cell, int32_t j) { return GetVictimCount(cell, j); }, &best, &n);
    return best;
}
int32_t CharacterStats::GetMostKilledCount(bool hero) const {
    int32_t best, n;
    Rival(hero, [this](int32_t cell, int32_t j) { return GetVictimCount(cell, j); }, &best, &n);
    return n;
}

namespace {
// A character that is missing or has no statistics counts as 0 kills, so gaps in the list do not
// stop a search.
int32_t KillsOf(int32_t killer, int32_t cell, int32_t victim) {
    const Character* c = GetCharacter(killer);
    const CharacterStats* s = c != nullptr ? c->GetStats() : nullptr;
    return s != nullptr ? s->GetVictimCount(cell, victim) : 0;
}
}  // namespace

// Here hero selects the cells the killers were in when they struck, not the state of this
// character.
int32_t CharacterStats::GetNemesis(bool hero) const {
    int32_t best, n;
    Rival(hero, [this](int32_t cell, int32_t j) { return KillsOf(j, cell, ownerIndex_); }, &best, &n);
    return best;
}
int32_t CharacterStats::GetNemesisCount(bool hero) const {
    int32_t best, n;
    Rival(hero, [this](int32_t cell, int32_t j) { return KillsOf(j, cell, ownerIndex_); }, &best, &n);
    return n;
}

int32_t CharacterStats::GetStatForAward(int32_t kind, int32_t side) const {
    // Both values index arrays directly below, so -1 for both sides is not accepted here as it is
    // in the totals.
    if (side != 0 && side != 1) return 0;
    const Character* c = Owner();
    const int32_t cell = side * 2 + (c != nullptr && c->IsHero() ? 1 : 0);
    switch (kind) {
    case 0: return vehiclesDestroyed_[cell];
    case 1: return bestMultiKill_[cell];
    // The longest stay near one anchor, in whole seconds. Like kind 8 it is kept per side, without
    // a hero split.
    case 2: return static_cast<int32_t>(nearAnchor_[side][1]);
    case 3: return lowHealthKills_[cell];
    case 4: return teamKills_[cell];
    case 5: return streaks_[cell].best;
    case 6: return deaths_[cell];
    case 7: return enemyHits_[cell];
    case 8: return postsCaptured_[side];
    default: return 0;
    }
}

// ---- The end-of-game record ----

namespace {

// Whole seconds, toward zero, within the field.
uint32_t Seconds(float t, uint32_t most) {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0.0f)) return 0;
    // The limit is tested before the cast because converting a float that does not fit is
    // undefined. UINT32_MAX becomes 4294967296 as a float, and any smaller float fits the integer.
    return t >= static_cast<float>(most) ? most : static_cast<uint32_t>(t);
}

template <class T>
T Clamp(uint32_t v) {
    // The input is unsigned, so only the upper end needs a check: 300 becomes 255 for a uint8_t.
    return v > static_cast<uint32_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                      : static_cast<T>(v);
}

uint32_t EntityClassHash(const void* cls) {
    return cls != nullptr ? static_cast<const EntityClass*>(cls)->GetTypeNameHash() : 0;
}

}  // namespace

void CharacterStats::GetEndOfGameRecord(EndOfGameRecord& r) const {
    r = EndOfGameRecord();
    // Compares the hero and non-hero tables and takes the index and count from the same one, so
    // they belong together. A tie goes to the hero table.
    const bool killedHero = GetMostKilledCount(true) >= GetMostKilledCount(false);
    r.mostKilled = static_cast<uint8_t>(GetMostKilled(killedHero));
    r.mostKilledCount = static_cast<uint8_t>(GetMostKilledCount(killedHero));
    const bool nemesisHero = GetNemesisCount(true) >= GetNemesisCount(false);
    r.nemesis = static_cast<uint8_t>(GetNemesis(nemesisHero));
    r.nemesisCount = static_cast<uint8_t>(GetNemesisCount(nemesisHero));
    for (int i = 0; i < kCells; ++i) {
        EndOfGameRecord::Cell& c = r.cells[i];
        c.kills = static_cast<uint16_t>(kills_[i]);
        c.teamKills = teamKills_[i];
        c.vehiclesDestroyed = vehiclesDestroyed_[i];
        c.bestMultiKill = bestMultiKill_[i];
        c.lowHealthKills = lowHealthKills_[i];
        c.bestStreak = streaks_[i].best;
        c.flagCaptures = flagCaptures_[i];
        c.shots = shots_[i];
        c.hits = hits_[i];
        c.enemyHits = enemyHits_[i];
        c.deaths = deaths_[i];
    }
    for (int side = 0; side < 2; ++side) {
        EndOfGameRecord::Side& s = r.sides[side];
        s.longestLife = Seconds(lifeTime_[side][1], UINT32_MAX);
        s.longestNearAnchor = Seconds(nearAnchor_[side][1], UINT32_MAX);
        s.timeAlive = Seconds(timeAlive_[side], UINT32_MAX);
        s.postsCaptured = static_cast<uint16_t>(postsCaptured_[side]);
        s.recoveries = recoveries_[side];
    }
    const TimeEntry* weapon = Favourite(weaponTime_);
    const TimeEntry* vehicle = Favourite(vehicleTime_);
    const TimeEntry* unit = Favourite(classTime_);
    if (weapon != nullptr) {
        // The record holds name hashes instead of pointers, so the receiver can look the class up
        // among its own. Times are limited to 65535 seconds.
        r.weapon = GetWeaponClassNameHash(static_cast<const WeaponClass*>(weapon->cls));
        r.weaponSeconds = Seconds(weapon->seconds, UINT16_MAX);
    }
    if (vehicle != nullptr) {
        r.vehicle = EntityClassHash(vehicle->cls);
        r.vehicleSeconds = Seconds(vehicle->seconds, UINT16_MAX);
    }
    if (unit != nullptr) {
        r.unitClass = EntityClassHash(unit->cls);
        r.unitClassSeconds = Seconds(unit->seconds, UINT16_MAX);
    }
    // Negative totals keep their bits in the unsigned field: -5 becomes 65531, and
    // ApplyEndOfGameRecord turns it back into -5.
    r.points = static_cast<uint16_t>(points_);
    r.heroPoints = static_cast<uint16_t>(heroPoints_);
}

// Overwrites the statistics with those of the record, limiting each counter to its field. The
// caller must pass the statistics of the character named by r.nemesis, or null, as that index is
// not compared here.
void CharacterStats::ApplyEndOfGameRecord(const EndOfGameRecord& r, CharacterStats* nemesisStats) {
    const uint8_t killed = Clamp<uint8_t>(r.mostKilledCount);
    const int32_t characters = Character::GetCount() < victimCount_ ? Character::GetCount() : victimCount_;
    // The index comes from the record and must be checked before it is used in a table. Cells 0
    // and 1 both receive the count, so GetMostKilled finds it with either hero setting.
    if (r.mostKilled < static_cast<uint32_t>(characters))
        for (int i = 0; i < 2; ++i)
            if (victims_[i] != nullptr) victims_[i][r.mostKilled] = killed;
    // The nemesis count belongs in the other character's tables, under this character's index,
    // because that is where GetNemesis looks.
    if (nemesisStats != nullptr && ownerIndex_ >= 0 && ownerIndex_ < nemesisStats->victimCount_)
        for (int i = 0; i < 2; ++i)
            if (nemesisStats->victims_[i] != nullptr)
                nemesisStats->victims_[i][ownerIndex_] = Clamp<uint8_t>(r.nemesisCount);
    for (int i = 0; i < kCells; ++i) {
        const EndOfGameRecord::Cell& c = r.cells[i];
        kills_[i] = Clamp<int16_t>(c.kills);
        teamKills_[i] = Clamp<uint8_t>(c.teamKills);
        vehiclesDestroyed_[i] = Clamp<uint8_t>(c.vehiclesDestroyed);
        bestMultiKill_[i] = Clamp<uint8_t>(c.bestMultiKill);
        lowHealthKills_[i] = Clamp<uint8_t>(c.lowHealthKills);
        streaks_[i].best = Clamp<uint8_t>(c.bestStreak);
        // The record carries only the best streak, so the running one starts again from 0, like
        // the current life and stay below.
        streaks_[i].current = 0;
        flagCaptures_[i] = Clamp<uint8_t>(c.flagCaptures);
        shots_[i] = Clamp<uint16_t>(c.shots);
        hits_[i] = Clamp<uint16_t>(c.hits);
        enemyHits_[i] = Clamp<uint16_t>(c.enemyHits);
        deaths_[i] = Clamp<uint8_t>(c.deaths);
    }
    for (int side = 0; side < 2; ++side) {
        const EndOfGameRecord::Side& s = r.sides[side];
        lifeTime_[side][1] = static_cast<float>(s.longestLife);
        lifeTime_[side][0] = 0.0f;
        nearAnchor_[side][1] = static_cast<float>(s.longestNearAnchor);
        nearAnchor_[side][0] = 0.0f;
        timeAlive_[side] = static_cast<float>(s.timeAlive);
        postsCaptured_[side] = Clamp<int16_t>(s.postsCaptured);
        recoveries_[side] = Clamp<uint8_t>(s.recoveries);
    }
    // Only the favourites are sent: entry 0 of side 0 of each table.
    weaponTime_[0][0].cls = r.weapon != 0 ? FindWeaponClass(r.weapon) : nullptr;
    // A hash that matches no class here leaves a null entry with 0 seconds, which Favourite passes
    // over. It picks the longest time of the whole table, so the received entry wins only if no
    // other entry holds more.
    weaponTime_[0][0].seconds = weaponTime_[0][0].cls != nullptr ? static_cast<float>(r.weaponSeconds) : 0.0f;
    vehicleTime_[0][0].cls = r.vehicle != 0 ? FindEntityClass(r.vehicle) : nullptr;
    vehicleTime_[0][0].seconds = vehicleTime_[0][0].cls != nullptr ? static_cast<float>(r.vehicleSeconds) : 0.0f;
    classTime_[0][0].cls = r.unitClass != 0 ? FindEntityClass(r.unitClass) : nullptr;
    classTime_[0][0].seconds = classTime_[0][0].cls != nullptr ? static_cast<float>(r.unitClassSeconds) : 0.0f;
    points_ = static_cast<int16_t>(static_cast<uint16_t>(r.points));
    heroPoints_ = static_cast<int16_t>(static_cast<uint16_t>(r.heroPoints));
}
