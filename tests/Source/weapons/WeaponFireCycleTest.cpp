// The fire cycle of weapons and cannons: classes read from "wpnc" chunks, a
// test owner and aimer, the owner's fire button word, and frames of 1/30 s
// through the scheduler (weapons, ordnance, the ordnance pass).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponCatapult.h"
#include "Source/weapons/CatapultHostServices.h"
#include "Source/weapons/WeaponAreaEffect.h"
#include "Source/weapons/WeaponBinoculars.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponLaser.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponNetBits.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"

namespace {

using namespace weapon_test;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kDeg = 0.01745329f;
using C = WeaponCannonClass;

// The mount: it fires from where the test puts it, along +z.
class TestAimer : public Aimer {
public:
    TestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// An owner's object; a flyer when asked.
class OwnerObject : public PlainObject {
public:
    OwnerObject(GameObjectClass* cls, bool flyer) : PlainObject(cls, EntityDesc()), flyer_(flyer) {}
    bool IsKindOf(uint32_t typeId) const override {
        return (flyer_ && typeId == HashName("EntityFlyer")) || PlainObject::IsKindOf(typeId);
    }

private:
    bool flyer_;
};

class FireCycleTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_round", {{HashName("damage"), "10"}}));
        ResetFireEvents();
        ResetIncomingFireRecord();
    }
    void TearDown() override {
        weapons_.clear();
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        owners_.clear();
        objects_.clear();
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(false);
        SetDedicated(false);
        DestroyCollisionManager();
        for (const char* name : {"Ordnance", "Weapon"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }

    WeaponCannonClass* Gun(const char* name, Props props, const char* base = "cannon") {
        EXPECT_TRUE(ReadClass("wpnc", base, name, props));
        auto* c = static_cast<WeaponCannonClass*>(FindWeaponClass(HashName(name)));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A cannon of the class for an owner (player 0, or an AI with -1), `clips` clips, selected.
    WeaponCannon* Make(WeaponClass* cls, int32_t player = 0, int32_t clips = 4, bool flyer = false) {
        return static_cast<WeaponCannon*>(MakeWeapon(cls, player, clips, flyer));
    }
    // A weapon of any kind, as Make.
    Weapon* MakeWeapon(WeaponClass* cls, int32_t player = 0, int32_t clips = 4, bool flyer = false) {
        objects_.push_back(std::make_unique<OwnerObject>(this->cls.get(), flyer));
        objects_.back()->SetTeam(1);
        owners_.push_back(std::make_unique<TestControllable>(nullptr, player));
        owners_.back()->entity = objects_.back().get();
        WeaponDesc d;
        d.owner = owners_.back().get();
        d.aimer = &aimer_;
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = clips;
        Weapon* w = cls->CreateWeapon(d);
        EXPECT_NE(w, nullptr);
        weapons_.emplace_back(w);
        w->Select(0, true);
        return w;
    }
    static void Frame(float dt = kDt) { RunThreadSchedules(false, false, dt); }
    // The button word as UpdateButtonState leaves it: pressed, held, released, up.
    void Press() { fire_ = 3; }
    void Hold() { fire_ = 1 | 8; }
    void Release() { fire_ = 2; }
    void Up() { fire_ = 0; }

    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> weapons_;
    std::vector<std::unique_ptr<TestControllable>> owners_;
    std::vector<std::unique_ptr<OwnerObject>> objects_;
    TestAimer aimer_;
    uint32_t fire_ = 0;
    uint32_t reload_ = 0;
};

TEST_F(FireCycleTest, ASalvoOfThreeStepsOfTwoShotsFiresSixBulletsInOneFrame) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropSalvoCount, "3"},
                                           {C::kPropShotsPerStep, "2"},
                                           {C::kPropShotInterval, "0.5"},
                                           {HashName("RoundsPerClip"), "30"}});
    WeaponCannon* w = Make(c);
    const int before = w->GetAmmoCounter()->GetRounds();
    Press();
    Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateFiring);
    EXPECT_EQ(Ordnance::GetLiveCount(), 6u);
    EXPECT_EQ(w->GetShotsMade(), 6u);
    EXPECT_EQ(before - w->GetAmmoCounter()->GetRounds(), 6);
    EXPECT_EQ(w->GetRecoilSteps(), 3u);
    EXPECT_EQ(GetIncomingFireRecord().calls, 6u);   // each shot tells the AI
    EXPECT_EQ(w->GetShotsMarked(), 6u);   // each bullet marked its weapon
}

TEST_F(FireCycleTest, AnEmptyClipReloadsAndWithoutStockWaitsUntilAmmunitionIsGiven) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "2"},
                                           {WeaponClass::kPropReloadTime, "0.5"}});
    WeaponCannon* w = Make(c, 0, 1);   // one clip: nothing in stock
    Hold();
    for (int i = 0; i < 12 && w->GetWeaponState() != Weapon::kStateWaitingForAmmo; ++i) Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateWaitingForAmmo);
    EXPECT_EQ(w->GetShotsMade(), 2u);
    Up();
    w->GetAmmoCounter()->AddClips(1.0f);
    Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    int frames = 1;
    while (w->GetWeaponState() == Weapon::kStateReloading && frames < 40) Frame(), ++frames;
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateIdle);
    EXPECT_NEAR(frames * kDt, 0.5f + kDt, kDt + 1e-4f);
    EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), 2);
}

TEST_F(FireCycleTest, ADeselectedWeaponKeepsItsReloadTimer) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "1"},
                                           {WeaponClass::kPropReloadTime, "1.0"}});
    WeaponCannon* w = Make(c);
    Press();
    for (int i = 0; i < 6; ++i) Frame();
    Up();
    ASSERT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    for (int i = 0; i < 6; ++i) Frame();
    const float kept = w->GetTimer();
    EXPECT_GT(kept, 0.1f);
    w->Deselect(0, 0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    EXPECT_FLOAT_EQ(w->GetTimer(), kept);
    w->Select(0, true);
    int frames = 0;
    while (w->GetWeaponState() == Weapon::kStateReloading && frames < 60) Frame(), ++frames;
    EXPECT_NEAR(frames * kDt, 1.0f - kept, 2 * kDt);
}

TEST_F(FireCycleTest, APrecisionClassFiresOneCyclePerPress) {
    WeaponCannonClass* c = Gun("tst_pistol", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                              {C::kPropShotInterval, "0.1"},
                                              {0xED9D56DBu, "1"}});   // precision
    ASSERT_TRUE(c->IsPrecision());
    WeaponCannon* w = Make(c);
    Press();
    Frame();
    EXPECT_EQ(w->GetShotsMade(), 1u);
    EXPECT_EQ(fire_ & 3u, 0u);   // the press was consumed
    // Held on as the input layer steps it: the consumed press stays consumed until released.
    for (int i = 0; i < 20; ++i) {
        UpdateButtonState(&fire_, kDt, true);
        Frame();
    }
    EXPECT_EQ(w->GetShotsMade(), 1u);
    UpdateButtonState(&fire_, kDt, false);
    Frame();
    UpdateButtonState(&fire_, kDt, true);
    Frame();
    EXPECT_EQ(w->GetShotsMade(), 2u);
}

TEST_F(FireCycleTest, APlayersPressDuringAReloadDryFiresOnceAnAIsNever) {
    GameSoundScope sound;
    sound.Define({{"tst_click"}});
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "1"},
                                           {WeaponClass::kPropReloadTime, "2.0"},
                                           {0x20E1E379u, "tst_click"}});   // dry-fire sound
    for (int32_t player : {0, -1}) {
        SCOPED_TRACE(player);
        WeaponCannon* w = Make(c, player);
        Press();
        Frame();
        Up();
        for (int i = 0; i < 6 && w->GetWeaponState() != Weapon::kStateReloading; ++i) Frame();
        ASSERT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
        const uint32_t before = SoundRef::GetPlayCount();
        Press();
        Frame();
        Hold();
        Frame();
        Frame();
        EXPECT_EQ(SoundRef::GetPlayCount() - before, player >= 0 ? 1u : 0u);
        if (player >= 0) {
            EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_click"));
        }
        weapons_.clear();
        Up();
    }
}

