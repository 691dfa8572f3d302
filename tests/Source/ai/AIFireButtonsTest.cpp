// The unit control's fire buttons on real weapons: an AI owner's unit
// control writes its fire words each frame and the weapon's fire cycle reads
// them (frames of 1/30 s through the scheduler). Cannon bursts under the heat
// limit, charge releases, hold-flag pulses, the melee word, the fired flag,
// and the target lock rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Source/weapons/WeaponTestFixture.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "base/ThreadScheduler.h"

namespace {

using namespace weapon_test;
using C = WeaponCannonClass;

constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kBurstMin = 0x1AA5EC35u, kBurstMax = 0x04BAE44Bu, kBurstPause = 0xFFCC84B2u;
constexpr uint32_t kHeatPerShot = 0x67CFFD1Au;

class TestAimer : public Aimer {
public:
    TestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// The unit's object: a soldier when asked.
class SelfObject : public PlainObject {
public:
    explicit SelfObject(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {}
    bool IsKindOf(uint32_t typeId) const override {
        return (soldier && typeId == HashName("EntitySoldier")) || PlainObject::IsKindOf(typeId);
    }
    bool soldier = false;
};

// An AI unit with weapon slots by channel; its fire words drive the weapons.
struct ArmedOwner : TestControllable {
    int32_t GetWeaponCount() const override { return static_cast<int32_t>(weapons.size()); }
    Weapon* GetWeapon(int32_t i) override {
        return i >= 0 && i < static_cast<int32_t>(weapons.size()) ? weapons[i] : nullptr;
    }
    int32_t GetWeaponIndex(int32_t channel) const override { return slot[channel == 1 ? 1 : 0]; }
    void SetWeaponIndex(int32_t s, int32_t channel) override { slot[channel == 1 ? 1 : 0] = s; }
    int32_t GetChannelOfWeapon(int32_t s) const override { return s < static_cast<int32_t>(channels.size()) ? channels[s] : 0; }
    std::vector<Weapon*> weapons;
    std::vector<int32_t> channels;
    int32_t slot[2] = {0, -1};
};

class AIFireButtons : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_round", {{HashName("damage"), "10"}}));
        new WeaponMeleeClass(HashName("melee"));   // deleted with the listed classes
        SetupAI();
        SetMissionTimeForTests(50.0f);
        self_ = std::make_unique<SelfObject>(cls.get());
        self_->SetTeam(1);
        owner_.entity = self_.get();
        unit_ = new UnitController(&owner_);
        owner_.SetController(unit_, true);
    }
    void TearDown() override {
        owner_.ClearController();
        for (Weapon* w : owner_.weapons) delete w;
        owner_.weapons.clear();
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        CleanupAI();
        self_.reset();
        DestroyCollisionManager();
        for (const char* name : {"Ordnance", "Weapon"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }
    WeaponClass* Gun(const char* name, Props props, const char* base = "cannon") {
        EXPECT_TRUE(ReadClass("wpnc", base, name, props));
        return FindWeaponClass(HashName(name));
    }
    // A weapon of the class in the next slot, on `channel`'s fire word (or the melee word).
    Weapon* Give(WeaponClass* c, int32_t channel, int32_t input = -1) {
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        d.fireButton = owner_.GetInputWord(input >= 0 ? input : channel == 1 ? Controllable::kInputFire1
                                                                              : Controllable::kInputFire0);
        d.reloadButton = &reload_;
        d.clipCount = 4;
        Weapon* w = c->CreateWeapon(d);
        EXPECT_NE(w, nullptr);
        owner_.weapons.push_back(w);
        owner_.channels.push_back(channel);
        w->Select(channel, true);
        return w;
    }
    AIUnitControl& Control() { return unit_->GetControl(); }
    // One frame: the unit control sets the words, then the weapons run; true when the fire word went down.
    bool Frame(int32_t input = Controllable::kInputFire0) {
        SetMissionTimeForTests(GetMissionTime() + kDt);
        Control().UpdateFireButtons(kDt);
        const bool down = ButtonDown(owner_.GetInput(input));
        RunThreadSchedules(false, false, kDt);
        return down;
    }

    std::unique_ptr<SelfObject> self_;
    ArmedOwner owner_;
    UnitController* unit_ = nullptr;
    TestAimer aimer_;
    uint32_t reload_ = 0;
};

TEST_F(AIFireButtons, CannonBurstsPauseAndStopUnderTheHeatLimit) {
    WeaponClass* c = Gun("tst_burst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "200"},
                                           {kHeatPerShot, "0.05"},
                                           {kBurstMin, "3"},
                                           {kBurstMax, "3"},
                                           {kBurstPause, "0.5"}});
    Weapon* w = Give(c, 0);
    Control().SetFireRequest(true, false);
    EXPECT_EQ(Control().GetBurstState(), 0);
    const float pause = 0.5f * (1.6f - AIParam::Get(AIParam::BurstPauseSkill, unit_));
    std::vector<uint32_t> bursts;   // shots of each burst
    std::vector<float> gaps;        // seconds between bursts
    uint32_t shots = 0;
    float lastEnd = -1.0f, burstStart = 0.0f;
    bool inBurst = false;
    for (int i = 0; i < 30 * 20; ++i) {
        const uint32_t before = w->GetShotsMarked();
        Frame();
        const int32_t state = Control().GetBurstState();
        if (state == 3 && !inBurst) {
            inBurst = true;
            burstStart = GetMissionTime();
            shots = before;
            if (lastEnd >= 0.0f) gaps.push_back(burstStart - lastEnd);
        } else if (state != 3 && inBurst) {
            inBurst = false;
            lastEnd = Control().GetLastBurstEnd();
            bursts.push_back(w->GetShotsMarked() - shots);
        }
        EXPECT_NE(w->GetWeaponState(), Weapon::kStateOverheated) << i;
    }
    // 3 shots of 0.05 heat a burst: six bursts leave 0.1 of headroom, less than a burst needs.
    ASSERT_EQ(bursts.size(), 6u);
    for (uint32_t b : bursts) EXPECT_EQ(b, 3u);
    for (float g : gaps) EXPECT_GE(g, pause);
    EXPECT_NEAR(w->GetHeatFraction(), 0.9f, 1e-3f);
    EXPECT_EQ(Control().GetBurstState(), 2) << "waiting for heat";
    EXPECT_NEAR(Control().GetBurstHeatLimit(), 1.0f - 0.05f - 0.0001f, 1e-6f);
    EXPECT_TRUE(unit_->HasFired());
    // A weapon switch starts the bursts anew.
    Control().SelectWeapon(0);
    EXPECT_EQ(Control().GetBurstState(), 0);
}

TEST_F(AIFireButtons, AChargeIsHeldToItsTargetThenReleased) {
    WeaponClass* c = Gun("tst_charge_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                            {C::kPropShotInterval, "0.1"},
                                            {HashName("RoundsPerClip"), "200"},
                                            {C::kPropChargeTime, "0.5"}});
    Weapon* w = Give(c, 0);
    Control().SetFireRequest(true, false);
    int held = 0;
    while (Frame() && held < 60) ++held;
    // Not a soldier: the full charge (0.5 s) before the release.
    EXPECT_NEAR(held * kDt, 0.5f, 1.5f * kDt);
    EXPECT_FLOAT_EQ(Control().GetChargeTarget(), 1.0f);
    EXPECT_FALSE(Control().IsCharging());
    EXPECT_NEAR(Control().GetLastChargeEnd(), GetMissionTime(), 1e-4f);
    EXPECT_EQ(w->GetShotsMarked(), 1u) << "the release fires the charged shot";
    // Without charge levels the next charge starts at once; a soldier's is released between 0.15 and its skill.
    self_->soldier = true;
    Frame();
    EXPECT_TRUE(Control().IsCharging());
    const float skill = AIParam::Get(AIParam::ChargeSkill, unit_);
    EXPECT_GE(Control().GetChargeTarget(), std::min(0.15f, skill));
    EXPECT_LE(Control().GetChargeTarget(), std::max(0.15f, skill));
    // Fire no longer wanted: the charge is let go.
    Control().SetFireRequest(false, false);
    Frame();
    EXPECT_FALSE(Control().IsCharging());
    EXPECT_FALSE(ButtonDown(owner_.GetInput(Controllable::kInputFire0)));
}

TEST_F(AIFireButtons, HoldFlagWeaponsPulseOrFireOnceEveryTwoToThreeSeconds) {
    struct Case {
        float interval;   // 6 s or more: held fire
        bool held;
    } cases[] = {{0.1f, false}, {6.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interval);
        WeaponClass* c = Gun(k.held ? "tst_held_gun" : "tst_pulse_gun",
                             {{WeaponClass::kPropOrdnance2, "tst_round"}, {HashName("RoundsPerClip"), "200"}});
        auto* cannon = static_cast<WeaponCannonClass*>(c);
        cannon->shotIntervalMin = cannon->shotIntervalMax = k.interval;
        c->classFlags |= WeaponClassData::kPrecision;   // the hold flag
        owner_.weapons.clear();
        owner_.channels.clear();
        Give(c, 0);
        Control().SetFireRequest(true, false);
        std::vector<int> presses;   // frames of each press
        bool was = false;
        for (int i = 0; i < 30 * 10; ++i) {
            const bool down = Frame();
            if (down && !was) presses.push_back(i);
            was = down;
        }
        ASSERT_GE(presses.size(), 3u);
        if (k.held) {
            for (size_t i = 1; i < presses.size(); ++i) {
                EXPECT_GE((presses[i] - presses[i - 1]) * kDt, 2.0f - kDt);
                EXPECT_LE((presses[i] - presses[i - 1]) * kDt, 3.0f + kDt);
            }
        } else {
            // Pulses of at most 2 x (1 - skill) seconds with releases between.
            const float longest = 2.0f * (1.0f - AIParam::Get(AIParam::PulseSkill, unit_));
            for (size_t i = 1; i < presses.size(); ++i) EXPECT_LE((presses[i] - presses[i - 1]) * kDt, 2.0f * longest + 3 * kDt);
        }
        Control().SetFireRequest(false, false);
        Frame();
        for (Weapon* w : owner_.weapons) delete w;
        owner_.weapons.clear();
    }
}

TEST_F(AIFireButtons, ASecondaryWeaponBesideAMeleePrimaryFiresThroughTheMeleeWord) {
    WeaponClass* melee = Gun("tst_blade", {}, "melee");
    WeaponClass* gun = Gun("tst_side_gun", {{WeaponClass::kPropOrdnance2, "tst_round"}, {HashName("RoundsPerClip"), "200"}});
    Give(melee, 0);
    Give(gun, 1, Controllable::kInputMelee);
    owner_.slot[1] = 1;
    owner_.SetWeaponChannel(1);
    Control().SetFireRequest(true, false);
    EXPECT_TRUE(Frame(Controllable::kInputMelee));
    EXPECT_FALSE(ButtonDown(owner_.GetInput(Controllable::kInputFire1)));
    EXPECT_FALSE(ButtonDown(owner_.GetInput(Controllable::kInputFire0)));
    EXPECT_TRUE(unit_->HasFired());
}

TEST_F(AIFireButtons, TheTargetLocksOnlyWhereTheWeaponsMasksAllowAndGoesWithItsObject) {
    WeaponClass* c = Gun("tst_lock_gun", {{WeaponClass::kPropOrdnance2, "tst_round"}, {HashName("RoundsPerClip"), "20"}});
    Weapon* w = Give(c, 0);
    // The relation bit of each target's team (bit relation + 1) allows the lock, the other bits do not.
    struct Case {
        int32_t team;
        bool ownRelationBit;
        uint32_t kindMask;
        bool locked;
    } cases[] = {
        {2, true, 0x9Fu, true},    // another team, its relation lockable
        {2, false, 0x9Fu, false},  // its relation not in the mask
        {1, true, 0x9Fu, true},    // the own team, lockable
        {1, false, 0x9Fu, false},
        {2, true, 0u, false},      // the target's kind excluded
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.team * 10 + (k.ownRelationBit ? 1 : 0));
        auto target = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        target->SetTeam(k.team);
        const uint32_t bit = 1u << (self_->GetTeamRelation(target.get()) + 1);
        c->lockRelationMask = k.ownRelationBit ? bit : ~bit;
        c->lockKindMask = k.kindMask;
        w->SetLockedTarget(self_.get(), 3);
        Control().SetTarget(target.get());
        EXPECT_EQ(Control().GetTarget(), target.get());
        EXPECT_EQ(owner_.GetTarget(), target.get());
        EXPECT_EQ(w->GetLockedTarget(), k.locked ? target.get() : nullptr);
        EXPECT_EQ(w->GetLockedTargetPart(), -1);
        target.reset();
        EXPECT_EQ(Control().GetTarget(), nullptr) << "a vanished target reads as none";
    }
}

}  // namespace
