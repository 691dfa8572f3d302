// CommandPost: the capturable objective of a mission. A post is a
// cooperative task of a host object (a command building or a commandable
// vehicle) and lives in a table of 16 slots. Each frame it counts the units
// in its capture region team by team: enemies wear an owned post down to
// neutral, then a single team turns the neutral post over to itself. It
// changes its host's team, raises the post events, sends game messages 4-7,
// awards capture points, drives its hologram and charge sounds, and is a
// spawn point of its owner (and of allies with an ally path).
//
//   CommandPost* p = CreateCommandPost(host, cls);   // from the host's constructor; null when the table is full
//   p->SetHostProperties(HashName("CaptureRegion"), "cp1_capture");   // each instance line of the host
//   p->HandleHostSpawned();                          // the host lives: the post runs (priority -20, group 2)
//   if (p->IsSpawnPointFor(team)) { Matrix4 m; p->GetSpawnMatrix(&m, false); }
//   CommandPost* q = FindCommandPostByName("cp1");   // case-insensitive
//
// A post outlives its host (the host reference reads as null once it is
// gone); a host of the same class placed within 1 unit of a dead host's
// place takes the post over. Level load clears the table
// (InitCommandPostTables), unload deletes every post (DeleteCommandPosts).
// Where not authoritative (a network client's view) the post still counts
// and times, but raises no events, messages, points or team changes.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPostClass.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class EntityHologram;
class RedPath;
class RedRegion;

class CommandPost : public Thread {
public:
    static constexpr int32_t kMaxPosts = 16;
    static constexpr int kSides = CommandPostClass::kSides;
    static constexpr int kCueKinds = 5;
    static constexpr int kPriority = -20;
    static constexpr int kGroup = 2;
    static constexpr int32_t kMaxGathered = 64;
    static constexpr uint32_t kHologramBone = 0xD1E4CC7Au;   // HashNameCrc of the projector bone

    // Flag bits.
    static constexpr uint8_t kFlagSpawning = 1u;
    static constexpr uint8_t kFlagShowNumber = 2u;
    static constexpr uint8_t kFlagDeployed = 4u;

    // Instance keys (besides the per-side values of CommandPostClass).
    static constexpr uint32_t kInstLabel = HashName("label");
    static constexpr uint32_t kInstNumber = 0x66BCDAEAu;
    static constexpr uint32_t kInstShowNumber = 0xC069B070u;
    static constexpr uint32_t kInstLocalAllowance = 0x7136FD3Eu;
    static constexpr uint32_t kInstSpawnWeight = 0xE07282C2u;
    static constexpr uint32_t kInstCaptureRegion = 0xC6C161F9u;
    static constexpr uint32_t kInstControlRegion = 0x805C1F8Au;
    static constexpr uint32_t kInstKillRegion = 0x76ED2F81u;
    static constexpr uint32_t kInstSpawnArea = 0x9B4AAD0Cu;
    static constexpr uint32_t kInstRadius = 0x0DBA4CB3u;
    static constexpr uint32_t kInstSpawnPath = 0xDDE0B14Fu;
    static constexpr uint32_t kInstAllySpawnPath = 0xDAD215B0u;
    static constexpr uint32_t kInstBonusPath = 0x73466220u;
    static const uint32_t kVehicleExclusionKeys[6];

    // A post in `slot` of the current table (CreateCommandPost makes posts).
    CommandPost(const CommandPostClass* cls, int32_t slot);
    ~CommandPost() override;
    CommandPost(const CommandPost&) = delete;
    CommandPost& operator=(const CommandPost&) = delete;

    // One frame of counting, neutralising and capturing; always true.
    bool Run(float dt) override;

    // Host hooks.
    void AttachHost(GameObject* host);
    void SetHostProperties(uint32_t nameHash, const char* value);
    void CopyFrom(const CommandPost& other);
    void OnTeamChanged(int32_t oldTeam, int32_t newTeam);
    void HandleHostSpawned();
    void HandleHostKilled();
    // The spawning and deployed bits together (a command flyer switches its post on while landed).
    void SetDeployed(bool on) {
        flags_ = static_cast<uint8_t>(on ? flags_ | kFlagSpawning | kFlagDeployed : flags_ & ~(kFlagSpawning | kFlagDeployed));
    }

