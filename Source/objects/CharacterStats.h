// CharacterStats: one character's statistics (kills, deaths, team kills,
// streaks, accuracy counters, time with weapons, vehicles and unit classes,
// its victims) and its points; and the point table of the 35 action codes.
//
//   SetPointGain(3, 5);                       // code 3 is worth 5 points
//   killer->GetStats()->RecordKill(victim, victimObject);
//   int16_t p = stats->AddPoints(0, nullptr); // code 0 awarded: the points so far
//
// Counters are kept per cell (side slot x 2 + hero flag; team 2 is side slot
// 1, every other team side slot 0) and saturate at their widths. Nothing is
// recorded while recording is off or the mission is over; event-driven
// records and points also stop during the pre-game countdown. Main thread only.
#pragma once

#include <cstdint>

class Character;
class CommandPost;
class EntityClass;
class GameObject;
struct Vector3;

constexpr int32_t kActionCodes = 35;

// The point table (signed 8-bit values; "point_gain" clamps to -128..127).
void SetPointGain(int32_t code, int32_t value);
int32_t GetPointGain(int32_t code);
void ClearPointTable();
bool IsStatsRecordingEnabled();
void SetStatsRecordingEnabled(bool on);
// The statistics-received flag: cleared when the records are made, set once a
// machine has read the end-of-game statistics.
bool IsStatsReceived();
void SetStatsReceived(bool received);

// One record of the end-of-game statistics message, as sent: per cell (side
// slot x 2 + hero flag) and per side slot, the favourites as class name hashes.
struct EndOfGameRecord {
    uint32_t mostKilled = 0, mostKilledCount = 0, nemesis = 0, nemesisCount = 0;
    struct Cell {
        uint32_t kills = 0, teamKills = 0, vehiclesDestroyed = 0, bestMultiKill = 0, lowHealthKills = 0,
                 bestStreak = 0, flagCaptures = 0, shots = 0, hits = 0, enemyHits = 0, deaths = 0;
    } cells[4];
    struct Side {
        uint32_t longestLife = 0, longestNearAnchor = 0, timeAlive = 0, postsCaptured = 0, recoveries = 0,
                 reserved16 = 0, reserved32 = 0;
    } sides[2];
    uint32_t weapon = 0, weaponSeconds = 0, vehicle = 0, vehicleSeconds = 0, unitClass = 0, unitClassSeconds = 0;
    uint32_t points = 0, heroPoints = 0;
};

// Calls field(value, bits) for every field of the record in message order.
template <class Record, class F>
void ForEachEndOfGameField(Record& r, F&& field) {
    field(r.mostKilled, 8);
    field(r.mostKilledCount, 8);
    field(r.nemesis, 8);
    field(r.nemesisCount, 8);
    for (int side = 0; side < 2; ++side) {
        for (int hero = 0; hero < 2; ++hero) {
            auto& c = r.cells[side * 2 + hero];
            field(c.kills, 16);
            field(c.teamKills, 8);
            field(c.vehiclesDestroyed, 8);
            field(c.bestMultiKill, 8);
            field(c.lowHealthKills, 8);
            field(c.bestStreak, 8);
            field(c.flagCaptures, 8);
            field(c.shots, 16);
            field(c.hits, 16);
            field(c.enemyHits, 16);
            field(c.deaths, 8);
        }
        auto& s = r.sides[side];
        field(s.longestLife, 32);
        field(s.longestNearAnchor, 32);
        field(s.timeAlive, 32);
        field(s.postsCaptured, 16);
        field(s.recoveries, 8);
        field(s.reserved16, 16);
        field(s.reserved32, 32);
    }
    field(r.weapon, 32);
    field(r.weaponSeconds, 16);
    field(r.vehicle, 32);
    field(r.vehicleSeconds, 16);
    field(r.unitClass, 32);
    field(r.unitClassSeconds, 16);
    field(r.points, 16);
    field(r.heroPoints, 16);
}

class CharacterStats {
public:
    static constexpr int kCells = 4;
    static constexpr int kWeaponEntries = 10;
    static constexpr int kVehicleEntries = 5;
    static constexpr int kClassEntries = 5;
    static constexpr float kChainSeconds = 4.0f;

    struct TimeEntry {
        const void* cls = nullptr;
        float seconds = 0.0f;
    };