TEST_F(FireCycleTest, AnAIFlownFlyersWeaponNeverOverheats) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.05"},
                                           {HashName("HeatPerShot"), "0.5"},
                                           {HashName("RoundsPerClip"), "100"}});
    struct Row {
        int32_t player;
        bool flyer;
        bool overheats;
    };
    for (const Row& r : {Row{-1, true, false}, Row{0, true, true}, Row{-1, false, true}}) {
        WeaponCannon* w = Make(c, r.player, 4, r.flyer);
        bool overheated = false;
        Hold();
        for (int i = 0; i < 30; ++i) {
            Frame();
            overheated = overheated || w->GetWeaponState() == Weapon::kStateOverheated;
        }
        EXPECT_EQ(overheated, r.overheats) << r.player << r.flyer;
        EXPECT_EQ(w->GetHeatBar()->IsDepleted(), true) << r.player << r.flyer;
        weapons_.clear();
        Up();
    }
}

TEST_F(FireCycleTest, ToggleZoomStepsThroughTheScopeUnlessTheClassZoomsSmoothly) {
    WeaponCannonClass* stepped = Gun("tst_scope", {{WeaponClass::kPropZoomMin, "2"},
                                                   {HashName("ZoomMax"), "6"},
                                                   {WeaponClass::kPropTurnDivisorAtMin, "2"},
                                                   {HashName("ZoomTurnDivisorMax"), "6"}});
    WeaponCannon* w = Make(stepped);
    EXPECT_TRUE(w->ToggleZoom(true));
    EXPECT_FLOAT_EQ(w->GetZoom(), stepped->zoomMax);
    EXPECT_FALSE(w->ToggleZoom(true));
    EXPECT_FLOAT_EQ(w->GetZoom(), stepped->zoomMin);
    WeaponCannonClass* smooth = Gun("tst_smooth", {{WeaponClass::kPropZoomMin, "2"},
                                                   {HashName("ZoomMax"), "6"},
                                                   {HashName("ZoomRate"), "1"}});
    ASSERT_NE(smooth->zoomRate, 0.0f);
    WeaponCannon* s = Make(smooth);
    EXPECT_FALSE(s->ToggleZoom(true));   // the second press leaves the scope at once
    EXPECT_FLOAT_EQ(s->GetZoom(), smooth->zoomMin);
    s->UpdateZoom(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(s->GetZoom(), smooth->zoomMax);
}

TEST_F(FireCycleTest, TwoSkippedAIFramesKeepOnlyTheSecondsTime) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"}, {C::kPropChargeTime, "2"}});
    WeaponCannon* w = Make(c, -1);
    Press();
    Frame();
    ASSERT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
    Hold();
    const float t0 = w->GetTimer();
    w->SetSkipFrame(true);
    Frame(0.1f);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(w->GetPendingDt(), 0.2f);
    EXPECT_FLOAT_EQ(w->GetTimer(), t0);
    w->SetSkipFrame(false);
    Frame(0.05f);
    EXPECT_NEAR(w->GetTimer(), t0 + 0.25f, 1e-5f);
}

// ---- Cannon ----

TEST_F(FireCycleTest, AChargeReleasedEarlyGivesEveryShotOfTheCycleItsCharge) {
    WeaponCannonClass* c = Gun("tst_charger", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                               {C::kPropChargeTime, "2.0"},
                                               {C::kPropShotInterval, "1"},
                                               {C::kPropSalvoCount, "2"}});
    WeaponCannon* w = Make(c);
    Press();
    Frame();
    Hold();
    for (int i = 0; i < 14; ++i) Frame();   // 0.5 s charging in all
    EXPECT_NEAR(w->GetTimer(), 0.5f, 1e-4f);
    Release();
    Frame();
    EXPECT_EQ(w->GetShotsMade(), 2u);
    EXPECT_FLOAT_EQ(w->GetLastShotCharge(), 0.25f);
    // Without a charge time every shot carries a full charge.
    WeaponCannon* plain = Make(Gun("tst_plain", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"}}));
    Press();
    Frame();
    EXPECT_FLOAT_EQ(plain->GetLastShotCharge(), 1.0f);
}

TEST_F(FireCycleTest, AFirstStepDelayFiresInTheSecondFrame) {
    WeaponCannon* w = Make(Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                           {C::kPropFirstStepDelay, "0.1"},
                                           {C::kPropShotInterval, "1"}}));
    Press();
    Frame(0.05f);
    EXPECT_EQ(w->GetShotsMade(), 0u);
    Hold();
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(w->GetShotsMade(), 1u);
}

TEST_F(FireCycleTest, APatternRunsOnAcrossCyclesAndADerivedClassHasNone) {
    WeaponCannonClass* c = Gun("tst_spread", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                              {C::kPropShotInterval, "0.1"},
                                              {C::kPropPatternCount, "3"},
                                              {C::kPropPatternPair, "0 10"},
                                              {C::kPropPatternPair, "0 20"},
                                              {C::kPropPatternPair, "0 30"},
                                              {C::kPropPatternPair, "0 40"}});   // beyond the count: ignored
    EXPECT_EQ(c->patternCount, 3);
    WeaponCannon* w = Make(c);
    std::vector<float> yaws;
    Hold();
    for (int i = 0; i < 12 && yaws.size() < 4; ++i) {
        const uint32_t shots = w->GetShotsMade();
        Frame();
        if (w->GetShotsMade() != shots) yaws.push_back(std::atan2(w->GetLastShotDirection().x, w->GetLastShotDirection().z));
    }
    ASSERT_EQ(yaws.size(), 4u);
    const float expected[4] = {10, 20, 30, 10};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(yaws[i], expected[i] * kDeg, 1e-4f) << i;
    WeaponCannonClass* derived = Gun("tst_spread_child", {}, "tst_spread");
    EXPECT_EQ(derived->patternCount, 0);
    EXPECT_EQ(derived->pattern, nullptr);
}

TEST_F(FireCycleTest, EveryThirdShotAlsoMakesTheAlternateOrdnance) {
    ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_tracer", {}));
    WeaponCannon* w = Make(Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                           {C::kPropShotInterval, "0.1"},
                                           {C::kPropAltOrdnance, "tst_tracer"},
                                           {C::kPropAltOrdnanceEvery, "3"}}));
    Hold();
    std::vector<uint32_t> made;
    for (int i = 0; i < 40 && w->GetAltShotCounter() < 7; ++i) {
        const uint32_t before = w->GetShotsMade();
        Frame();
        if (w->GetShotsMade() != before) made.push_back(w->GetShotsMade() - before);
    }
    ASSERT_GE(made.size(), 7u);
    const uint32_t expected[7] = {2, 1, 1, 2, 1, 1, 2};   // shots 1, 4, 7 doubled
    for (int i = 0; i < 7; ++i) EXPECT_EQ(made[i], expected[i]) << i;
}

// The counter comes from the network as 31 bits; at the top it wraps to 0 and the pattern goes on.
TEST_F(FireCycleTest, TheAlternateShotCounterFromTheNetworkWrapsAtItsTop) {
    ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_tracer", {}));
    WeaponCannon* w = Make(Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {HashName("RoundsPerClip"), "100"},
                                           {C::kPropShotInterval, "0.1"},
                                           {C::kPropAltOrdnance, "tst_tracer"},
                                           {C::kPropAltOrdnanceEvery, "3"}}));
    MemoryNetBits bits;
    w->Weapon::WriteNetState(bits);
    bits.WriteBits(0, 8);            // charge
    bits.WriteBits(0, 13);           // recoil
    bits.WriteBits(0xFFFFFFFFu, 32); // the counter: 31 bits taken
    bits.WriteBits(0, 1 + 6 + 15);   // trigger, salvo, salvo delay
    bits.Rewind();
    ASSERT_TRUE(w->ReadNetState(bits));
    ASSERT_EQ(w->GetAltShotCounter(), 0x7FFFFFFF);
    Hold();
    std::vector<uint32_t> made;
    for (int i = 0; i < 40 && made.size() < 4; ++i) {
        const uint32_t before = w->GetShotsMade();
        Frame();
        if (w->GetShotsMade() != before) made.push_back(w->GetShotsMade() - before);
    }
    EXPECT_EQ(made, (std::vector<uint32_t>{1, 2, 1, 1})) << "2^31 - 1 is not a multiple of 3, 0 is";
    EXPECT_EQ(w->GetAltShotCounter(), 3);
}

