// Character: one participant slot of a mission (a player or a bot), the
// lasting record behind the objects it controls one life after another.
//
//   Character* c = Character::Get(3);         // slot 3 of the global array (64 slots)
//   c->playerIndex = 0;                       // a human player; -1 (default) a bot
//   Controllable* now = c->GetControllable(); // remote-controlled, else vehicle, else unit
//   desc.owner = DamageOwner(c, unit, c->team, nullptr, weapon);
//
// The counters stand for the character's statistics and awards.
#pragma once

#include <cstdint>

class CharacterAwards;
class EntityClass;
class Controllable;
class GameObject;
class Team;

class Character {
public:
    static constexpr int32_t kMaxCharacters = 64;

    static constexpr int32_t kNameLength = 64;

    // Slot `index` of the global array; null outside 0..63.
    static Character* Get(int32_t index);
    // Every slot back to its default record.
    static void ResetAll();
    // The next free record (records are used in index order); null when all are used.
    static Character* TakeFreeRecord();
    static int32_t GetCount();

    // A team member's set-up: team, name (at most 64 characters) and player index (-1 for a bot).
    void Setup(int32_t teamIndex, const char16_t* name, int32_t player);
    const char16_t* GetName() const { return name_; }
    // The chosen unit class (null for none) and its index among the team's classes.
    EntityClass* GetClass() const { return class_; }
    int32_t GetClassIndex() const { return classIndex_; }
    void SetClass(int32_t index, EntityClass* cls) {
        classIndex_ = index;
        class_ = cls;
    }
    // The team's set-up has finished.
    void Begin() { ++begins_; }
    uint32_t GetBeginCount() const { return begins_; }

    int32_t GetIndex() const { return index_; }
    int32_t GetPlayerIndex() const { return playerIndex; }
    int32_t GetTeamIndex() const { return team; }
    bool IsHuman() const { return playerIndex >= 0; }
    // Records a hit this character dealt (multiplier m, the target's team).
    void NoteDamageDealt(float multiplier, int32_t targetTeam);

    Controllable* GetUnit() const { return unit_; }
    void SetUnit(Controllable* unit) { unit_ = unit; }
    Controllable* GetVehicle() const { return vehicle_; }
    void SetVehicle(Controllable* vehicle) { vehicle_ = vehicle; }
    Controllable* GetRemoteControlled() const { return remote_; }
    void SetRemoteControlled(Controllable* remote) { remote_ = remote; }
    // The remote-controlled object, else the vehicle, else the unit.
    Controllable* GetControllable() const;
    // The unit was killed (spawning and death).
    void OnUnitDied();
    uint32_t GetUnitDeathCount() const { return unitDeaths_; }
    CharacterAwards* GetAwards();

    int32_t playerIndex = -1;   // -1: computer-controlled
    int32_t team = 0;
    float spawnTime = 0.0f;     // network clock at the last spawn

    // Statistics and awards.
    uint32_t hits = 0;
    uint32_t weakSpotHits = 0;
    uint32_t awardHits = 0;
    uint32_t awardKills = 0;
    uint32_t awardWeakSpotHits = 0;
    int32_t lastAwardCategory = -1;
    uint32_t damageDealtNotes = 0;
    float lastNoteMultiplier = 0.0f;
    int32_t lastNoteTeam = 0;
    // Bookkeeping of the last damaged object.
    GameObject* lastDamagedObject = nullptr;
    float damageDealt = 0.0f;

private:
    int32_t index_ = -1;
    Controllable* unit_ = nullptr;
    Controllable* vehicle_ = nullptr;
    Controllable* remote_ = nullptr;
    uint32_t unitDeaths_ = 0;
    char16_t name_[kNameLength] = {};
    int32_t classIndex_ = 0;
    EntityClass* class_ = nullptr;
    uint32_t begins_ = 0;
};
