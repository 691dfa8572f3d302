// CommandPost: a capturable post of the mission, hosted by a placed object.
// Posts live in one table of 16; scripts name a post by its name text.
//
//   CommandPost* p = FindCommandPostByName("cp1");   // case-insensitive; null when none
//   GameObject* host = p->GetHost();                 // null (and cleared) once the host is gone
//   int32_t id = p->GetIndex();                      // its slot in the table
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

class RedRegion;

class CommandPost {
public:
    static constexpr int32_t kMaxPosts = 16;
    static constexpr int kNameSize = 32;

    CommandPost();
    ~CommandPost();
    CommandPost(const CommandPost&) = delete;
    CommandPost& operator=(const CommandPost&) = delete;

    // Level hooks: the table emptied, the AI's helper made, every post deleted.
    static void ResetTable();
    static void CreateAIHelper();
    static void DeleteAll();

    // Takes a free slot of the table; false when full or already registered.
    bool Register();
    void Unregister();
    static CommandPost* Get(int32_t index);

    const char* GetName() const { return name_; }
    void SetName(const char* name);
    int32_t GetIndex() const { return index_; }
    GameObject* GetHost() { return host_.Get(); }
    void SetHost(GameObject* host) { host_.Set(host); }
    KtlHandleRef<GameObject>& GetHostRef() { return host_; }
    // The host's matrix (identity without a host).
    Matrix4 GetHostMatrix();

    // Spawning: a post is a spawn point for its host's team while the host lives.
    bool IsSpawnPointFor(int32_t team);
    // Reserves the next spawn point (slots 0-15 in turn); -1 without a host.
    int32_t ReserveSpawnPoint(bool player, bool ownTeam);
    void ReleaseSpawnPoint(int32_t point, bool player, bool ownTeam);
    int32_t GetReservedCount() const { return reserved_; }
    // Spawn point `point` spread around the host: a ring of radius 4 (8 places), facing the host's way.
    Matrix4 GetSpawnMatrix(int32_t point, bool enemyTeam);
    uint32_t GetSpawnCount() const { return spawns_; }
    // How many units of the minor teams the post supports (instance property 0x7136FD3E).
    int32_t GetLocalUnits() const { return localUnits_; }
    void SetLocalUnits(int32_t n) { localUnits_ = n < 0 ? 0 : n; }
    // The capture region (not owned; null: none).
    const RedRegion* GetCaptureRegion() const { return captureRegion_; }
    void SetCaptureRegion(const RedRegion* region) { captureRegion_ = region; }
    // Whether the object's position lies inside the capture region; false without one.
    bool IsObjectInRegion(const GameObject* object) const;

private:
    char name_[kNameSize] = {};
    int32_t index_ = -1;
    KtlHandleRef<GameObject> host_;
    int32_t nextPoint_ = 0;
    int32_t reserved_ = 0;
    uint32_t spawns_ = 0;
    int32_t localUnits_ = 0;
    const RedRegion* captureRegion_ = nullptr;
};

// The default spawn post of a team (also the AI's pick): the first registered
// post that is a spawn point for the team; null when none.
CommandPost* PickDefaultSpawnPost(int32_t team);

// The registered post whose name equals `name` without regard to case; null when none.
CommandPost* FindCommandPostByName(const char* name);