TEST_F(FireCycleTest, AScopedAIWeaponAimsWithTheErrorOfItsTargetsDistanceBand) {
    WeaponCannonClass* c = Gun("tst_sniper", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                              {0xED9D56DBu, "1"},
                                              {HashName("ZoomMax"), "6"}});
    WeaponCannon* w = Make(c, -1);
    auto* unit = new UnitController(owners_.back().get());
    owners_.back()->SetController(unit, true);
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0f);   // no target yet
    auto target = std::make_unique<PlainObject>(cls.get(), EntityDesc());
    target->SetMatrix(At(Vector3(0, 0, 20)));
    unit->GetControl().SetTarget(target.get());
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0499f);   // d2 = 400 lies in the band below 1600
    w->SetAIAimErrorScale(2.0f);
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0998f);
    unit->GetControl().SetTarget(nullptr);
    owners_.back()->ClearController();
}

TEST_F(FireCycleTest, ShotIntervalsKeepAFloorAndAnOrder) {
    struct Row {
        const char* text;
        float min, max;
    };
    int n = 0;
    for (const Row& r : {Row{"0.005", 0.01f, 0.01f}, Row{"0.2 0.1", 0.2f, 0.2f}, Row{"0.1 0.3", 0.1f, 0.3f}}) {
        char name[16];
        std::snprintf(name, sizeof name, "tst_i%d", n++);
        WeaponCannonClass* c = Gun(name, {{C::kPropShotInterval, r.text}});
        EXPECT_FLOAT_EQ(c->shotIntervalMin, r.min) << r.text;
        EXPECT_FLOAT_EQ(c->shotIntervalMax, r.max) << r.text;
    }
    // Counts held to their fields; a recoil rate without a cycle length leaves the cap.
    WeaponCannonClass* c = Gun("tst_held", {{C::kPropSalvoCount, "100"},
                                            {C::kPropShotsPerStep, "500"},
                                            {C::kPropPatternCount, "100000"},
                                            {C::kPropSpreadCap, "3"},
                                            {C::kPropSpreadPerStep, "1"},
                                            {C::kPropSpreadRecoveryRate, "2"}});
    EXPECT_EQ(c->salvoCount, 63);
    EXPECT_EQ(c->shotsPerStep, 120);
    EXPECT_EQ(c->patternCapacity, 256);
    EXPECT_FLOAT_EQ(c->spreadCap, 3.0f * kDeg);
    EXPECT_FLOAT_EQ(c->spreadRecovery, 2.0f * kDeg);
}

TEST_F(FireCycleTest, AReleaseHalfwayThroughAWindUpWindsDownForTheSameFraction) {
    WeaponCannon* w = Make(Gun("tst_minigun", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                               {C::kPropShotInterval, "0.1"},
                                               {C::kPropWindUpTime, "1.0"},
                                               {C::kPropWindDownTime, "2.0"},
                                               {C::kPropSpinSound, "tst_spin"}}));
    Press();
    Frame(0.5f);
    Hold();
    EXPECT_NEAR(w->GetWindTimer(), 0.5f, 1e-5f);
    EXPECT_EQ(w->GetShotsMade(), 0u);
    Up();
    Frame(0.0001f);
    EXPECT_FALSE(w->IsTriggerHeld());
    EXPECT_NEAR(w->GetWindTimer(), 1.0f, 1e-3f);
    int frames = 0;
    while (w->GetWeaponState() != Weapon::kStateIdle && frames < 100) Frame(0.1f), ++frames;
    EXPECT_NEAR(frames * 0.1f, 1.0f, 0.15f);
    EXPECT_EQ(w->GetShotsMade(), 0u);
}

TEST_F(FireCycleTest, APlayersFirstStepsRestBelowTheSpreadFloor) {
    WeaponCannon* w = Make(Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                           {C::kPropSalvoCount, "4"},
                                           {C::kPropStepDelay, "0.1"},
                                           {C::kPropShotInterval, "1"},
                                           {C::kPropSpreadFloor, "1"},
                                           {C::kPropSpreadPerStep, "0.5"},
                                           {C::kPropSpreadCap, "10"}}));
    EXPECT_FLOAT_EQ(w->GetRecoil(), -1.0f * kDeg);
    const float expected[4] = {0.0f, 0.0f, 0.0f, 0.5f * kDeg};
    Press();
    for (int step = 0; step < 4; ++step) {
        Frame(0.1f);
        Hold();
        EXPECT_EQ(w->GetShotsMade(), static_cast<uint32_t>(step + 1));
        EXPECT_NEAR(w->GetLastShotPitchSpread(), expected[step], 1e-6f) << step;
    }
    // An AI owner's recoil starts at 0: its first step already rises above it.
    WeaponCannon* bot = Make(w->GetClass(), -1);
    EXPECT_FLOAT_EQ(bot->GetRecoil(), 0.0f);
}

TEST_F(FireCycleTest, AHostQueuesEveryShotForItsClientsAndMakesItTooButADedicatedOneShowsNoFireEffect) {
    // View 0 looks at the mount from 15 m: a shown fire effect is in view.
    ViewCamera* view = GetCameraManager()->GetViewCamera(0);
    view->matrix = At(Vector3(0, 2, -15));
    SyncRenderCamera(*view);
    OvEffectClass flash(HashName("tst_muzzle"));
    WeaponCannonClass* gun = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                             {WeaponClass::kPropFireEffect, "tst_muzzle"},
                                             {HashName("RoundsPerClip"), "100"},
                                             {C::kPropSalvoCount, "3"},
                                             {C::kPropShotsPerStep, "2"},
                                             {C::kPropShotInterval, "1"}});
    ASSERT_EQ(gun->fireEffect, &flash);
    for (const bool dedicated : {false, true}) {
        SCOPED_TRACE(dedicated);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetDedicated(dedicated);
        ResetFireEvents();
        WeaponCannon* w = Make(gun);
        const int effects = OvEffectObject::GetLiveCount();
        Press();
        Frame();
        EXPECT_EQ(GetQueuedFireEventCount(), 6u);
        EXPECT_EQ(w->GetShotsMade(), 6u);
        ASSERT_NE(GetQueuedFireEvent(0), nullptr);
        EXPECT_EQ(GetQueuedFireEvent(0)->ordnanceClass, FindOrdnanceClass(HashName("tst_round")));
        EXPECT_EQ(OvEffectObject::GetLiveCount() - effects, dedicated ? 0 : 6);
        Release();
        Frame();
        weapons_.clear();
        DeleteAllOrdnance();
    }
    DestroyAllEffects();
}