    CharacterStats() = default;
    ~CharacterStats();
    CharacterStats(const CharacterStats&) = delete;
    CharacterStats& operator=(const CharacterStats&) = delete;

    // Victim tables of `count` characters; recording is enabled.
    void Init(int32_t characterIndex, int32_t count);
    void Reset();

    // The award of action `code`: the points (or hero points) so far.
    int32_t AddPoints(int32_t code, const void* argument);
    int32_t GetPoints(bool normal) const { return normal ? points_ : heroPoints_; }
    int32_t GetCurrentPoints() const;
    void SetCurrentPoints(int32_t value);
    int32_t GetLastGain() const { return lastGain_; }
    // Class `classIndex` of the character's team may be chosen: its points to
    // unlock are 0 or reached by the points (not the hero points), and, for a
    // class with points to unlock, fewer members play it than its maximum and
    // a rollgard class still has a free "EntityRollgard" element. `reason`:
    // 0 when members or the pool refuse it, 1 for points or an invalid index.
    bool IsClassUnlocked(int32_t classIndex, int32_t* reason = nullptr) const;
    // A client's numbers from the host's update: kills, team kills and deaths
    // of side slot 0's cell with the current hero flag, posts captured of side 0.
    void SetNetStats(int32_t kills, int32_t teamKills, int32_t deaths, int32_t postsCaptured);

    void RecordKill(Character* victim, GameObject* victimObject);
    // The same at mission time `now` (chains of kills at most 4 s apart).
    void RecordKill(Character* victim, GameObject* victimObject, float now);
    void RecordTeamKill(Character* victim);
    // An enemy vehicle of `type` destroyed: code 12 for type 8; else, with the
    // destroyer's own vehicle type e (0 without one), 5 unless e is 1-3, 9 when
    // type < e, else 6. Counts a destroyed vehicle. Yields the points.
    int32_t RecordVehicleDestroyed(int32_t type);
    // A post captured (or destroyed): code 21 for the longest-present capturer, else 22. Yields the points.
    int32_t RecordPostCapture(const CommandPost* post, bool longest);
    int32_t GetVehiclesDestroyed(int32_t cell) const { return ValidCell(cell) ? vehiclesDestroyed_[cell] : 0; }
    void RecordDeath();
    void RecordShot();
    void RecordHit();
    void RecordEnemyHit();
    void RecordUnitTime(const EntityClass* unitClass, float dt);
    void RecordHealth(float fraction);
    void RecordPosition(const Vector3& position, float dt);
    void RecordWeaponTime(const void* weaponClass, float dt);
    void RecordVehicleTime(const void* vehicleClass, float dt);
    void SetPaused(bool paused) { paused_ = paused; }
    // A flag captured: the cell's flag captures +1, code 28. Yields the points.
    int32_t RecordFlagCapture();

    // Favourites over both side slots (side 0 first, entries in order; the
    // first strictly largest wins): weapon entries hold WeaponClass, vehicle
    // and unit-class entries EntityClass; null and 0 when all are empty.
    const void* GetFavouriteWeapon() const;
    float GetFavouriteWeaponTime() const;
    const void* GetFavouriteVehicle() const;
    float GetFavouriteVehicleTime() const;
    const void* GetFavouriteUnitClass() const;
    float GetFavouriteUnitClassTime() const;
    // Rivals among the characters in use, in the two cells of that hero flag:
    // the one this character killed most, and the one that killed it most.
    int32_t GetMostKilled(bool hero) const;
    int32_t GetMostKilledCount(bool hero) const;
    int32_t GetNemesis(bool hero) const;
    int32_t GetNemesisCount(bool hero) const;
    // Kinds 0-8 (vehicles destroyed, best multi-kill, longest near-anchor
    // time, low-health kills, team kills, best streak, deaths, enemy hits,
    // posts captured) in the cell of that side slot and the current hero flag.
    int32_t GetStatForAward(int32_t kind, int32_t side) const;
    int32_t GetFlagCaptures(int32_t cell) const { return ValidCell(cell) ? flagCaptures_[cell] : 0; }
    int32_t GetPostsCaptured(int32_t side) const { return side == 0 || side == 1 ? postsCaptured_[side] : 0; }
    // Side -1 sums both side slots; hero -1 is the character's current hero flag.
    int32_t GetFlagCaptures(int32_t side, int32_t hero) const;
    int32_t GetPostCaptures(int32_t side) const;
    float GetLongestLife(int32_t side) const { return side == 0 || side == 1 ? lifeTime_[side][1] : 0.0f; }
    float GetLongestNearAnchor(int32_t side) const { return side == 0 || side == 1 ? nearAnchor_[side][1] : 0.0f; }

