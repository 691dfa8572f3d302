// Spawn protection of a character by the network clock and the rules'
// protection time, as the soldier's frame and damage read it.
#include <gtest/gtest.h>

#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"

namespace {

TEST(SpawnProtection, LastsTheRulesWholeSecondsFromTheSpawn) {
    Character::ResetAll();
    Character* c = Character::Get(0);
    ASSERT_NE(c, nullptr);
    const float now = GetNetTime();
    struct Case {
        float sinceSpawn;
        int32_t seconds;
        bool protectedNow;
    } cases[] = {
        {0.0f, 2, true}, {1.9f, 2, true}, {2.5f, 2, false}, {2.5f, 5, true}, {0.0f, 0, false},
        {-4.0f, 2, true},   // a clock behind the spawn counts 0 seconds
    };
    for (const Case& k : cases) {
        DamageRules::SetSpawnProtectionTime(k.seconds);
        c->spawnTime = now - k.sinceSpawn;
        EXPECT_EQ(IsCharacterSpawnProtected(c), k.protectedNow) << k.sinceSpawn << " s, " << k.seconds;
    }
    EXPECT_FALSE(IsCharacterSpawnProtected(nullptr));
    DamageRules::ResetSettings();
    Character::ResetAll();
}

}  // namespace