// A shot made on the host reaches the game update of a client whose view is
// within 150 units of its path, and the client makes it from the section;
// one beyond gets the end marker only.
TEST_F(FireCycleTest, AHostsShotReachesAClientWithin150UnitsOfItsViewAndNoFurther) {
    WeaponCannonClass* gun = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                             {HashName("RoundsPerClip"), "100"},
                                             {C::kPropShotInterval, "1"}});
    // Classes travel by 8-bit serial: a long run of tests numbers them beyond it.
    if (FindOrdnanceClass(HashName("tst_round"))->GetSerial() > 254 || gun->GetSerial() > 254)
        GTEST_SKIP() << "class serials beyond 254 in this process";
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    ResetFireEvents();
    Make(gun, -1);
    Press();
    Frame();
    ASSERT_EQ(GetQueuedFireEventCount(), 1u);
    constexpr int kClient = 3;
    struct Case {
        float x;
        bool arrives;
    } const cases[] = {{149.9f, true}, {150.2f, false}, {-20.0f, true}, {400.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        GetNetPlayer(kClient).fireCursor_ = 0;
        GetNetPlayer(kClient).vectorObject_ = Vector3(c.x, 1.0f, 0.0f);   // the fire point is (0, 1, 0)
        *NetGetPeerLastHeardRef(kClient) = GetNetTime();
        NetSetAmHost(true);
        BitStream s;
        s.BeginWrite();
        WriteFireEvents(s, kClient);
        const int bits = s.GetWrittenBits();
        s.EndWrite();
        EXPECT_EQ(GetNetPlayer(kClient).fireCursor_, 1) << "the cursor moves to the head";
        NetSetAmHost(false);
        ASSERT_TRUE(IsMultiplayerClient());
        const uint32_t before = Ordnance::GetLiveCount();
        s.BeginRead();
        ReadFireEvents(s);
        EXPECT_FALSE(s.ReadPastEnd());
        s.FreePackets();
        EXPECT_EQ(Ordnance::GetLiveCount() - before, c.arrives ? 1u : 0u);
        if (!c.arrives) EXPECT_EQ(bits, 1) << "the end marker alone";
    }
    EXPECT_EQ(GetDroppedFireEventCount(), 0u);
    // Written again for the same client, nothing is left: the cursor stands at the head.
    NetSetAmHost(true);
    BitStream again;
    again.BeginWrite();
    WriteFireEvents(again, kClient);
    EXPECT_EQ(again.GetWrittenBits(), 1);
    again.EndWrite();
    again.FreePackets();
    // The client's own character's shot (or its partner slot's) is not sent back to it.
    CreateCharacters(8);
    for (int i = 0; i < 8; ++i) Character::TakeFreeRecord();
    ResetFireEvents();
    owners_.back()->Seat(Character::Get(kClient), kClient);
    Up();
    Frame();
    Press();
    for (int i = 0; i < 40 && GetQueuedFireEventCount() == 0; ++i) Frame();
    ASSERT_EQ(GetQueuedFireEventCount(), 1u);
    GetNetPlayer(kClient).vectorObject_ = Vector3(1.0f, 1.0f, 0.0f);
    BitStream own;
    own.BeginWrite();
    WriteFireEvents(own, kClient);
    EXPECT_EQ(own.GetWrittenBits(), 1) << "its own shot";
    own.EndWrite();
    own.FreePackets();
    GetNetPlayer(4).vectorObject_ = Vector3(1.0f, 1.0f, 0.0f);
    *NetGetPeerLastHeardRef(4) = GetNetTime();
    BitStream other;
    other.BeginWrite();
    WriteFireEvents(other, 4);
    EXPECT_GT(other.GetWrittenBits(), 1) << "another client at the same place gets it";
    other.EndWrite();
    other.FreePackets();
    ResetFireEvents();
    owners_.back()->SetCharacter(nullptr);
    Character::ResetAll();
}

TEST_F(FireCycleTest, TheNetworkStateOfBaseAndCannonRoundTrips) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1 0.3"},
                                           {C::kPropSalvoCount, "3"},
                                           {C::kPropStepDelay, "0.05"},
                                           {C::kPropSpreadCap, "4"},
                                           {C::kPropSpreadPerStep, "1"},
                                           {HashName("HeatPerShot"), "0.1"},
                                           {HashName("RoundsPerClip"), "30"}});
    WeaponCannon* a = Make(c);
    Hold();
    Frame();
    ASSERT_EQ(a->GetWeaponState(), Weapon::kStateFiring);
    MemoryNetBits bits;
    a->WriteNetState(bits);
    WeaponCannon* b = Make(c);
    bits.Rewind();
    ASSERT_TRUE(b->ReadNetState(bits));
    EXPECT_EQ(b->GetWeaponState(), a->GetWeaponState());
    EXPECT_FLOAT_EQ(b->GetTimer(), a->GetTimer());
    EXPECT_EQ(b->GetAmmoCounter()->GetRounds(), a->GetAmmoCounter()->GetRounds());
    EXPECT_NEAR(b->GetHeatBar()->GetValue(), a->GetHeatBar()->GetValue(), 0.01f);
    EXPECT_NEAR(b->GetRecoil(), a->GetRecoil(), 4 * kDeg / 8000.0f);
    EXPECT_EQ(b->GetSalvoLeft(), a->GetSalvoLeft());
    EXPECT_NEAR(b->GetSalvoDelay(), a->GetSalvoDelay(), 0.001f);
    EXPECT_NEAR(b->GetDuration(), a->GetDuration(), 0.2f / 63 + 1e-5f);
    EXPECT_EQ(b->IsTriggerHeld(), a->IsTriggerHeld());
    EXPECT_EQ(bits.GetReadBit(), bits.GetBitCount());
    // A state of 7-15 refuses the record; recoil over an empty range reads as its bound.
    MemoryNetBits bad;
    bad.WriteBits(9, 4);
    bad.Rewind();
    EXPECT_FALSE(b->ReadNetState(bad));
    EXPECT_EQ(b->GetWeaponState(), a->GetWeaponState());
    WeaponCannon* flat = Make(Gun("tst_flat", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"}}));
    MemoryNetBits idle;
    idle.WriteBits(0, 4);
    for (int i = 0; i < 4; ++i) idle.WriteBits(0xFFFFFFFFu, 32);
    idle.Rewind();
    ASSERT_TRUE(flat->ReadNetState(idle));
    EXPECT_FLOAT_EQ(flat->GetRecoil(), 0.0f);
}

// A mount's chain: a single-barrel base, a skipped one, and a three-barrel
// gun the weapon fires from (its chain's last). The gun's barrels fire 0, 1,
// 2, each from its own place, then the cycle moves on to the base (the
// skipped aimer is passed over), then back to the gun's barrel 0.
TEST_F(FireCycleTest, ThreeBarrelsFireInTurnThenTheNextAimerOfTheChainThatIsNotSkipped) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "30"}});
    AimerDesc base;
    base.SetProperty(0x1E534B12u, "base_barrel", nullptr);
    base.SetProperty(0x665D96EAu, "", nullptr);
    base.SetProperty(0x1E534B12u, "skipped_barrel", nullptr);
    base.SetProperty(0x407E801Eu, "1", nullptr);
    base.SetProperty(0x665D96EAu, "", nullptr);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) base.SetProperty(0xE98F377Cu, "", nullptr);
        base.SetProperty(0x1E534B12u, i == 0 ? "b0" : i == 1 ? "b1" : "b2", nullptr);
    }
    AimerDesc* gunDesc = base.GetNext()->GetNext();
    ASSERT_EQ(gunDesc->barrelCount, 3);
    for (int i = 0; i < 3; ++i) gunDesc->barrels[i].position = Vector3(0.5f * (i - 1), 0, 0);   // side by side

    objects_.push_back(std::make_unique<OwnerObject>(this->cls.get(), false));
    owners_.push_back(std::make_unique<TestControllable>(nullptr, 0));
    owners_.back()->entity = objects_.back().get();
    Aimer chain(&base, owners_.back().get(), &objects_.back()->GetMatrix(), nullptr, nullptr);
    Aimer* skipped = chain.GetNextInChain();
    Aimer* gun = skipped->GetNextInChain();
    ASSERT_EQ(gun->GetNextInChain(), &chain);
    WeaponDesc d;
    d.owner = owners_.back().get();
    d.aimer = &chain;
    d.fireButton = &fire_;
    d.clipCount = 4;
    auto* w = static_cast<WeaponCannon*>(c->CreateWeapon(d));
    ASSERT_NE(w, nullptr);
    weapons_.emplace_back(w);
    w->Select(0, true);
    Hold();
    std::vector<int> gunBarrels;
    std::vector<float> gunFirePointX;
    uint32_t shots = w->GetShotsMade();
    for (int frame = 0; frame < 40 && w->GetShotsMade() < 5; ++frame) {
        Frame();
        if (w->GetShotsMade() != shots) {
            shots = w->GetShotsMade();
            gunBarrels.push_back(gun->GetBarrel());
            gunFirePointX.push_back(gun->GetFirePoint().x);
        }
    }
    ASSERT_EQ(w->GetShotsMade(), 5u);
    EXPECT_EQ(gun->GetBarrelsFired(), 4u);
    EXPECT_EQ(chain.GetBarrelsFired(), 1u);
    EXPECT_EQ(skipped->GetBarrelsFired(), 0u);
    // After each shot the gun's next barrel: 1, 2, 0 (the base's turn), 0, 1.
    EXPECT_EQ(gunBarrels, (std::vector<int>{1, 2, 0, 0, 1}));
    EXPECT_FLOAT_EQ(gunFirePointX[0] - gunFirePointX[2], 0.5f) << "barrel 1 sits 0.5 m right of barrel 0";
    EXPECT_FLOAT_EQ(gun->GetRecoil(0), 1.0f) << "its last shot; the aimers did not run to bring it back";
    weapons_.clear();
}

}  // namespace