    // The record as the end-of-game message sends it.
    void GetEndOfGameRecord(EndOfGameRecord& out) const;
    // A received record into this one (the rival counts into the victim
    // counters of cells 0 and 1, the nemesis's through `nemesisStats`; an
    // index outside the characters is dropped); counters saturate.
    void ApplyEndOfGameRecord(const EndOfGameRecord& in, CharacterStats* nemesisStats);

    // Side -1 sums both side slots; hero -1 is the character's current hero flag.
    int32_t GetKills(int32_t side, int32_t hero) const;
    int32_t GetRawKills(int32_t side, int32_t hero) const;
    int32_t GetTeamKills(int32_t side, int32_t hero) const;
    int32_t GetDeaths(int32_t side, int32_t hero) const;
    int32_t GetVictimCount(int32_t cell, int32_t victimIndex) const;
    // The accuracy counters.
    int32_t GetShots(int32_t side, int32_t hero) const;
    int32_t GetHits(int32_t side, int32_t hero) const;
    int32_t GetEnemyHits(int32_t hero) const;
    int32_t GetBestMultiKill(int32_t cell) const { return ValidCell(cell) ? bestMultiKill_[cell] : 0; }
    int32_t GetBestStreak(int32_t cell) const { return ValidCell(cell) ? streaks_[cell].best : 0; }
    uint8_t GetHealthFraction() const { return healthFraction_; }
    int32_t GetRecoveries(int32_t side) const { return side == 0 || side == 1 ? recoveries_[side] : 0; }
    float GetTimeAlive(int32_t side) const { return side == 0 || side == 1 ? timeAlive_[side] : 0.0f; }
    const TimeEntry* GetWeaponTimes(int32_t side) const { return side == 0 || side == 1 ? weaponTime_[side] : nullptr; }
    int32_t GetSideSlot() const;

private:
    static bool ValidCell(int32_t cell) { return cell >= 0 && cell < kCells; }
    // A network host's copy of a human player's kill, death and capture totals in its slot record.
    void UpdateNetTotals() const;
    int32_t Cell() const;
    bool Recording() const;
    bool RecordingEvents() const;
    Character* Owner() const;
    template <class F>
    int32_t Sum(int32_t side, int32_t hero, F&& value) const;
    static void AddTime(TimeEntry* table, int count, const void* cls, float dt);
    template <int N>
    static const TimeEntry* Favourite(const TimeEntry (&table)[2][N]);
    template <class Counter>
    void Rival(bool hero, Counter&& counter, int32_t* best, int32_t* bestCount) const;

    int16_t kills_[kCells] = {};
    uint8_t teamKills_[kCells] = {};
    uint8_t vehiclesDestroyed_[kCells] = {};
    uint8_t flagCaptures_[kCells] = {};
    uint8_t* victims_[kCells] = {};
    int32_t victimCount_ = 0;
    uint8_t bestMultiKill_[kCells] = {};
    float lastKillTime_ = -1000.0f;
    uint8_t multiKill_ = 0;
    uint8_t lowHealthKills_[kCells] = {};
    struct Streak {
        uint8_t current = 0;
        uint8_t best = 0;
    } streaks_[kCells];
    uint16_t shots_[kCells] = {};
    uint16_t hits_[kCells] = {};
    uint16_t enemyHits_[kCells] = {};
    uint8_t deaths_[kCells] = {};
    bool paused_ = false;
    TimeEntry weaponTime_[2][kWeaponEntries];
    TimeEntry vehicleTime_[2][kVehicleEntries];
    TimeEntry classTime_[2][kClassEntries];
    float timeAlive_[2] = {};
    float lifeTime_[2][2] = {};
    float anchor_[3] = {};
    float nearAnchor_[2][2] = {};
    int16_t postsCaptured_[2] = {};
    uint8_t healthFraction_ = 0;
    bool lowHealth_ = false;
    uint8_t recoveries_[2] = {};
    uint8_t characterIndex_ = 0;
    int32_t ownerIndex_ = -1;
    int16_t points_ = 0;
    int16_t heroPoints_ = 0;
    int16_t lastGain_ = 0;
};
