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
    // A flag captured: the cell's count +1 and code 28 (nothing while events are not recorded). Yields the points.
    int32_t RecordFlagCapture();
    int32_t GetFlagCaptures(int32_t cell) const { return ValidCell(cell) ? flagCaptures_[cell] : 0; }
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
    int32_t Cell() const;
    bool Recording() const;
    bool RecordingEvents() const;
    Character* Owner() const;
    template <class F>
    int32_t Sum(int32_t side, int32_t hero, F&& value) const;
    static void AddTime(TimeEntry* table, int count, const void* cls, float dt);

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