// Hand-thrown grenades: the host path, so that every throw's record can be read.
class GrenadeThrowTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        ASSERT_TRUE(ReadClass("ordc", "grenade", "tst_frag_shell", {{OrdnanceBulletClass::kPropSpeed, "12"}}));
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
    }
    WeaponGrenadeClass* Grenade(const char* name, Props props) {
        EXPECT_TRUE(ReadClass("wpnc", "grenade", name, props));
        auto* c = static_cast<WeaponGrenadeClass*>(FindWeaponClass(HashName(name)));
        EXPECT_NE(c, nullptr);
        return c;
    }
    using G = WeaponGrenadeClass;
};

TEST_F(GrenadeThrowTest, ACheckedChargePicksTheStyleAndTheStrengthAndTheStylesReleaseTime) {
    WeaponGrenadeClass* c = Grenade("tst_grenade", {{WeaponClass::kPropOrdnance2, "tst_frag_shell"},
                                                    {HashName("RoundsPerClip"), "1"},
                                                    {G::kPropChargeTime, "1.0"}});
    EXPECT_EQ(c->throwStyle, -1);
    struct Row {
        int held;          // frames of 0.1 s with the button down
        int32_t state;     // Firing (style 0) or FiringSingle (style 1)
        float strength, release;
    };
    for (const Row& r : {Row{4, Weapon::kStateFiring, 0.4f, 0.5f}, Row{5, Weapon::kStateFiringSingle, 0.5f, 0.36f}}) {
        ResetFireEvents();
        auto* w = static_cast<WeaponGrenade*>(MakeWeapon(c));
        const int32_t rounds = w->GetAmmoCounter()->GetRounds();
        Press();
        Frame(0.1f);
        Hold();
        for (int i = 1; i < r.held; ++i) Frame(0.1f);
        EXPECT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
        Release();
        Frame(0.0f);
        Up();
        EXPECT_EQ(w->GetWeaponState(), r.state) << r.held;
        EXPECT_NEAR(w->GetThrowStrength(), r.strength, 1e-5f);
        EXPECT_EQ(w->GetThrowIndex(), r.state - 1);
        EXPECT_TRUE(w->IsReleasePending());
        EXPECT_NE(w->GetFlags() & Weapon::kFlagHidden, 0u);
        EXPECT_NEAR(w->GetDuration(), r.release + 0.125f, 1e-5f);
        int frames = 0;
        while (!w->IsReleased() && frames < 100) Frame(0.01f), ++frames;
        EXPECT_NEAR(frames * 0.01f, r.release, 0.015f) << r.held;
        ASSERT_EQ(GetQueuedFireEventCount(), 1u);
        EXPECT_NEAR(GetQueuedFireEvent(0)->charge, r.strength, 1e-5f);
        EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), rounds - 1);
        for (int i = 0; i < 100; ++i) Frame(0.1f);   // recovery and the reload of the one-round clip: shown again
        EXPECT_EQ(w->GetFlags() & Weapon::kFlagHidden, 0u);
        EXPECT_EQ(GetQueuedFireEventCount(), 1u);
        weapons_.clear();
        DeleteAllOrdnance();
    }
}

TEST_F(GrenadeThrowTest, ReleaseTimeKeysAndOddValuesLeaveAThrowableClass) {
    WeaponGrenadeClass* c = Grenade("tst_keys", {{G::kPropReleaseTimes, "0.7"},
                                                 {G::kPropReleaseTime, "0.2"},
                                                 {G::kPropRecoveryTime, "0"},
                                                 {G::kPropThrowStyle, "5"},
                                                 {G::kPropHideWhileFiring, "0"},
                                                 {G::kPropThrowLift, "0.5"}});
    EXPECT_FLOAT_EQ(c->releaseTimes[0], 0.2f);
    EXPECT_FLOAT_EQ(c->releaseTimes[1], 0.7f);
    EXPECT_FLOAT_EQ(c->releaseTimes[2], 0.7f);
    EXPECT_FLOAT_EQ(c->recoveryTime, 0.01f);
    EXPECT_EQ(c->throwStyle, -1);
    EXPECT_EQ(c->hideWhileFiring, 0);
    EXPECT_FLOAT_EQ(c->throwLift, 0.5f);
    for (const char* style : {"1", "0", "-2", "129"}) {
        ASSERT_TRUE(c->SetProperty(G::kPropThrowStyle, style));
        EXPECT_EQ(c->throwStyle, style[0] == '1' && style[1] == 0 ? 1 : style[0] == '0' ? 0 : -1) << style;
    }
    ASSERT_TRUE(ReadClass("wpnc", "tst_keys", "tst_keys_copy2", {}));
    auto* copy = static_cast<WeaponGrenadeClass*>(FindWeaponClass(HashName("tst_keys_copy2")));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetTypeName(), "WeaponGrenadeClass");
    EXPECT_FLOAT_EQ(copy->releaseTimes[0], 0.2f);
    EXPECT_FLOAT_EQ(copy->recoveryTime, 0.01f);
}

TEST_F(GrenadeThrowTest, AProneThrowLeavesFromTheOwnersOriginWithThePlayersLift) {
    WeaponGrenadeClass* c = Grenade("tst_grenade", {{WeaponClass::kPropOrdnance2, "tst_frag_shell"},
                                                    {HashName("RoundsPerClip"), "4"}});
    auto* w = static_cast<WeaponGrenade*>(MakeWeapon(c));
    const float still[3] = {0, 0, 0};
    w->SetOwnerPosture(2, 0.0f, false, false, still);
    Press();
    Frame(0.0f);
    Hold();
    EXPECT_EQ(w->GetThrowIndex(), 2);
    EXPECT_NEAR(w->GetDuration(), 0.584f + 0.125f, 1e-5f);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    ASSERT_GE(GetQueuedFireEventCount(), 1u);
    const FireEventRecord* e = GetQueuedFireEvent(static_cast<int>(GetQueuedFireEventCount()) - 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->position, Vector3(0, 0, 0));   // no sample fills the prone hand point
    const float l = std::sqrt(1.0f + 0.09f);
    EXPECT_NEAR(e->direction.y, 0.3f / l, 1e-5f);
    EXPECT_NEAR(e->direction.z, 1.0f / l, 1e-5f);
    EXPECT_FLOAT_EQ(e->charge, 1.0f);
}

TEST_F(GrenadeThrowTest, NoAmmunitionOrADeselectionBeforeTheReleaseThrowsNothing) {
    WeaponGrenadeClass* c = Grenade("tst_grenade", {{WeaponClass::kPropOrdnance2, "tst_frag_shell"},
                                                    {HashName("RoundsPerClip"), "4"}});
    auto* w = static_cast<WeaponGrenade*>(MakeWeapon(c));
    const int32_t rounds = w->GetAmmoCounter()->GetRounds();
    Press();
    Frame(0.1f);
    w->Deselect(0, 0);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);
    EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), rounds);
    // A fresh weapon whose clip is emptied mid-throw.
    Up();
    auto* dry = static_cast<WeaponGrenade*>(MakeWeapon(c));
    Press();
    Frame(0.1f);
    dry->GetAmmoCounter()->Empty();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);
    EXPECT_TRUE(dry->IsReleased() || dry->GetWeaponState() != Weapon::kStateFiring);
}

