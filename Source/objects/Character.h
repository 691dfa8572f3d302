// Character: one participant slot of a mission (a player or a bot), the
// lasting record behind the units, vehicles and remote-controlled objects it
// controls one life after another. Its task (one per character, group 1)
// waits for spawn waves, spawns its unit at its spawn post, and handles the
// unit's death.
//
//   CreateCharacters(96);                      // the array (end of loading)
//   Character* c = team->AddMember(u"Tamsin Harrow", -1);   // a bot of the team
//   c->Begin();                                // after the team set-up: its task runs
//   Controllable* now = c->GetControllable();  // remote-controlled, else vehicle, else unit
//   DestroyCharacters();                       // mission end
//
// Records are used in index order; record i of a network game is player
// slot i's. The array and the statistics records live in the "Application"
// heap (they outlive no mission, but never a level's heaps). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
struct DamageOwner;
class CharacterAwards;
class CharacterStats;
class CommandPost;
class Controllable;
class EntityClass;
class GameObject;
class PlayerProfile;
class Team;

class Character : public Thread {
public:
    static constexpr int32_t kNameLength = 64;
    static constexpr int32_t kMaxCharacters = 600;
    static constexpr int32_t kMaxDisguiseWitnesses = 5;
    static constexpr int kPriority = 0;
    static constexpr int kGroup = 1;
    static constexpr float kIndicatorSeconds = 0.5f;
    static constexpr float kRespawnAfterDeath = 4.0f;
    static constexpr float kRespawnAfterRemoval = 0.0001f;
    static constexpr float kBotLimitWait = 5.0f;
    static constexpr float kOutOfBoundsSeconds = 6.5f;
    static constexpr float kShortOutOfBoundsSeconds = 2.1666667f;

    Character();
    ~Character() override;

    // The record at `index` of the array (0 .. capacity - 1, used or not);
    // null outside. Tests and the network slots address records this way.
    static Character* Get(int32_t index);
    // Destroys the array and makes one of 64 records (a fresh start for tests and tools).
    static void ResetAll();
    // The next free record (records are used in index order); null when all are used.
    static Character* TakeFreeRecord();
    static int32_t GetCount();
    static int32_t GetCapacity();
    // GetCharacter when the record's player index equals `index`. Inline: the
    // displays look their view's character up every frame.
    static Character* GetActive(int32_t index) {
        const Table& t = *current_;
        return index >= 0 && index < t.count && t.records[index].playerIndex == index ? &t.records[index] : nullptr;
    }

    // The array in use (the host's, or a network client's own view); read
    // only through the calls above and below.
    struct Table {
        Character* records = nullptr;
        CharacterStats* stats = nullptr;
        int32_t capacity = 0;
        int32_t count = 0;
    };
    static Table* current_;
    // Every character that holds `gone` as its unit, vehicle or remote-controlled object lets it go; a vehicle
    // seat or remote object of a character that `gone` occupies is empty again and the character leaves it, and
    // a character whose unit went holds neither (a network client's replica is deleted without the seat changes
    // its host makes).
    static void ForgetControllable(const Controllable* gone);

    // Thread part (spawning and death).
    bool Run(float timeStep) override;
    virtual void Begin();
    virtual void WriteState(BitStream& stream) const;
    virtual void ReadState(BitStream& stream);

    // Set-up by the team: team, name (at most 64 characters) and player index (-1 for a bot).
    void Setup(int32_t teamIndex, const char16_t* name, int32_t player);
    void SetName(const char16_t* name);
    const char16_t* GetName() const { return displayName_; }
    const char16_t* GetBaseName() const { return baseName_; }
    int32_t GetIndex() const { return index_; }
    int32_t GetPlayerIndex() const { return playerIndex; }
    int32_t GetTeamIndex() const { return team; }
    Team* GetTeam() const;
    bool IsHuman() const { return playerIndex >= 0; }
    bool IsHero() const;
    // A hero's name: the display name of its team's hero class, copied into
    // `buffer` (at most length - 1 characters). False, the buffer untouched,
    // when it is no hero or the team has no named hero class.
    bool GetHeroName(char16_t* buffer, int32_t length) const;
    bool IsLockedSpecial() const { return lockedSpecial_; }
    PlayerProfile* GetProfile() const;
    CharacterAwards* GetAwards() { return awards_; }
    CharacterStats* GetStats() const;

