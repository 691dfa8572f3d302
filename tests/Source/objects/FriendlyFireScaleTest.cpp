// The level load's friendly-fire scale: from the profile outside network
// games, from the session's switch in one.
#include <gtest/gtest.h>

#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/MissionRules.h"

namespace {

TEST(FriendlyFireScale, LoadTakesTheProfileOrTheSession) {
    struct Case {
        bool network;
        int32_t profilePercent;
        bool session;
        float scale;
    };
    // In each row the source that should be ignored would give a different scale. Row one expects
    // 25 / 100 = 0.25, where the session's switch would give 0; row three expects 1, where the
    // profile would give 0.25.
    const Case cases[] = {
        {false, 25, false, 0.25f},
        {false, 0, true, 0.0f},
        {true, 25, true, 1.0f},
        {true, 100, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << " " << c.profilePercent << " " << c.session);
        (c.network ? SetAmHost(true) : NetCloseShell(1));
        SetProfileFriendlyDamagePercent(c.profilePercent);
        SetSessionFriendlyFire(c.session);
        // No row expects 0.5, so a scale left untouched by the update fails.
        DamageRules::SetFriendlyFireScale(0.5f);
        UpdateFriendlyFireScale();
        EXPECT_FLOAT_EQ(DamageRules::GetFriendlyFireScale(), c.scale);
    }
    // These settings are shared by the whole process, so they are reset for later tests.
    NetCloseShell(1);
    SetProfileFriendlyDamagePercent(100);
    ResetDamageServiceStandIns();
    DamageRules::ResetSettings();
}

}  // namespace