TEST_F(GrenadeThrowTest, TheThrowsNetworkStateRoundTrips) {
    WeaponGrenadeClass* c = Grenade("tst_grenade", {{WeaponClass::kPropOrdnance2, "tst_frag_shell"},
                                                    {HashName("RoundsPerClip"), "4"},
                                                    {G::kPropChargeTime, "1.0"}});
    auto* a = static_cast<WeaponGrenade*>(MakeWeapon(c));
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    Release();
    Frame(0.0f);
    ASSERT_EQ(a->GetWeaponState(), Weapon::kStateFiringSingle);
    MemoryNetBits bits;
    a->WriteNetState(bits);
    Up();
    auto* b = static_cast<WeaponGrenade*>(MakeWeapon(c, 1));
    bits.Rewind();
    ASSERT_TRUE(b->ReadNetState(bits));
    EXPECT_EQ(b->GetWeaponState(), Weapon::kStateFiringSingle);
    EXPECT_NEAR(b->GetThrowStrength(), 0.7f, 1.0f / 255.0f);
    EXPECT_FALSE(b->IsReleased());
    EXPECT_NEAR(b->GetDuration(), 0.36f + 0.125f, 1e-5f);
    EXPECT_NE(b->GetFlags() & Weapon::kFlagShotFired, 0u);
}

// Lasers and binoculars, on the host path like the throws.
class LaserTest : public GrenadeThrowTest {
protected:
    void SetUp() override {
        GrenadeThrowTest::SetUp();
        ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_bolt", {{HashName("damage"), "5"}}));
    }
    WeaponLaserClass* Laser(const char* name, const char* cycle, const char* beam) {
        EXPECT_TRUE(ReadClass("wpnc", "laser", name, {{WeaponClass::kPropOrdnance2, "tst_bolt"},
                                                       {HashName("RoundsPerClip"), "100"},
                                                       {WeaponLaserClass::kPropCycleTime, cycle},
                                                       {WeaponLaserClass::kPropBeamTime, beam}}));
        auto* c = static_cast<WeaponLaserClass*>(FindWeaponClass(HashName(name)));
        EXPECT_NE(c, nullptr);
        return c;
    }
    using L = WeaponLaserClass;
};

TEST_F(LaserTest, ACycleBeamsFivePiecesOfAFifthEachAndUsesOneShotOfAmmunitionPerBarrel) {
    WeaponLaserClass* c = Laser("tst_laser", "1.0", "0.5");
    EXPECT_STREQ(c->GetTypeName(), "WeaponLaserClass");
    auto* w = static_cast<WeaponLaser*>(MakeWeapon(c));
    EXPECT_STREQ(w->GetTypeName(), "WeaponLaser");
    EXPECT_TRUE(w->IsKindOf(Weapon::kTypeId));
    const int32_t rounds = w->GetAmmoCounter()->GetRounds();
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 1; i < 5; ++i) Frame(0.1f);
    ASSERT_EQ(GetQueuedFireEventCount(), 5u);
    for (int age = 0; age < 5; ++age) {
        const FireEventRecord* e = GetQueuedFireEvent(age);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->charge, 0.2f, 1e-5f) << age;
        EXPECT_EQ(e->position, Vector3(0, 1, 0));
        EXPECT_EQ(e->direction, Vector3(0, 0, 1));
    }
    EXPECT_FLOAT_EQ(w->GetBeamLeft(), 0.0f);
    EXPECT_NEAR(static_cast<float>(rounds - w->GetAmmoCounter()->GetRounds()), 1.0f, 1e-4f);
    EXPECT_TRUE(w->IsMidSalvo());   // the beam is off for the rest of the cycle
    // Held on, the beam comes back once the cycle's time has passed, and again five pieces.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 5u);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 10u);
    EXPECT_NEAR(static_cast<float>(rounds - w->GetAmmoCounter()->GetRounds()), 2.0f, 1e-4f);
    // Let go: no further cycle, the firing ends.
    Up();
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 10u);
    EXPECT_NE(w->GetWeaponState(), Weapon::kStateFiring);
}

TEST_F(LaserTest, OddTimesLeaveAHarmlessLaserThatNeverLoopsForEver) {
    struct Row {
        const char* cycle;
        const char* beam;
        uint32_t pieces;   // after 1 s held at 0.1 s frames
    } rows[] = {
        {"0", "0", 0},       // no beam: nothing, and each frame still ends
        {"-3", "0", 0},
        {"0", "0.05", 10},   // cycles of 0.05 s beam and 0.01 s off: one or two pieces a frame
    };
    for (const Row& r : rows) {
        ResetFireEvents();
        const std::string name = std::string("tst_odd_") + r.cycle + "_" + r.beam;
        WeaponLaserClass* c = Laser(name.c_str(), r.cycle, r.beam);
        auto* w = static_cast<WeaponLaser*>(MakeWeapon(c));
        Press();
        Frame(0.1f);
        for (int i = 1; i < 10; ++i) Hold(), Frame(0.1f);   // held, also past a precision class's consumed press
        EXPECT_GE(GetQueuedFireEventCount(), r.pieces) << name;
        EXPECT_LE(GetQueuedFireEventCount(), r.pieces * 4) << name;
        Up();
        Frame(0.1f);
        weapons_.clear();
        (void)w;
    }
}

TEST_F(LaserTest, TheBeamsNetworkStateRoundTripsAndADeselectedLaserStopsBeaming) {
    WeaponLaserClass* c = Laser("tst_laser", "1.0", "0.5");
    auto* a = static_cast<WeaponLaser*>(MakeWeapon(c));
    Press();
    Frame(0.1f);
    Hold();
    Frame(0.1f);
    ASSERT_NEAR(a->GetBeamLeft(), 0.3f, 1e-5f);
    MemoryNetBits bits;
    a->WriteNetState(bits);
    auto* b = static_cast<WeaponLaser*>(MakeWeapon(c, 1));
    bits.Rewind();
    ASSERT_TRUE(b->ReadNetState(bits));
    EXPECT_EQ(b->GetWeaponState(), Weapon::kStateFiring);
    EXPECT_NEAR(b->GetBeamLeft(), 0.3f, 0.5f / 63.0f);
    const uint32_t before = GetQueuedFireEventCount();
    a->Deselect(0, 0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(a->GetBeamLeft(), 0.0f);
    EXPECT_EQ(a->GetSegmentsFired(), 2u);
    EXPECT_LE(GetQueuedFireEventCount(), before + 1);   // only b's piece
}

TEST_F(LaserTest, BinocularsNeverFireNorLockOn) {
    ASSERT_TRUE(ReadClass("wpnc", "binoculars", "tst_binoculars", {{WeaponClass::kPropOrdnance2, "tst_bolt"},
                                                                   {WeaponClass::kPropZoomMin, "2"}}));
    WeaponClass* c = FindWeaponClass(HashName("tst_binoculars"));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetTypeName(), "WeaponBinocularsClass");
    EXPECT_EQ(c->lockKindMask | c->trackKindMask | c->lockRelationMask, 0u);
    Weapon* w = MakeWeapon(c);
    EXPECT_STREQ(w->GetTypeName(), "WeaponBinoculars");
    EXPECT_TRUE(w->IsKindOf(WeaponBinoculars::kTypeId));
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateIdle);
}

// Area-effect weapons: the owner at the origin, its aimer firing from (0, 1, 0) along +z, among unit-sized
// targets registered as units.
class AreaEffectTest : public FireCycleTest {
protected:
    using Target = StruckTarget;

