// Stand-in for the AI difficulty until the AI's difficulty tables are built: every index has base level 10 and no
// balance offset, so a side's level is 10 plus its override. The local player's team is real.
#include "Source/ai/AIDifficulty.h"

#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"

namespace {
constexpr int32_t kBaseLevel = 10;
int32_t s_override[2][4] = {};   // [side][index]
int32_t s_index = 2;
}  // namespace

void AIDifficulty::SetOverride(int32_t friendlyValue, int32_t enemyValue, int32_t index) {
    if (index < 1 || index > 3) return;
    s_override[kFriendly][index] = friendlyValue;
    s_override[kEnemy][index] = enemyValue;
}

void AIDifficulty::SetIndex(int32_t index) { s_index = index >= 0 && index <= 3 ? index : 2; }
int32_t AIDifficulty::GetIndex() { return s_index; }

int32_t AIDifficulty::GetLevel(int32_t side, bool clampTo20) {
    const int64_t level = static_cast<int64_t>(s_override[side == kFriendly ? kFriendly : kEnemy][s_index]) + kBaseLevel;
    if (level < 1) return 1;
    if (clampTo20 && level > 20) return 20;
    return level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level);
}

void AIDifficulty::Reset() {
    for (auto& side : s_override)
        for (int32_t& v : side) v = 0;
    s_index = 2;
}

bool IsLocalPlayersTeam(int32_t team) {
    if (IsNetworkGame()) return false;
    const Character* first = Character::GetActive(GetLocalPlayerSlot(0));
    if (first == nullptr || first->GetTeamIndex() != team) return false;
    const Character* second = GetLocalPlayerCount() > 1 ? Character::GetActive(GetLocalPlayerSlot(1)) : nullptr;
    return second == nullptr || second->GetTeamIndex() == team;
}

int32_t GetTeamAISkill(bool localPlayersTeam) {
    return AIDifficulty::GetLevel(localPlayersTeam ? AIDifficulty::kFriendly : AIDifficulty::kEnemy, false);
}
