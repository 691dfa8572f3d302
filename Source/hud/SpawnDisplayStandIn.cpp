// Stand-in for the spawn selection display until the HUD builds it: a task that spawns each local player waiting without a unit, after its team's spawn delay, with the team's first class at the first command post that is a spawn point for the team.
#include <new>

#include "Source/hud/HudLevelServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/SpawnManager.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"
#include "base/Thread.h"

namespace {

constexpr int kLocalPlayers = 2;

CommandPost* FirstSpawnPostOf(int32_t team) {
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i)
        if (CommandPost* post = CommandPost::Get(i); post != nullptr && post->IsSpawnPointFor(team)) return post;
    return nullptr;
}

class SpawnDisplay final : public Thread {
public:
    bool Run(float dt) override {
        SpawnManager* manager = SpawnManager::Get();
        for (int local = 0; local < GetLocalPlayerCount() && local < kLocalPlayers; ++local) {
            Character* c = Character::GetActive(GetLocalPlayerSlot(local));
            // The countdown starts once the character may spawn again (its respawn timer ran out).
            if (c == nullptr || c->GetUnit() != nullptr || c->GetRespawnTimer() > 0.0f) {
                waiting_[local] = false;
                continue;
            }
            if (c->IsReadyToSpawn() && c->GetSpawnPost() != nullptr) continue;   // the character spawns itself
            if (!waiting_[local]) {
                waiting_[local] = true;
                left_[local] = manager != nullptr ? manager->GetSpawnDelay(c->GetTeamIndex()) : 0.0f;
            }
            left_[local] -= dt;
            if (left_[local] > 0.0f) continue;
            CommandPost* post = FirstSpawnPostOf(c->GetTeamIndex());
            if (post == nullptr) continue;
            SK_LOG(LOG_VERBOSE, "spawn display: character %d takes class 0 at post %d", c->GetIndex(),
                   post->GetSlot());
            c->SetSelection(c->GetTeamIndex(), 0, post);
            c->SetReadyToSpawn(true);
            waiting_[local] = false;
        }
        return true;
    }

private:
    bool waiting_[kLocalPlayers] = {};
    float left_[kLocalPlayers] = {};
};

// Static storage: the display outlives no level, but its memory is not a level heap's.
alignas(SpawnDisplay) unsigned char s_storage[sizeof(SpawnDisplay)];
SpawnDisplay* s_display = nullptr;

}  // namespace

void CreateSpawnDisplay() {
    DestroySpawnDisplay();
    s_display = new (s_storage) SpawnDisplay;
}

void PrepareSpawnDisplay() {
    if (s_display != nullptr) s_display->Start(0, 1);
}

void DestroySpawnDisplay() {
    if (s_display == nullptr) return;
    s_display->~SpawnDisplay();
    s_display = nullptr;
}