    void SetUp() override {
        FireCycleTest::SetUp();
        model_ = collision_test::SphereModel(0.5f);
    }
    void TearDown() override {
        weapons_.clear();
        targets_.clear();
        FireCycleTest::TearDown();
    }
    WeaponAreaEffectClass* Area(const std::string& name, Props props) {
        EXPECT_TRUE(ReadClass("wpnc", "areaeffectweapon", name.c_str(), props));
        auto* c = static_cast<WeaponAreaEffectClass*>(FindWeaponClass(HashName(name.c_str())));
        EXPECT_NE(c, nullptr);
        return c;
    }
    Target* Put(const Vector3& p) {
        targets_.push_back(std::make_unique<Target>(cls.get(), model_.get(), p));
        targets_.back()->SetTeam(2);
        EXPECT_TRUE(targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }
    static float Lost(const Target* t) { return 100.0f - t->GetHealth(); }
    // One press and the frames of a shot.
    void Shoot(int frames = 3) {
        Press();
        Frame(0.1f);
        Up();
        for (int i = 1; i < frames; ++i) Frame(0.1f);
    }
    using A = WeaponAreaEffectClass;

    std::unique_ptr<CollisionModel> model_;
    std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(AreaEffectTest, KeysReadTheirWordsAndACloneCopiesThem) {
    WeaponAreaEffectClass* c = Area("tst_shock", {{A::kPropFireKind, "charge"},
                                                  {A::kPropPushKind, "tst_unknown_word"},
                                                  {A::kPropShape, "tst_unknown_shape"},
                                                  {A::kPropMaxTargets, "9"},
                                                  {A::kPropFireDelay, "0.25"},
                                                  {A::kPropFlag, "3"}});
    EXPECT_STREQ(c->GetTypeName(), "WeaponAreaEffectClass");
    EXPECT_EQ(c->fireKind, A::kCharge);
    EXPECT_EQ(c->pushKind, A::kPushAway);
    EXPECT_EQ(c->shape, A::kSphere);
    EXPECT_EQ(c->maxTargets, 4);
    EXPECT_FLOAT_EQ(c->fireDelay, 0.25f);
    EXPECT_EQ(c->flag, 1);
    EXPECT_FLOAT_EQ(c->reach, 3.0f);
    EXPECT_FLOAT_EQ(c->height, 2.0f);
    ASSERT_TRUE(ReadClass("wpnc", "tst_shock", "tst_shock_copy", {}));
    auto* copy = static_cast<WeaponAreaEffectClass*>(FindWeaponClass(HashName("tst_shock_copy")));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetTypeName(), "WeaponAreaEffectClass");
    EXPECT_EQ(copy->fireKind, A::kCharge);
    EXPECT_EQ(copy->flag, 1);
    Weapon* w = MakeWeapon(copy);
    EXPECT_STREQ(w->GetTypeName(), "WeaponAreaEffect");
}

TEST_F(AreaEffectTest, TheNearestFourAreStruckTheOwnersTargetFirstAndNoneWithoutRoom) {
    // Sphere about (0, 1, 3) of radius 3: five targets at growing distances from its centre.
    std::vector<Target*> ring;
    for (float dz : {0.25f, 0.5f, 1.0f, 1.5f, 2.0f}) ring.push_back(Put(Vector3(0, 1, 3 + dz)));
    WeaponAreaEffectClass* c = Area("tst_shock", {{A::kPropDamage, "10"}});
    auto* w = static_cast<WeaponAreaEffect*>(MakeWeapon(c, -1));
    Shoot();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Lost(ring[i]), 10.0f) << i;
    EXPECT_FLOAT_EQ(Lost(ring[4]), 0.0f);   // the farthest fell out

    // The owner's current target (the farthest) comes first.
    owners_.back()->SetTarget(ring[4]);
    Press();
    Frame(0.1f);
    ASSERT_EQ(w->GetTargetCount(), 4);
    EXPECT_EQ(w->GetTarget(0), ring[4]);
    EXPECT_EQ(w->GetTarget(1), ring[0]);
    EXPECT_EQ(w->GetTarget(3), ring[2]);
    for (int i = 1; i < 4; ++i) EXPECT_LE(w->GetTargetKey(i - 1), w->GetTargetKey(i));
    Up();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Lost(ring[3]), 10.0f);

    // No room, or a shape of no size, length or height: nothing is selected.
    weapons_.clear();
    struct Row {
        const char* name;
        int32_t shape;
        Props props;
    } rows[] = {
        {"tst_none", A::kSphere, {{A::kPropDamage, "10"}, {A::kPropMaxTargets, "0"}}},
        {"tst_less", A::kSphere, {{A::kPropDamage, "10"}, {A::kPropMaxTargets, "-2"}}},
        {"tst_flat_sphere", A::kSphere, {{A::kPropDamage, "10"}, {A::kPropSize, "0"}}},
        {"tst_flat_cylinder", A::kCylinder, {{A::kPropDamage, "10"}, {A::kPropHeight, "0"}}},
        {"tst_thin_cylinder", A::kCylinder, {{A::kPropDamage, "10"}, {A::kPropSize, "0"}}},
        {"tst_short_wedge", A::kWedgeByDistance, {{A::kPropDamage, "10"}, {A::kPropReach, "0"}}},
        {"tst_closed_wedge", A::kWedgeByAngle, {{A::kPropDamage, "10"}, {A::kPropSize, "0"}}},
    };
    for (const Row& r : rows) {
        WeaponAreaEffectClass* k = Area(r.name, r.props);
        k->shape = r.shape;   // the shape words are known by their hashes only
        auto* none = static_cast<WeaponAreaEffect*>(MakeWeapon(k, -1));
        const float before = Lost(ring[0]);
        Shoot();
        EXPECT_EQ(none->GetTargetCount(), 0) << r.name;
        EXPECT_FLOAT_EQ(Lost(ring[0]), before) << r.name;
        weapons_.pop_back();
    }
}

TEST_F(AreaEffectTest, AContinuousWeaponDealsItsDamagePerSecondAndAChargeScalesTheShot) {
    Target* centre = Put(Vector3(0, 1, 3));
    WeaponAreaEffectClass* beam = Area("tst_drain", {{A::kPropDamage, "10"}});
    beam->fireKind = A::kContinuous;   // its word is known by its hash only
    beam->classFlags &= ~WeaponClassData::kPrecision;
    auto* w = static_cast<WeaponAreaEffect*>(MakeWeapon(beam));
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 1; i < 10; ++i) Frame(0.1f);   // 1 s, the targets checked again at 0.33 s and 0.67 s
    EXPECT_NEAR(Lost(centre), 10.0f, 1e-3f);
    EXPECT_EQ(w->GetTargetCount(), 1);
    Up();
    Frame(0.1f);
    EXPECT_NEAR(Lost(centre), 10.0f, 1e-3f);
    weapons_.clear();

    WeaponAreaEffectClass* charged = Area("tst_charged", {{A::kPropFireKind, "charge"},
                                                          {A::kPropDamage, "10"},
                                                          {A::kPropChargeTime, "1"},
                                                          {A::kPropChargeMin, "0.2"}});
    auto* c = static_cast<WeaponAreaEffect*>(MakeWeapon(charged));
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 1; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(c->GetWeaponState(), Weapon::kStateCharging);
    Release();
    Frame(0.0f);
    Up();
    EXPECT_NEAR(c->GetShotScale(), 0.6f, 1e-5f);
    EXPECT_NEAR(Lost(centre), 16.0f, 1e-3f);
}

TEST_F(AreaEffectTest, AWideWedgeIsCentredOnTheFirePointAndPushesNeedADirection) {
    // Beside the fire point, a little behind it: inside a wedge of half-angle 100, outside one of 80.
    Target* side = Put(Vector3(2.5f, 1, -0.2f));
    struct Row {
        const char* angle;
        bool struck;
    } rows[] = {{"100", true}, {"80", false}};
    for (const Row& r : rows) {
        WeaponAreaEffectClass* k = Area(std::string("tst_wedge_") + r.angle,
                                        {{A::kPropDamage, "10"}, {A::kPropSize, r.angle}, {A::kPropPushStrength, "4"}});
        k->shape = A::kWedgeByDistance;
        MakeWeapon(k, -1);
        const float before = Lost(side);
        Shoot();
        EXPECT_EQ(Lost(side) > before, r.struck) << r.angle;
        weapons_.pop_back();
    }
    ASSERT_EQ(side->impulses.size(), 1u);
    EXPECT_GT(side->impulses[0].x, 0.0f);   // away from the owner at the origin

    // At the owner's own position there is no direction: damage, but no push or pull.
    Target* inside = Put(Vector3(0, 0, 0));
    for (const char* pull : {"tst_push", "tst_pull"}) {
        WeaponAreaEffectClass* k = Area(pull, {{A::kPropDamage, "1"}, {A::kPropReach, "0"}, {A::kPropPushStrength, "4"}});
        if (std::string(pull) == "tst_pull") k->pushKind = A::kPullIn;
        MakeWeapon(k, -1);
        Shoot();
        weapons_.pop_back();
    }
    EXPECT_FLOAT_EQ(Lost(inside), 2.0f);
    EXPECT_TRUE(inside->impulses.empty());
}

