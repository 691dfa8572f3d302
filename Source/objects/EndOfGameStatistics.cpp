/*
 * Both jobs walk characters and read their CharacterStats by side slot, 0 or 1. The award query
 * scans all characters and returns one winner, while the career totals go through the team members
 * and write to their profiles. Characters without a record are passed over.
 */
#include "Source/objects/EndOfGameStatistics.h"

#include "Source/core/ProfileServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Team.h"

BestStat GetBestStat(int32_t kind) {
    BestStat best;
    const int32_t count = Character::GetCount();
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t i = 0; i < count; ++i) {
            const Character* c = GetCharacter(i);
            const CharacterStats* stats = c != nullptr ? c->GetStats() : nullptr;
            const int32_t value = stats != nullptr ? stats->GetStatForAward(kind, side) : 0;
            // Strictly greater keeps the earliest, and side 0 is scanned first: if character 3 has
            // 7 on side 0 and character 1 has 7 on side 1, character 3 wins.
            if (value > best.value) best = BestStat{value, i, side};
        }
    }
    return best;
}

int32_t GetBestStatValue(int32_t kind) { return GetBestStat(kind).value; }
int32_t GetBestStatCharacter(int32_t kind) { return GetBestStat(kind).character; }

void AddCareerTotals() {
    for (int32_t side = 0; side < 2; ++side) {
        // Side slots 0 and 1 belong to teams 1 and 2.
        const Team* team = Team::GetByIndex(side + 1);
        for (int32_t m = 0; team != nullptr && m < team->GetMemberCount(); ++m) {
            const Character* c = team->GetMember(m);
            const CharacterStats* stats = c != nullptr ? c->GetStats() : nullptr;
            PlayerProfile* profile = c != nullptr ? c->GetProfile() : nullptr;
            if (stats == nullptr || profile == nullptr) continue;
            AddProfileCareerTotals(profile, stats->GetPoints(true) + stats->GetPoints(false),
                                   stats->GetKills(side, 0) + stats->GetKills(side, 1),
                                   stats->GetDeaths(side, 0) + stats->GetDeaths(side, 1));
        }
    }
}
