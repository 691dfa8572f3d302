// CommandPostClass: the class-side settings of a command post (its two
// times, hologram, sounds, voice-over music, class spawn points and per-side
// values). It is the second base of every class that hosts a post: the host
// class hands each of its property lines to SetProperty after its own
// reader, with its model (null while it has none) for the bone-pattern key.
//
//   struct HostClass : EntityBuildingClass, CommandPostClass { ... };
//   cls->CommandPostClass::SetProperty(HashName("CaptureTime"), "20", model, 0);
//
// A derived class copies its parent's part (CommandPostClass(const CommandPostClass&)),
// except the bleed values, which start from the defaults, and the music, which starts closed.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

class EntityHologramClass;
class RedModel;

class CommandPostClass {
public:
    static constexpr int kSides = 8;
    static constexpr int32_t kMaxSpawnPoints = 64;
    // Longest word a "%s" value takes (longer words are cut).
    static constexpr int kMaxWord = 63;

    static constexpr uint32_t kPropNeutralizeTime = 0xF1A8F31Bu;
    static constexpr uint32_t kPropCaptureTime = 0xEB1BCBF8u;
    static constexpr uint32_t kPropHologramLead = 0x630C0E9Eu;
    static constexpr uint32_t kPropPitchRange = 0xA33D3401u;
    static constexpr uint32_t kPropHologramClass = 0x6A83ED9Cu;
    static constexpr uint32_t kPropHologramModel = 0xB64210D2u;
    static constexpr uint32_t kPropAmbientSound = 0x65A920BAu;
    static constexpr uint32_t kPropNeutralizeSound = 0x16E4A90Eu;
    static constexpr uint32_t kPropCaptureSound = 0x4EE58508u;
    static constexpr uint32_t kPropCapturedSound = 0xF17A02E6u;
    static constexpr uint32_t kPropLostSound = 0x8E39006Au;
    static constexpr uint32_t kPropContestedSound = 0x12CAACAAu;
    static constexpr uint32_t kPropCaptureMusic = 0x6B9B4728u;
    static constexpr uint32_t kPropLossMusic = 0x42CB8C86u;
    static constexpr uint32_t kPropShowNumber = 0xC069B070u;
    static constexpr uint32_t kPropSpawnPointCount = 0x32579F4Du;
    static constexpr uint32_t kPropSpawnPoint = 0xA067D145u;
    static constexpr uint32_t kPropSpawnPointBones = 0xC5190CBAu;

    // Per-side integer keys (class and instance); 0 where a side has none.
    static const uint32_t kBleedKeys[kSides];
    static const uint32_t kAttackKeys[kSides];
    static const uint32_t kDefendKeys[kSides];

    CommandPostClass();
    CommandPostClass(const CommandPostClass& parent);
    CommandPostClass& operator=(const CommandPostClass&) = delete;
    virtual ~CommandPostClass();

    // Takes the keys above; true when the key was one of them (parsed or not).
    // `model` serves the bone-pattern key; the fourth word is unused (0).
    virtual bool SetProperty(uint32_t nameHash, const char* value, const RedModel* model, uint32_t spare);

    // The side's value at `side` (0..7; 0 outside).
    static int32_t SideValue(const int32_t (&values)[kSides], int32_t side) {
        return side >= 0 && side < kSides ? values[side] : 0;
    }
    int32_t GetSpawnPointCount() const { return spawnPointCount; }
    int32_t GetSpawnPointRoom() const { return spawnPointRoom_; }
    const Quaternion& GetSpawnRotation(int32_t i) const { return spawnRotations_[i]; }
    const Vector3& GetSpawnPosition(int32_t i) const { return spawnPositions_[i]; }

    float neutralizeTime = 6.0f;
    float captureTime = 10.0f;
    RedModel* hologramModels[kSides] = {};
    EntityHologramClass* hologramClass = nullptr;
    float hologramLead = 2.0f;
    SoundRef ambientSounds[kSides];
    SoundRef neutralizeSound;
    SoundRef captureSound;
    SoundRef capturedSound;
    SoundRef lostSound;
    SoundRef contestedSound;
    float pitchRange = 0.1f;
    GameMusic captureMusic[kSides];
    GameMusic lossMusic[kSides];
    int32_t spawnPointCount = 0;
    int32_t bleedValues[kSides] = {0, 10, 10, 10, 10, 0, 10, 10};
    int32_t attackValues[kSides] = {100, 100, 100, 100, 100, 100, 100, 100};
    int32_t defendValues[kSides] = {100, 100, 100, 100, 100, 100, 100, 100};
    uint8_t flags = kFlagShowNumber;

    static constexpr uint8_t kFlagShowNumber = 1u;

private:
    // A new empty list with room for n (0..64) points.
    void NewSpawnList(int32_t room);
    bool AddSpawnPoint(const Vector3& position, const Quaternion& rotation);
    void SetBonePattern(const char* value, const RedModel* model);

    std::unique_ptr<Quaternion[]> spawnRotations_;
    std::unique_ptr<Vector3[]> spawnPositions_;
    int32_t spawnPointRoom_ = 0;
};

// The side value key of `keys` that `nameHash` is (its side), else -1.
int32_t FindSideKey(const uint32_t (&keys)[CommandPostClass::kSides], uint32_t nameHash);
// Splits "%s %s" into two words of at most CommandPostClass::kMaxWord
// characters; false unless both are there.
bool SplitTwoWords(const char* value, char (&first)[CommandPostClass::kMaxWord + 1],
                   char (&second)[CommandPostClass::kMaxWord + 1]);