    // Class and team.
    EntityClass* GetClass() const { return class_; }
    int32_t GetClassIndex() const { return classIndex_; }
    void SetClass(int32_t index);
    bool JoinTeam(int32_t teamIndex);
    // Refused outside 0..7.
    bool ChangeTeam(int32_t teamIndex);
    void SetSelection(int32_t teamIndex, int32_t classIndex, CommandPost* post);
    void SetReadyToSpawn(bool ready);
    bool IsReadyToSpawn() const { return readyToSpawn_; }

    // Posts (a post counts only while its host lives; a stale host is cleared).
    static CommandPost* GetValidCommandPost(CommandPost* post);
    CommandPost* GetSpawnPost() const { return GetValidCommandPost(spawnPost_); }
    void SetSpawnPost(CommandPost* post);
    CommandPost* GetGoalPost() const { return GetValidCommandPost(goalPost_); }
    // The post whose capture region the character is in (valid while its host lives) and the mission time it entered.
    CommandPost* GetCapturePost() const { return GetValidCommandPost(capturePost_); }
    float GetCaptureEntryTime() const { return captureEntryTime_; }
    void SetCapturePost(CommandPost* post, float missionTime) {
        capturePost_ = post;
        captureEntryTime_ = missionTime;
    }
    void SetGoalPost(CommandPost* post) { goalPost_ = post; }
    int32_t GetSpawnPoint() const { return spawnPoint_; }

    // What it controls.
    Controllable* GetUnit() const { return unit_; }
    void SetUnit(Controllable* unit) { unit_ = unit; }
    Controllable* GetVehicle() const { return vehicle_; }
    void SetVehicle(Controllable* vehicle);
    Controllable* GetRemoteControlled() const { return remote_; }
    void SetRemoteControlled(Controllable* remote);
    Controllable* GetControllable() const;
    float GetTimeSinceControlChange() const;
    // Moves the control-change stamp (the networked use gate moves it back).
    void ShiftControlChangeTime(float seconds) { controlChangeTime_ += seconds; }
    GameObject* GetCarriedFlag() const { return carriedFlag_; }
    void SetCarriedFlag(GameObject* flag) { carriedFlag_ = flag; }
    // The characters that saw this one disguise itself (at most kMaxDisguiseWitnesses): they are not fooled.
    // Adding is refused for null and when the set is full; a character already in it is not added twice.
    bool AddDisguiseWitness(const Character* witness);
    void ClearDisguiseWitnesses() { witnessCount_ = 0; }
    bool IsDisguiseWitness(const Character* other) const;
    // Mission time of the character's last pick-up or drop of a flag; it may take
    // a flag again once that lies more than 0.3 s behind.
    float GetFlagInteractionTime() const { return flagInteractionTime_; }
    void SetFlagInteractionTime(float missionTime) { flagInteractionTime_ = missionTime; }

    // Life cycle.
    void Spawn(const Matrix4& matrix);
    void ResetForRespawn();
    void OnUnitDied();
    void ChangeClassInPlace(int32_t classIndex);
    void UpdateOutOfBounds(float dt);
    float GetRespawnTimer() const { return respawnTimer_; }
    void SetRespawnTimer(float seconds) { respawnTimer_ = seconds; }
    int32_t GetWaveToWaitFor() const { return waveToWaitFor_; }
    void SetWaveToWaitFor(int32_t wave) { waveToWaitFor_ = wave; }
    float GetOutOfBoundsTimer() const { return outOfBoundsTimer_; }
    uint32_t GetUnitDeathCount() const { return unitDeaths_; }

    // Network join and leave of the record's player slot.
    void AssignToPlayer(int32_t teamIndex, const char16_t* name, int32_t player);
    void ReturnToBot();

