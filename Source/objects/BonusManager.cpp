#include "Source/objects/BonusManager.h"

#include "Source/core/GameState.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"

namespace {
BonusManager* s_instance = nullptr;
}

BonusManager* BonusManager::Get() { return s_instance; }

int32_t BonusManager::SlotOf(int32_t team) {
    if (team != 1 && team != 2) return -1;
    if (GameState::GetCurrentId() == GameState::kMissionId && GetSideChoiceFlag()) {
        const Team* first = Team::GetByIndex(1);
        const Team* second = Team::GetByIndex(2);
        if (first != nullptr && second != nullptr && second->GetSideId() < first->GetSideId()) return 2 - team;
    }
    return team - 1;
}

void BonusManager::SetBonus(int32_t team, uint32_t bonus, bool on) {
    const int32_t slot = SlotOf(team);
    if (s_instance == nullptr || slot < 0) return;
    s_instance->active_[slot] = on ? bonus : 0u;
}

bool BonusManager::IsBonusActive(int32_t team, uint32_t bonus) {
    const int32_t slot = SlotOf(team);
    return s_instance != nullptr && slot >= 0 && bonus != 0 && s_instance->active_[slot] == bonus;
}

void BonusManager::ResetBonuses() {
    active_[0] = 0;
    active_[1] = 0;
}

void CreateBonusManager() {
    if (s_instance == nullptr) s_instance = new BonusManager;
    s_instance->ResetBonuses();
}

void DestroyBonusManager() {
    delete s_instance;
    s_instance = nullptr;
}