    // Queries.
    bool IsSpawnPointFor(int32_t team);
    // The upright spawn frame (own spawn path, class points or the host; ally: the ally path).
    void GetSpawnMatrix(Matrix4* out, bool ally);
    float GetCaptureTime() const { return class_ != nullptr ? class_->captureTime : 0.0f; }
    float GetNeutralizeTime() const { return class_ != nullptr ? class_->neutralizeTime : 0.0f; }
    // Timer / time; 1 for a time of 0 or less.
    float GetCaptureProgress() const;
    float GetNeutralizeProgress() const;
    int32_t GetBleedValue(int32_t team) const;
    int32_t GetAttackValue(int32_t side) const { return CommandPostClass::SideValue(attackValues_, side); }
    int32_t GetDefendValue(int32_t side) const { return CommandPostClass::SideValue(defendValues_, side); }
    uint32_t GetVehicleExclusion() const { return vehicleExclusion_; }
    float GetSpawnWeight() const { return spawnWeight_; }
    void SetAICanCapture(int32_t team, bool allowed);
    bool CanAICapture(int32_t team) const { return team >= 0 && team < 32 && (aiCaptureTeams_ >> team & 1u) != 0; }
    // A character picks (Add) or drops (Remove) the post as its spawn post; 0 where not authoritative.
    int32_t AddSpawnChoice(bool human, bool sameTeam);
    int32_t RemoveSpawnChoice(bool human, bool sameTeam);
    int32_t GetSpawnChoices(bool sameTeam, bool human) const { return spawnChoices_[sameTeam ? 1 : 0][human ? 1 : 0]; }
    // Voice-over, the captured or lost sound and music of cue kind k (0 captured, 1 lost, 2-4 the others).
    void PlayEventCue(int32_t postSide, int32_t kind, bool withMusic);

    int32_t GetSlot() const { return slot_; }
    int32_t GetNumber() const { return number_; }
    const char* GetName() const { return name_ != nullptr ? name_ : ""; }
    const char* GetLabel() const { return label_ != nullptr ? label_ : ""; }
    const char16_t* GetDisplayName() const { return displayName_; }
    GameObject* GetHost() { return host_.Get(); }
    const Vector3& GetHostPosition() const { return hostPosition_; }
    // The host's matrix (identity without a host).
    Matrix4 GetHostMatrix();
    const CommandPostClass* GetClass() const { return class_; }
    int32_t GetPresentTeam() const { return presentTeam_; }
    int32_t GetCount(int32_t captureTeam) const { return captureTeam >= 0 && captureTeam < 8 ? counts_[captureTeam] : 0; }
    uint64_t GetCapturingPlayers() const { return capturingPlayers_; }
    uint64_t GetPresentPlayers() const { return presentPlayers_; }
    int32_t GetCapturingTeam() const { return capturingTeam_; }
    float GetCaptureTimer() const { return captureTimer_; }
    float GetNeutralizeTimer() const { return neutralizeTimer_; }
    uint8_t GetFlags() const { return flags_; }
    int32_t GetLocalAllowance() const { return localAllowance_; }
    // The charge voice's pitch (1 - range .. 1 with the progress).
    float GetChargePitch() const { return chargePitch_; }
    const SoundInstance& GetChargeSound() const { return chargeSound_; }
    const SoundInstance& GetAmbientSound() const { return ambientSound_; }
    const SoundRef& GetVoiceOver(int32_t listener, int32_t postSide, int32_t kind) const;
    EntityHologram* GetHologram() const { return hologram_; }

    const RedRegion* GetCaptureRegion() const { return captureRegion_; }
    // Sets the capture region (and the control region with it); the post does not own it.
    void SetCaptureRegion(const RedRegion* region) { captureRegion_ = controlRegion_ = region; }
    const RedRegion* GetControlRegion() const { return controlRegion_; }
    const RedRegion* GetKillRegion() const { return killRegion_; }
    const RedRegion* GetSpawnArea() const { return spawnArea_; }
    const RedPath* GetSpawnPath() const { return spawnPath_; }
    const RedPath* GetAllySpawnPath() const { return allySpawnPath_; }
    const RedPath* GetBonusPath() const { return bonusPath_; }
    // Whether the object's position lies inside the capture region; false without one.
    bool IsObjectInRegion(const GameObject* object) const;