    // Hit indicators by relation -1 (hostile), 0 (neutral), 1 (friendly).
    void NoteDamageDealt(int32_t victimTeam, float strength);
    float GetHitIndicatorAlpha(int32_t relation) const;
    float GetHitIndicatorStrength(int32_t relation) const;
    float GetHitIndicatorSeconds(int32_t relation) const;

    float GetAIValue() const { return aiValue_; }
    void SetAIValue(float value) { aiValue_ = value; }
    float GetAlertLevel() const { return alertLevel_; }
    void SetAlertLevel(float level) { alertLevel_ = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level); }
    KtlList<Character>::Node& GetGoalLink() { return goalLink_; }
    // Until this mission time the AI skips vehicle offers (set when it is told to leave one).
    float GetVehicleHoldTime() const { return vehicleHoldTime_; }
    void SetVehicleHoldTime(float t) { vehicleHoldTime_ = t; }

    int32_t playerIndex = -1;   // -1: a bot (and a free record)
    int32_t team = 0;
    float spawnTime = 0.0f;     // network clock at the last spawn

    // The object this character damaged last and the damage dealt to it.
    GameObject* lastDamagedObject = nullptr;
    float damageDealt = 0.0f;

private:
    friend void CreateCharacters(int32_t capacity);
    static int32_t IndicatorSlot(int32_t relation) { return relation < 0 ? 0 : (relation > 0 ? 2 : 1); }
    void ReleaseControlled();
    void TrySpawnAtPost();
    // The killer's points for this death; `victimObject` is the unit that died
    // (the character's unit is already cleared then).
    void AwardDeath(DamageOwner& owner, GameObject* victimObject);
    void LogPlayerMove();

    CommandPost* goalPost_ = nullptr;
    float alertLevel_ = 0.0f;
    KtlList<Character>::Node goalLink_;
    float vehicleHoldTime_ = 0.0f;
    char16_t displayName_[kNameLength] = {};
    char16_t baseName_[kNameLength] = {};
    int32_t index_ = -1;
    int32_t classIndex_ = 0;
    EntityClass* class_ = nullptr;
    CommandPost* spawnPost_ = nullptr;
    Controllable* unit_ = nullptr;
    Controllable* vehicle_ = nullptr;
    Controllable* remote_ = nullptr;
    float controlChangeTime_ = 0.0f;
    float respawnTimer_ = 0.0f;
    int32_t waveToWaitFor_ = 0;
    int32_t spawnPoint_ = -1;
    bool readyToSpawn_ = true;
    bool lockedSpecial_ = false;
    float aiValue_ = -1.0f;
    float hitIndicators_[3] = {};
    float hitStrengths_[3] = {1.0f, 1.0f, 1.0f};
    float outOfBoundsTimer_ = -1.0f;
    GameObject* carriedFlag_ = nullptr;
    float flagInteractionTime_ = -1000.0f;
    const Character* witnesses_[kMaxDisguiseWitnesses] = {};
    int32_t witnessCount_ = 0;
    uint32_t spareWords_[2] = {};
    CommandPost* capturePost_ = nullptr;
    float captureEntryTime_ = 0.0f;
    CharacterAwards* awards_ = nullptr;
    uint32_t unitDeaths_ = 0;
    Vector3 loggedPosition_{0, 0, 0};
    bool positionLogged_ = false;
};

// The character array: `capacity` records (at most 600), none in use, and the
// parallel statistics records (not in a client view of its own).
void CreateCharacters(int32_t capacity);
void DestroyCharacters();
// The record when 0 <= index < the records in use, else null.
inline Character* GetCharacter(int32_t index) {
    const Character::Table& t = *Character::current_;
    return index >= 0 && index < t.count ? &t.records[index] : nullptr;
}
void SelectClientViewCharacters();
void SelectHostCharacters();
// The client view's array goes (mission end); nothing in a shared world.
void DestroyClientViewCharacters();
// A player slot joins or leaves (network).
void OnNetPlayerJoined(int32_t slot);
void OnNetPlayerLeft(int32_t slot);