TEST_F(AreaEffectTest, TheActingStateRoundTrips) {
    Put(Vector3(0, 1, 3));
    WeaponAreaEffectClass* beam = Area("tst_drain", {{A::kPropDamage, "10"}});
    beam->fireKind = A::kContinuous;
    auto* a = static_cast<WeaponAreaEffect*>(MakeWeapon(beam));
    Press();
    Frame(0.1f);
    Hold();
    ASSERT_TRUE(a->IsActing());
    MemoryNetBits bits;
    a->WriteNetState(bits);
    auto* b = static_cast<WeaponAreaEffect*>(MakeWeapon(beam, 1));
    bits.Rewind();
    ASSERT_TRUE(b->ReadNetState(bits));
    EXPECT_TRUE(b->IsActing());
    EXPECT_EQ(b->GetTargetCount(), 1);
    EXPECT_EQ(b->GetTarget(0), nullptr);
}

// Catapults on a test armed building: its model's node table holds the arm 2 units behind and level with the
// fire point; the turret seat's pitch comes through the host hooks.
class CatapultTest : public GrenadeThrowTest {
protected:
    class ArmedBuilding : public PlainObject {
    public:
        explicit ArmedBuilding(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {
            arm.Row(3) = Vector3(0, 1, -2);
            nodes.SetBone(HashNameCrc("bone_arm"), arm);
        }
        bool IsKindOf(uint32_t typeId) const override {
            return typeId == WeaponCatapult::kHostTypeId || PlainObject::IsKindOf(typeId);
        }
        Matrix4 arm = Matrix4::Identity();
        BoneMatrixTable nodes;
    };

    static inline Controllable* s_turret = nullptr;
    static inline float s_pitch = 0.0f;

    void SetUp() override {
        GrenadeThrowTest::SetUp();
        CatapultHostHooks hooks;
        hooks.nodes = [](GameObject* host) { return &static_cast<ArmedBuilding*>(host)->nodes; };
        hooks.turretPitch = [](Controllable* seat, float* pitch) {
            if (seat != s_turret) return false;
            *pitch = s_pitch;
            return true;
        };
        SetCatapultHostHooks(hooks);
        building_ = std::make_unique<ArmedBuilding>(cls.get());
        seat_ = std::make_unique<TestControllable>(nullptr, 0);
        seat_->entity = building_.get();
        s_turret = seat_.get();
        s_pitch = 0.0f;
    }
    void TearDown() override {
        weapons_.clear();
        SetCatapultHostHooks(CatapultHostHooks());
        s_turret = nullptr;
        seat_.reset();
        building_.reset();
        GrenadeThrowTest::TearDown();
    }
    WeaponCatapult* Catapult(Controllable* owner, Props props = {}) {
        static const std::pair<uint32_t, const char*> kDefaults[] = {{WeaponClass::kPropOrdnance2, "tst_frag_shell"},
                                                                     {WeaponCatapultClass::kPropArmBone, "bone_arm"},
                                                                     {WeaponClass::kPropReloadTime, "1.5"}};
        EXPECT_TRUE(props.size() != 0 ? ReadClass("wpnc", "catapult", "tst_catapult", props)
                                      : ReadClass("wpnc", "catapult", "tst_catapult", kDefaults));
        auto* c = static_cast<WeaponCatapultClass*>(FindWeaponClass(HashName("tst_catapult")));
        EXPECT_NE(c, nullptr);
        WeaponDesc d;
        d.owner = owner;
        d.aimer = &aimer_;
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = 4;
        Weapon* w = c->CreateWeapon(d);
        EXPECT_NE(w, nullptr);
        weapons_.emplace_back(w);
        w->Select(0, true);
        return static_cast<WeaponCatapult*>(w);
    }

    std::unique_ptr<ArmedBuilding> building_;
    std::unique_ptr<TestControllable> seat_;
};

TEST_F(CatapultTest, OnATurretAtPitchZeroTheArmReleasesUprightAtTheTipsSpeedAndSwingsBack) {
    WeaponCatapult* w = Catapult(seat_.get());
    EXPECT_STREQ(w->GetTypeName(), "WeaponCatapult");
    EXPECT_STREQ(w->GetClass()->GetTypeName(), "WeaponCatapultClass");
    ASSERT_EQ(w->GetHost(), building_.get());
    const uint32_t arm = HashNameCrc("bone_arm");
    EXPECT_EQ(building_->nodes.Find(arm), &w->GetArmMatrix());   // the weapon's matrix draws the arm
    EXPECT_NEAR(w->GetArmAngle(), -30.0f * kDeg, 1e-5f);
    EXPECT_TRUE(w->IsLoaded());
    Press();
    Frame(kDt);
    Hold();
    EXPECT_NEAR(w->GetEndAngle(), 1.5707964f, 1e-6f);
    // Arm length 2, shell speed 12: w = 6 rad/s reached over the 120 degrees of the swing.
    const float swing = 1.5707964f + 30.0f * kDeg;
    EXPECT_NEAR(w->GetAngularAccel(), 36.0f / (2.0f * swing), 1e-3f);
    int frames = 1;
    while (GetQueuedFireEventCount() == 0 && frames < 60) Frame(kDt), ++frames;
    ASSERT_EQ(GetQueuedFireEventCount(), 1u);
    EXPECT_FLOAT_EQ(w->GetReleaseAngle(), 1.5707964f);
    EXPECT_NEAR(w->GetAngularSpeed(), 6.0f, 36.0f / (2.0f * swing) * kDt + 1e-3f);
    EXPECT_NEAR(frames * kDt, 2.0f * swing / 6.0f, 2.0f * kDt);
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(w->GetArmMatrix().Row(3), building_->arm.Row(3));   // turned about the node, not moved
    Up();
    for (int i = 0; i < 90; ++i) Frame(kDt);   // the rest of the firing and the 1.5 s reload
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_NEAR(w->GetArmAngle(), -30.0f * kDeg, 1e-4f);
    EXPECT_EQ(GetQueuedFireEventCount(), 1u);
    // The weapon gone, the node is the building's own again.
    weapons_.clear();
    EXPECT_EQ(building_->nodes.Find(arm), &building_->arm);
}

TEST_F(CatapultTest, WithoutATurretOrAHostNothingSwingsOrIsReleased) {
    // Not a turret: the swing is of no angle.
    s_turret = nullptr;
    WeaponCatapult* w = Catapult(seat_.get());
    Press();
    Frame(kDt);
    Hold();
    for (int i = 0; i < 60; ++i) Frame(kDt);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);
    EXPECT_FLOAT_EQ(w->GetAngularAccel(), 0.0f);
    weapons_.clear();
    // No armed building under the seat: no host, no node table touched.
    Up();
    TestControllable plain(nullptr, 0);
    objects_.push_back(std::make_unique<OwnerObject>(cls.get(), false));
    plain.entity = objects_.back().get();
    s_turret = &plain;
    WeaponCatapult* loose = Catapult(&plain);
    EXPECT_EQ(loose->GetHost(), nullptr);
    Press();
    Frame(kDt);
    Hold();
    for (int i = 0; i < 60; ++i) Frame(kDt);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);   // even on a turret: no arm, no swing to plan, nothing released
    EXPECT_EQ(building_->nodes.Find(HashNameCrc("bone_arm")), &building_->arm);
    weapons_.clear();
    // Keys: the loaded angle in degrees, the arm by its name's CRC.
    ASSERT_TRUE(ReadClass("wpnc", "catapult", "tst_keys", {{WeaponCatapultClass::kPropLoadedAngle, "-45"},
                                                          {WeaponCatapultClass::kPropArmBone, "Bone_Arm"}}));
    auto* k = static_cast<WeaponCatapultClass*>(FindWeaponClass(HashName("tst_keys")));
    ASSERT_NE(k, nullptr);
    EXPECT_NEAR(k->loadedAngle, -45.0f * kDeg, 1e-5f);
    EXPECT_EQ(k->armBone, HashNameCrc("bone_arm"));
}