    // The post in `slot` of the current table, running or not (null when empty or out of range).
    static CommandPost* Get(int32_t slot);

private:
    friend CommandPost* CreateCommandPost(GameObject* host, const CommandPostClass* cls);
    void SetChargeSound(const SoundRef& sound);
    void StopChargeSound();
    void SetHostTeam(int32_t team);
    void RunNeutral(int32_t present, int32_t previous, float dt, Character* capturer, Character* longest,
                    GameObject* const* gathered, int gatheredCount, bool* nearCompletion);
    void RunOwned(int32_t owner, int32_t present, float dt, Character* capturer, bool* nearCompletion);
    void PlaceKillEffects();
    void SetRegionFromRadius(float radius);
    // The own regions of the radius key moved to where the host stands.
    void FollowHost(GameObject* host);
    void SetLabel(const char* label);

    int32_t slot_;
    int32_t number_;
    const char* name_ = nullptr;
    const char* label_ = nullptr;
    const char16_t* displayName_ = nullptr;
    KtlHandleRef<GameObject> host_;
    Vector3 hostPosition_;
    int32_t presentTeam_ = 0;
    int32_t counts_[8] = {};
    uint64_t capturingPlayers_ = 0;
    uint64_t presentPlayers_ = 0;
    int32_t capturingTeam_ = 0;
    uint32_t aiCaptureTeams_ = 0xFFFFFFFFu;
    const RedRegion* captureRegion_ = nullptr;
    const RedRegion* controlRegion_ = nullptr;
    const RedRegion* killRegion_ = nullptr;
    const RedPath* spawnPath_ = nullptr;
    const RedPath* allySpawnPath_ = nullptr;
    const RedPath* bonusPath_ = nullptr;
    const RedRegion* spawnArea_ = nullptr;
    RedRegion* ownRegions_[2] = {};   // capture and control spheres made by the radius key
    int32_t localAllowance_ = 0;
    float neutralizeTimer_ = 0.0f;
    float captureTimer_ = 0.0f;
    int32_t spawnChoices_[2][2] = {};
    int32_t bleedValues_[kSides] = {};
    int32_t attackValues_[kSides] = {};
    int32_t defendValues_[kSides] = {};
    uint32_t vehicleExclusion_ = 0;
    float spawnWeight_ = 100.0f;
    SoundRef voiceOver_[kSides][kSides][kCueKinds];
    EntityHologram* hologram_ = nullptr;
    SoundInstance ambientSound_;
    SoundRef ambientRef_;
    SoundInstance chargeSound_;
    SoundRef chargeRef_;
    float chargePitch_ = 1.0f;
    const CommandPostClass* class_;
    uint8_t flags_ = kFlagSpawning | kFlagShowNumber | kFlagDeployed;
};

// Creates (or takes over) the post of a new host: a forced slot, else a
// used slot whose post lost its host, has the class and stood within 1
// unit, else the next slot. Null when no slot is left (a debug line).
CommandPost* CreateCommandPost(GameObject* host, const CommandPostClass* cls);
// Forces the slot of the next creation (-1: choose); slots outside 0..15 are refused.
void SetNextCommandPostSlot(int32_t slot);

// Level hooks: the primary table emptied at load, every post deleted at unload
// (before the regions, paths and classes the posts point at), the post manager.
void InitCommandPostTables();
void DeleteCommandPosts();
void CreateCommandPostManager();
// The client view's copy of the table.
void UseClientCommandPostTable();
void UseHostCommandPostTable();
void InitClientCommandPostTable();
void DeleteClientCommandPosts();

// Lookups over the current table.
CommandPost* FindCommandPostByName(const char* name);
CommandPost* FindCommandPostByHost(const GameObject* host);
CommandPost* FindCommandPostByHostId(uint32_t nameHash);
CommandPost* FindCommandPostByHostName(const char* name);
CommandPost* GetNthCommandPost(int32_t n);
CommandPost* GetCommandPostInSlot(int32_t slot);
int32_t GetLiveCommandPostCount();
int32_t GetUsedCommandPostCount();
CommandPost* FindCommandPostNearestEnemy(int32_t team);
// The default spawn post of a team: the first running post that is a spawn point for it.
CommandPost* PickDefaultSpawnPost(int32_t team);

// Walks the running posts of the table in slot order.
class CommandPostIterator {
public:
    void Begin() { index_ = 0; }
    // Advances to the next running post; false past the last slot.
    bool SkipEmpty();
    CommandPost* Get() const;
    void Next() { ++index_; }

private:
    int32_t index_ = 0;
};

// Whether the object's position lies in the region; false without a region.
bool IsObjectInRegion(const RedRegion* region, const GameObject* object);
