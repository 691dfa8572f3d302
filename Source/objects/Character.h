// The character: the parts that
// damage, kills and the event conversions read and write.
//
//   Character* c = Character::Get(3);      // slot 3 of the global array (64 slots)
//   c->playerIndex = 0;                    // a human player; -1 (default) a bot
//   desc.owner = DamageOwner(c, unit, c->team, nullptr, weapon);
//
// The counters stand for the character's statistics and awards.
#pragma once

#include <cstdint>

class GameObject;

class Character {
public:
    static constexpr int32_t kMaxCharacters = 64;

    // Slot `index` of the global array; null outside 0..63.
    static Character* Get(int32_t index);
    // Every slot back to its default record.
    static void ResetAll();

    int32_t GetIndex() const { return index_; }
    bool IsHuman() const { return playerIndex >= 0; }
    // Records a hit this character dealt (multiplier m, the target's team).
    void NoteDamageDealt(float multiplier, int32_t targetTeam);

    int32_t playerIndex = -1;   // -1: computer-controlled
    int32_t team = 0;
    float spawnTime = 0.0f;     // network clock at the last spawn
    GameObject* unit = nullptr;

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
};
