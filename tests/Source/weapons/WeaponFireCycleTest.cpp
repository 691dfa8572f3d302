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
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/DamageServices.h"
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
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponLaser.h"
#include "Source/weapons/WeaponLauncher.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/weapons/WeaponRepair.h"
#include "Source/weapons/WeaponDestruct.h"
#include "Source/weapons/WeaponDetonator.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponRemote.h"
#include "Source/weapons/WeaponShield.h"
#include "Source/weapons/WeaponTowCable.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/Team.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/posts/EntityMine.h"
#include "WeaponTestFixture.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/FuzzSeedFiles.h"

namespace {

using namespace weapon_test;

// The default step of every scheduler run here. A timer can only change state at the end of a
// step, so times counted in frames are compared with a tolerance of one or two of these, not
// exactly.
constexpr float kDt = 1.0f / 30.0f;
// Radians in one degree. Property texts give angles in degrees while the class fields and the shot
// directions hold radians, so a spread cap read from "3" is compared with 3 * kDeg.
constexpr float kDeg = 0.01745329f;
using C = WeaponCannonClass;

// The mount: it fires from where the test puts it, along +z.
class TestAimer : public Aimer {
public:
    // The aim points are set once, here, and Run leaves them alone, so the fire point stays at (0,
    // 1, 0) and the direction at (0, 0, 1) over any number of frames. Several tests compare shot
    // positions and directions with these values exactly.
    TestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// An owner's object; a flyer when asked.
class OwnerObject : public PlainObject {
public:
    OwnerObject(GameObjectClass* cls, bool flyer) : PlainObject(cls, EntityDesc()), flyer_(flyer) {}
    bool IsKindOf(uint32_t typeId) const override {
        // Adds one more kind to the object's own and passes any other question to the base class.
        // The answer is asked by type hash, so the object needs no real flyer class behind it.
        return (flyer_ && typeId == HashName("EntityFlyer")) || PlainObject::IsKindOf(typeId);
    }

private:
    bool flyer_;
};

// Shared ground for the tests of fired weapons. MakeWeapon gives each weapon an owner and an
// object of its own, but every weapon it makes reads the same fire_ and reload_ words and the same
// aimer_. A press therefore reaches each weapon that is still alive and scheduled, which is why
// tests that go through several rows empty weapons_ before the next press.
class FireCycleTest : public WeaponClassTest {
protected:
    // The base fixture comes first, then the collision manager, then the round that the guns name
    // as their ordnance; the guns find it by name, so it has to be read before them. The fire
    // event and incoming fire records are global and would otherwise still hold what an earlier
    // test counted.
    void SetUp() override {
        WeaponClassTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_round", {{HashName("damage"), "10"}}));
        ResetFireEvents();
        ResetIncomingFireRecord();
    }
    // The order matters: weapons hold raw pointers to their owners, to the objects behind them and
    // to the button words, so they go first, then the shots in flight and the schedules, then
    // owners and objects. The network and dedicated flags are global to the process and are put
    // back for the next test whatever this one set.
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
        // A pool is released only when nothing in it is in use; one that still has live blocks is
        // left as it is, since releasing it would pull the memory from under them. This comes
        // after weapons and ordnance have been deleted, so normally both pools are empty here.
        for (const char* name : {"Ordnance", "Weapon"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }

    // Reads a class from a chunk under the given base name and looks it up again by the hash of
    // its own name. The cast is unchecked, so the base must be a cannon or a class derived from
    // one. A failed read or lookup is recorded without stopping the test, and a null pointer is
    // returned.
    WeaponCannonClass* Gun(const char* name, Props props, const char* base = "cannon") {
        EXPECT_TRUE(ReadClass("wpnc", base, name, props));
        auto* c = static_cast<WeaponCannonClass*>(FindWeaponClass(HashName(name)));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A cannon of the class for an owner (player 0, or an AI with -1), `clips` clips, selected.
    WeaponCannon* Make(WeaponClass* cls, int32_t player = 0, int32_t clips = 4, bool flyer = false) {
        // The cast is unchecked: the class must be one whose weapons are cannons. For other kinds
        // MakeWeapon is called and the result is cast at the call.
        return static_cast<WeaponCannon*>(MakeWeapon(cls, player, clips, flyer));
    }
    // A weapon of any kind, as Make.
    Weapon* MakeWeapon(WeaponClass* cls, int32_t player = 0, int32_t clips = 4, bool flyer = false) {
        // The parameter hides the fixture's member of the same name, so this->cls is the object
        // class while plain cls is the weapon class. Objects and owners are appended together,
        // which makes owners_.back() the owner of the newest weapon; many tests reach it that way.
        objects_.push_back(std::make_unique<OwnerObject>(this->cls.get(), flyer));
        objects_.back()->SetTeam(1);
        owners_.push_back(std::make_unique<TestControllable>(nullptr, player));
        owners_.back()->entity = objects_.back().get();
        WeaponDesc d;
        d.owner = owners_.back().get();
        d.aimer = &aimer_;
        // The weapon gets the address of the word, not its value: Press, Hold, Release and Up
        // change what an existing weapon sees at its next frame, without any call to the weapon.
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = clips;
        Weapon* w = cls->CreateWeapon(d);
        EXPECT_NE(w, nullptr);
        // The list takes ownership before the weapon is selected, so it is deleted in TearDown or
        // by weapons_.clear() whatever the test does next. Callers keep a plain pointer that is
        // valid only until then.
        weapons_.emplace_back(w);
        w->Select(0, true);
        return w;
    }
    // Runs everything that is scheduled, not one weapon: each live weapon, shot and strike gets
    // the same dt. A dt of 0 lets a weapon notice a changed button without moving its timers,
    // which several tests use.
    static void Frame(float dt = kDt) { RunThreadSchedules(false, false, dt); }
    // The button word as UpdateButtonState leaves it: pressed, held, released, up.
    void Press() { fire_ = 3; }
    // Bit 1 says that the button is down and bit 2 that it changed: a press carries both, a
    // release the second alone, and a held button the first together with 8. The word stays as it
    // is set until the test sets it again, so a press followed by several frames is still a press
    // in each of them unless the weapon consumes it.
    void Hold() { fire_ = 1 | 8; }
    void Release() { fire_ = 2; }
    void Up() { fire_ = 0; }

    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    // Members are destroyed in the reverse order of declaration, which would end the objects and
    // owners before the weapons that point to them. TearDown therefore empties the three lists
    // itself, weapons first, and does not leave it to the destructors.
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> weapons_;
    std::vector<std::unique_ptr<TestControllable>> owners_;
    std::vector<std::unique_ptr<OwnerObject>> objects_;
    TestAimer aimer_;
    uint32_t fire_ = 0;
    uint32_t reload_ = 0;
};

TEST_F(FireCycleTest, ASalvoOfThreeStepsOfTwoShotsFiresSixBulletsInOneFrame) {
    // The class gives no delay between steps, so the salvo's three steps all run in the frame of
    // the press, and 3 x 2 = 6 shots appear. The interval of 0.5 s keeps a second cycle out of
    // that frame, and a clip of 30 keeps a reload out of it.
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
    // Recoil is counted per step and not per shot: three steps for the six shots.
    EXPECT_EQ(w->GetRecoilSteps(), 3u);
    EXPECT_EQ(GetIncomingFireRecord().calls, 6u);   // each shot tells the AI
    EXPECT_EQ(w->GetShotsMarked(), 6u);   // each bullet marked its weapon
}

TEST_F(FireCycleTest, AnEmptyClipReloadsAndWithoutStockWaitsUntilAmmunitionIsGiven) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"},
                                           {C::kPropShotInterval, "0.1"},
                                           {HashName("RoundsPerClip"), "2"},
                                           {WeaponClass::kPropReloadTime, "0.5"}});
    // A clip of two rounds and no spare clip: two shots 0.1 s apart empty it, and with nothing to
    // reload from the weapon goes to the waiting state. Twelve frames are 0.4 s, enough for both
    // shots and the change of state.
    WeaponCannon* w = Make(c, 0, 1);   // one clip: nothing in stock
    Hold();
    for (int i = 0; i < 12 && w->GetWeaponState() != Weapon::kStateWaitingForAmmo; ++i) Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateWaitingForAmmo);
    EXPECT_EQ(w->GetShotsMade(), 2u);
    Up();
    // One clip's worth of ammunition goes to the spare stock. The weapon does not fire from it at
    // once: the next frame turns the wait into an ordinary reload, and only the end of that reload
    // fills the clip with its two rounds.
    w->GetAmmoCounter()->AddClips(1.0f);
    Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    // Starts at 1 because the frame that entered the reload has already run. The reload takes 0.5
    // s, which is 15 frames; the check below accepts 15 to 17, since the start and the end both
    // fall on frame boundaries.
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
    // Six frames are 0.2 s: the single round is fired in the first, the interval of 0.1 s passes,
    // and the empty clip starts the reload. The press is not turned into a hold, which makes no
    // difference with one round.
    for (int i = 0; i < 6; ++i) Frame();
    Up();
    ASSERT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    for (int i = 0; i < 6; ++i) Frame();
    const float kept = w->GetTimer();
    EXPECT_GT(kept, 0.1f);
    w->Deselect(0, 0);
    // Thirty frames are a full second, as long as the whole reload. Had the timer run on while the
    // weapon was put away, the reload would be over by now; instead state and timer are found as
    // they were left.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
    EXPECT_FLOAT_EQ(w->GetTimer(), kept);
    w->Select(0, true);
    int frames = 0;
    while (w->GetWeaponState() == Weapon::kStateReloading && frames < 60) Frame(), ++frames;
    // After the weapon is selected again only the rest of the reload is due, 1.0 - kept, and not a
    // new second. Two frames of tolerance cover the rounding at both ends.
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
    // A precision weapon clears the down and changed bits in the shared word itself. That is what
    // stops it from firing again: the word no longer shows a button held, although the player has
    // not let go.
    EXPECT_EQ(fire_ & 3u, 0u);   // the press was consumed
    // Held on as the input layer steps it: the consumed press stays consumed until released.
    for (int i = 0; i < 20; ++i) {
        // The real input step is used here in place of Hold, because Hold would write a fresh down
        // bit over the consumed press. Twenty frames are 0.67 s, more than six shot intervals of
        // 0.1 s, and still no second shot comes; only a step with the button up followed by one
        // with it down gives a new press.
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
    // Both kinds of owner go through the same frames: one shot empties the clip, the reload of 2 s
    // starts, and the press falls well inside it. Only the player's press makes the click.
    for (int32_t player : {0, -1}) {
        SCOPED_TRACE(player);
        WeaponCannon* w = Make(c, player);
        Press();
        Frame();
        Up();
        for (int i = 0; i < 6 && w->GetWeaponState() != Weapon::kStateReloading; ++i) Frame();
        ASSERT_EQ(w->GetWeaponState(), Weapon::kStateReloading);
        // Taken after the reload has begun, so that a sound of the shot itself is not counted. The
        // press and the two held frames that follow may add one play between them: holding the
        // button on does not repeat the click.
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
        // The next row's weapon listens to the same button word, so this one has to go before the
        // next press or it would answer as well. The test's own release then leaves the word up.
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
    // The three rows separate the two conditions: an AI in a flyer is spared, a player in a flyer
    // is not, and neither is an AI outside one. Thirty held frames are a second, with shots 0.05 s
    // apart that each add half a bar of heat.
    for (const Row& r : {Row{-1, true, false}, Row{0, true, true}, Row{-1, false, true}}) {
        WeaponCannon* w = Make(c, r.player, 4, r.flyer);
        bool overheated = false;
        Hold();
        for (int i = 0; i < 30; ++i) {
            Frame();
            overheated = overheated || w->GetWeaponState() == Weapon::kStateOverheated;
        }
        EXPECT_EQ(overheated, r.overheats) << r.player << r.flyer;
        // The heat bar ends depleted in all three rows, the AI flyer's too. What differs is the
        // state: the spared weapon gathers heat like the others but does not enter the overheated
        // state, so the bar alone does not tell whether a weapon is blocked.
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
    // A stepped scope answers true while the toggle leaves it zoomed, here at the largest zoom,
    // and false when the toggle has brought it back to zoomMin. The caller can thus tell from the
    // result when the scope is to be left.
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
    // With a zoom rate the toggle no longer picks a level; UpdateZoom moves it. The step here is
    // far larger than the range from zoomMin to zoomMax, so the result shows that the zoom stops
    // at zoomMax.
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
    // While frames are skipped the weapon does not advance, and the pending time is replaced
    // rather than summed: after 0.1 s and then 0.2 s it is 0.2 s. The next frame that runs adds
    // its own 0.05 s to this, so the charge timer moves by 0.25 s and the first 0.1 s is lost.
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
    // The press frame and these fourteen make fifteen, 0.5 s. With a charge time of 2 s the
    // release gives 0.5 / 2 = 0.25, and the value read after the salvo is that of its second shot,
    // which shows that the charge is kept for the whole cycle and not used up by the first.
    for (int i = 0; i < 14; ++i) Frame();   // 0.5 s charging in all
    EXPECT_NEAR(w->GetTimer(), 0.5f, 1e-4f);
    Release();
    Frame();
    EXPECT_EQ(w->GetShotsMade(), 2u);
    EXPECT_FLOAT_EQ(w->GetLastShotCharge(), 0.25f);
    // Without a charge time every shot carries a full charge.
    WeaponCannon* plain = Make(Gun("tst_plain", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"}}));
    // The charged weapon is still alive and sees this press too, as both read the same word. Only
    // the new weapon is checked, so this does not matter here.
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
    // The delay of 0.1 s is two of these frames. The third is run before the count is checked, so
    // the check does not hang on how the sum of the floats compares with the delay. An interval of
    // 1 s makes sure that there is exactly one shot in that time.
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(w->GetShotsMade(), 1u);
}

TEST_F(FireCycleTest, APatternRunsOnAcrossCyclesAndADerivedClassHasNone) {
    // Each pair is a pitch and a yaw in degrees, added one after another under the same key. The
    // place in the pattern belongs to the weapon and not to the cycle: with one shot a cycle the
    // yaws come as 10, 20, 30 and then 10 again.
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
        // Yaw is measured from +z toward +x, the aimer's own direction being 0, so the angle read
        // back is the pattern's yaw alone.
        if (w->GetShotsMade() != shots) yaws.push_back(std::atan2(w->GetLastShotDirection().x, w->GetLastShotDirection().z));
    }
    ASSERT_EQ(yaws.size(), 4u);
    const float expected[4] = {10, 20, 30, 10};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(yaws[i], expected[i] * kDeg, 1e-4f) << i;
    // A class made from this one takes its other properties but starts without a pattern: a count
    // of 0 and no array. A derived gun that should spread has to give its own pairs.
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
    // The loop ends on the weapon's counter, which moves by one per ordinary shot, while
    // GetShotsMade also counts the alternate ones. The difference per frame is therefore 2 when
    // both are made. The counter starts at 0 and is tested before it moves, so the doubled shots
    // are those at 0, 3 and 6, the first, fourth and seventh.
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
    // The qualified call writes the base part alone. The cannon's own fields then follow by hand
    // in the order in which it reads them, and because this class has an alternate ordnance its
    // counter sits between the recoil and the trigger.
    w->Weapon::WriteNetState(bits);
    bits.WriteBits(0, 8);            // charge
    bits.WriteBits(0, 13);           // recoil
    bits.WriteBits(0xFFFFFFFFu, 32); // the counter: 31 bits taken
    bits.WriteBits(0, 1 + 6 + 15);   // trigger, salvo, salvo delay
    bits.Rewind();
    ASSERT_TRUE(w->ReadNetState(bits));
    // Thirty-two set bits go in and the top one is dropped, which leaves 2147483647, the largest
    // positive value of a signed 32-bit integer. One more shot has to wrap it to 0, as a plain
    // increment would overflow.
    ASSERT_EQ(w->GetAltShotCounter(), 0x7FFFFFFF);
    Hold();
    std::vector<uint32_t> made;
    for (int i = 0; i < 40 && made.size() < 4; ++i) {
        const uint32_t before = w->GetShotsMade();
        Frame();
        if (w->GetShotsMade() != before) made.push_back(w->GetShotsMade() - before);
    }
    // 2147483647 leaves a remainder of 1 when divided by 3, so the first shot is single. The
    // counter then wraps to 0, a multiple of 3, and the second shot is doubled; 1 and 2 give
    // single shots again. After four shots it stands at 3.
    EXPECT_EQ(made, (std::vector<uint32_t>{1, 2, 1, 1})) << "2^31 - 1 is not a multiple of 3, 0 is";
    EXPECT_EQ(w->GetAltShotCounter(), 3);
}

TEST_F(FireCycleTest, AScopedAIWeaponAimsWithTheErrorOfItsTargetsDistanceBand) {
    WeaponCannonClass* c = Gun("tst_sniper", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"},
                                              {0xED9D56DBu, "1"},
                                              {HashName("ZoomMax"), "6"}});
    WeaponCannon* w = Make(c, -1);
    // The AI's target is read through the owner's controller, so a scoped weapon needs a unit
    // controller on its owner before it can have an error at all. Without a target the spread is
    // 0.
    auto* unit = new UnitController(owners_.back().get());
    owners_.back()->SetController(unit, true);
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0f);   // no target yet
    auto target = std::make_unique<PlainObject>(cls.get(), EntityDesc());
    target->SetMatrix(At(Vector3(0, 0, 20)));
    unit->GetControl().SetTarget(target.get());
    // The target stands 20 units away and squared distances are compared, 400 against 1600, so the
    // band reaches to 40 units. The scale set below multiplies the band's error: 0.0499 x 2 =
    // 0.0998.
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0499f);   // d2 = 400 lies in the band below 1600
    w->SetAIAimErrorScale(2.0f);
    EXPECT_FLOAT_EQ(w->GetYawSpread(), 0.0998f);
    // The target is a local object and the owner outlives it, so the target is cleared and the
    // controller taken off while it still exists.
    unit->GetControl().SetTarget(nullptr);
    owners_.back()->ClearController();
}

TEST_F(FireCycleTest, ShotIntervalsKeepAFloorAndAnOrder) {
    struct Row {
        const char* text;
        float min, max;
    };
    int n = 0;
    // A single number sets both ends of the interval, and each is held to at least 0.01 s: "0.005"
    // gives 0.01 and 0.01. If the second number is smaller than the first it is raised to it, so
    // "0.2 0.1" becomes 0.2 and 0.2. The maximum is thus not below the minimum when a cycle length
    // is picked between them.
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
    // 63 is the largest value of the six bits that the salvo count takes in the network state, so
    // a larger count could not be sent. The pattern array is capped at 256 entries before any pair
    // arrives, whatever number the class asks for.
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
    // Half of the wind-up of 1 s passes in a single frame. No shot is due until the barrels are at
    // full speed, so the count stays 0 here and also at the end of the test.
    Frame(0.5f);
    Hold();
    EXPECT_NEAR(w->GetWindTimer(), 0.5f, 1e-5f);
    EXPECT_EQ(w->GetShotsMade(), 0u);
    Up();
    // A very short frame lets the weapon see the released button while hardly advancing the
    // wind-down. The remaining time is turned from one scale to the other: 0.5 of the wind-up is
    // left as 0.5 of the wind-down, which is 1.0 s out of 2.0 s.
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
    // A player's recoil starts below zero by the spread floor, -1 degree. Each step adds 0.5
    // degrees after its shot, so the steps find -1, -0.5, 0 and 0.5; a value below zero counts as
    // no spread, which gives the expected 0, 0, 0 and 0.5 degrees.
    EXPECT_FLOAT_EQ(w->GetRecoil(), -1.0f * kDeg);
    const float expected[4] = {0.0f, 0.0f, 0.0f, 0.5f * kDeg};
    Press();
    for (int step = 0; step < 4; ++step) {
        // The frame is as long as the delay between steps, so each frame fires exactly one step of
        // the salvo and the spread can be read after each.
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
    // The effect class has to exist before the gun is read, since the gun looks up its fire effect
    // by name at that time; the check of gun->fireEffect makes sure that the link was made. It is
    // a local object, so what was made from it must be gone before the test returns.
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
        // Effects of the first row may still be alive in the second, so the count is compared with
        // the one before the press. One effect per shot is shown, six in all, and none on a
        // dedicated host, while the queue and the shots are the same in both rows.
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
    // Removes the effect objects made from flash while flash itself, a local of this test, still
    // exists.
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
    // The queue has to hold exactly one shot for the cases below, which each write the same event
    // to the client again. The interval of 1 s and the single frame see to that.
    Make(gun, -1);
    Press();
    Frame();
    ASSERT_EQ(GetQueuedFireEventCount(), 1u);
    constexpr int kClient = 3;
    struct Case {
        float x;
        // The shot starts at x = 0 and runs along +z, and the view is put at the height of the
        // fire point with z = 0, so its distance to the path is simply the size of x. The first
        // two cases lie just inside and just outside 150; the third shows that the sign does not
        // matter.
        bool arrives;
    } const cases[] = {{149.9f, true}, {150.2f, false}, {-20.0f, true}, {400.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The cursor tells how far this client has been served. It is set back to 0 so that each
        // case sees the one queued event as new; after the write it has moved to the head even
        // when the event was too far away to be sent.
        GetNetPlayer(kClient).fireCursor_ = 0;
        GetNetPlayer(kClient).vectorObject_ = Vector3(c.x, 1.0f, 0.0f);   // the fire point is (0, 1, 0)
        *NetGetPeerLastHeardRef(kClient) = GetNetTime();
        NetSetAmHost(true);
        BitStream s;
        s.BeginWrite();
        WriteFireEvents(s, kClient);
        // The length is taken while the stream is still being written. A stream with nothing for
        // the client holds one bit, the marker that ends the list, which the reader needs in any
        // case.
        const int bits = s.GetWrittenBits();
        s.EndWrite();
        EXPECT_EQ(GetNetPlayer(kClient).fireCursor_, 1) << "the cursor moves to the head";
        // One process plays both sides: it writes as the host and then becomes a client to read.
        // The read makes a real shot, so the live count tells whether the event arrived, and the
        // host flag is set again at the start of the next case.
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
    // Takes all eight records, so that Character::Get can be used for client 3's character below.
    for (int i = 0; i < 8; ++i) Character::TakeFreeRecord();
    ResetFireEvents();
    owners_.back()->Seat(Character::Get(kClient), kClient);
    Up();
    Frame();
    Press();
    // The weapon is still in the one-second cycle of its first shot, so the new press does not
    // fire at once. The loop waits up to 40 frames, 1.33 s, with the press left standing, until
    // the queue shows the new shot.
    for (int i = 0; i < 40 && GetQueuedFireEventCount() == 0; ++i) Frame();
    ASSERT_EQ(GetQueuedFireEventCount(), 1u);
    // One unit from the fire point, so the distance cannot be what keeps the event back. Client 4
    // is put at the same place and does get it, which leaves the shooter's own character as the
    // reason.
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
    // The owner lives on in the fixture until TearDown, so its link to the character is cut before
    // the records are reset.
    owners_.back()->SetCharacter(nullptr);
    Character::ResetAll();
}

// A shot still in flight when its weapon goes (its soldier destroyed meanwhile)
// hurts what it hits as any other; the hit reads nothing of the weapon and
// counts no award for it.
TEST_F(FireCycleTest, AHitFromAWeaponGoneSinceItsShotReadsNothingOfTheWeapon) {
    WeaponCannonClass* c = Gun("tst_gun", {{WeaponClass::kPropOrdnance2, "tst_round"}});
    Weapon* w = MakeWeapon(c);
    EXPECT_EQ(GetWeaponAwardCategory(w), c->GetAwardCategory());
    // Deletes the weapon and leaves an empty entry in the list. From here on w is only an address
    // to be looked up and must not be followed; the award queries below find no live weapon at it
    // and answer -1.
    weapons_.back().reset();
    EXPECT_EQ(GetWeaponAwardCategory(w), -1);
    EXPECT_EQ(GetWeaponAwardRequirement(w), -1);
    EXPECT_EQ(GetWeaponAwardReplacement(w), -1);
    GameObject& target = *objects_.front();
    target.SetMaxHealth(100.0f);
    target.SetHealth(100.0f, false, nullptr);
    // The damage still carries the address of the deleted weapon, as a shot in flight would, with
    // team 2 as the one who did it and no object or owner. Dealing it must take health from the
    // target without reading through that address.
    DamageDesc hit(DamageOwner(nullptr, nullptr, 2, nullptr, w), 10.0f);
    target.TakeDamage(&hit, nullptr, nullptr, 0, Damageable::kDamageShieldAndHealth);
    EXPECT_LT(target.GetHealth(), 100.0f);
}

TEST_F(FireCycleTest, TheNetworkStateOfBaseAndCannonRoundTrips) {
    // The class is chosen so that the record has every optional part: heat, recoil, a salvo under
    // way and a cycle whose length varies. The weapon also has to be firing, as part of the state
    // is sent only then.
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
    // The tolerances follow from the number of bits. Recoil takes 13 bits over 0 to 4 degrees, so
    // a step is 4 / 8191 degrees; the cycle length takes 6 bits over 0.1 to 0.3 s, a step of 0.2 /
    // 63 s. The timer and the round count are expected back unchanged.
    EXPECT_NEAR(b->GetRecoil(), a->GetRecoil(), 4 * kDeg / 8000.0f);
    EXPECT_EQ(b->GetSalvoLeft(), a->GetSalvoLeft());
    EXPECT_NEAR(b->GetSalvoDelay(), a->GetSalvoDelay(), 0.001f);
    EXPECT_NEAR(b->GetDuration(), a->GetDuration(), 0.2f / 63 + 1e-5f);
    EXPECT_EQ(b->IsTriggerHeld(), a->IsTriggerHeld());
    // The reader must consume exactly what the writer wrote. One bit too many or too few would
    // shift whatever follows the weapon in the same stream.
    EXPECT_EQ(bits.GetReadBit(), bits.GetBitCount());
    // A state of 7-15 refuses the record; recoil over an empty range reads as its bound.
    MemoryNetBits bad;
    // The state takes four bits, so values above the known states can arrive. Such a record is
    // refused as a whole, and the weapon keeps the state it had before.
    bad.WriteBits(9, 4);
    bad.Rewind();
    EXPECT_FALSE(b->ReadNetState(bad));
    EXPECT_EQ(b->GetWeaponState(), a->GetWeaponState());
    WeaponCannon* flat = Make(Gun("tst_flat", {{WeaponClass::kPropOrdnance2, "tst_round"},
 {HashName("RoundsPerClip"), "100"}}));
    MemoryNetBits idle;
    idle.WriteBits(0, 4);
    // Set bits for every field after an idle state. This class has no spread cap, so its recoil
    // range is empty, and the largest code must still give 0 and not the result of a division by
    // the range.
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
    // One description takes all the keys, and later keys land in the descriptions chained behind
    // it: the third, two GetNext steps on, ends up with the three barrels. The order of the calls
    // is therefore what decides which aimer a barrel belongs to.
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
    // Gives x = -0.5, 0 and 0.5 to barrels 0, 1 and 2, so that the fire point's x tells which
    // barrel is next.
    for (int i = 0; i < 3; ++i) gunDesc->barrels[i].position = Vector3(0.5f * (i - 1), 0, 0);   // side by side

    objects_.push_back(std::make_unique<OwnerObject>(this->cls.get(), false));
    owners_.push_back(std::make_unique<TestControllable>(nullptr, 0));
    owners_.back()->entity = objects_.back().get();
    Aimer chain(&base, owners_.back().get(), &objects_.back()->GetMatrix(), nullptr, nullptr);
    Aimer* skipped = chain.GetNextInChain();
    Aimer* gun = skipped->GetNextInChain();
    // The chain is a ring: the last aimer leads back to the first. The weapon is given the first,
    // yet begins with the gun at the end, and from there the step to the next aimer comes round to
    // the base.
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
            // Read after the shot, so it is the barrel that will fire next and not the one that
            // just did.
            gunBarrels.push_back(gun->GetBarrel());
            gunFirePointX.push_back(gun->GetFirePoint().x);
        }
    }
    ASSERT_EQ(w->GetShotsMade(), 5u);
    // Five shots are the gun's three barrels, the base's one and the gun's barrel 0 again: four
    // for the gun and one for the base. The skipped aimer stays at none, so the chain passes over
    // it in the same step.
    EXPECT_EQ(gun->GetBarrelsFired(), 4u);
    EXPECT_EQ(chain.GetBarrelsFired(), 1u);
    EXPECT_EQ(skipped->GetBarrelsFired(), 0u);
    // After each shot the gun's next barrel: 1, 2, 0 (the base's turn), 0, 1.
    EXPECT_EQ(gunBarrels, (std::vector<int>{1, 2, 0, 0, 1}));
    // After the first shot barrel 1 is next, at x = 0, and after the third it is barrel 0 again,
    // at x = -0.5; the difference is 0.5.
    EXPECT_FLOAT_EQ(gunFirePointX[0] - gunFirePointX[2], 0.5f) << "barrel 1 sits 0.5 m right of barrel 0";
    EXPECT_FLOAT_EQ(gun->GetRecoil(0), 1.0f) << "its last shot; the aimers did not run to bring it back";
    // The aimer chain and its descriptions are locals and would be gone before TearDown runs, so
    // the weapon that points to them is deleted here.
    weapons_.clear();
}

}  // namespace

// Hand-thrown grenades: the host path, so that every throw's record can be read.
class GrenadeThrowTest : public FireCycleTest {
protected:
    // On a host each shot leaves a record in the fire event queue with its position, direction and
    // charge, which is how these tests look at a throw. The flags set here are taken back by the
    // base fixture's TearDown. The shell's speed of 12 is used again by the catapult tests.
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
    // Half a charge is where the style changes: 0.4 s of a charge time of 1 s gives style 0, which
    // lets go after 0.5 s, and 0.5 s gives style 1, which lets go after 0.36 s. The strength is
    // the part of the charge that was reached.
    for (const Row& r : {Row{4, Weapon::kStateFiring, 0.4f, 0.5f}, Row{5, Weapon::kStateFiringSingle, 0.5f, 0.36f}}) {
        ResetFireEvents();
        auto* w = static_cast<WeaponGrenade*>(MakeWeapon(c));
        const int32_t rounds = w->GetAmmoCounter()->GetRounds();
        Press();
        Frame(0.1f);
        Hold();
        // Starts at 1 because the frame of the press already counts as the first of the held
        // frames.
        for (int i = 1; i < r.held; ++i) Frame(0.1f);
        EXPECT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
        Release();
        // With no time passing, the weapon sees the release but the charge does not grow by
        // another frame, so the strength is exactly the held time over the charge time.
        Frame(0.0f);
        Up();
        EXPECT_EQ(w->GetWeaponState(), r.state) << r.held;
        EXPECT_NEAR(w->GetThrowStrength(), r.strength, 1e-5f);
        // The throw index follows from the state: Firing stands for index 0 and FiringSingle for
        // index 1.
        EXPECT_EQ(w->GetThrowIndex(), r.state - 1);
        EXPECT_TRUE(w->IsReleasePending());
        EXPECT_NE(w->GetFlags() & Weapon::kFlagHidden, 0u);
        // The whole throw lasts until the release of its style and then 0.125 s of recovery, so
        // style 0 takes 0.625 s and style 1 takes 0.485 s.
        EXPECT_NEAR(w->GetDuration(), r.release + 0.125f, 1e-5f);
        int frames = 0;
        while (!w->IsReleased() && frames < 100) Frame(0.01f), ++frames;
        EXPECT_NEAR(frames * 0.01f, r.release, 0.015f) << r.held;
        ASSERT_EQ(GetQueuedFireEventCount(), 1u);
        EXPECT_NEAR(GetQueuedFireEvent(0)->charge, r.strength, 1e-5f);
        EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), rounds - 1);
        // Ten seconds in all. The grenade is hidden from the throw on and shown again after the
        // reload; the queue still holds one event, so a throw lets go once and not again during
        // its recovery.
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
    // The three release times end as 0.2, 0.7 and 0.7: the key for the single time reaches the
    // first entry alone, and the other two keep the value of the key before it. A recovery time of
    // 0 is raised to 0.01 s, so a throw always has some length after its release.
    EXPECT_FLOAT_EQ(c->releaseTimes[0], 0.2f);
    EXPECT_FLOAT_EQ(c->releaseTimes[1], 0.7f);
    EXPECT_FLOAT_EQ(c->releaseTimes[2], 0.7f);
    EXPECT_FLOAT_EQ(c->recoveryTime, 0.01f);
    EXPECT_EQ(c->throwStyle, -1);
    EXPECT_EQ(c->hideWhileFiring, 0);
    EXPECT_FLOAT_EQ(c->throwLift, 0.5f);
    for (const char* style : {"1", "0", "-2", "129"}) {
        ASSERT_TRUE(c->SetProperty(G::kPropThrowStyle, style));
        // Only the texts "1" and "0" name a style, and others fall back to -1, where the charge
        // chooses. The second condition checks that the text ends after its first character, which
        // keeps "129" from being taken for "1".
        EXPECT_EQ(c->throwStyle, style[0] == '1' && style[1] == 0 ? 1 : style[0] == '0' ? 0 : -1) << style;
    }
    // The new class names tst_keys as its base, a class that was itself read from a chunk. It must
    // come out as a grenade class again, with the values that were set and not the defaults.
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
    // The posture of 2 selects the third throw, index 2, with its own release time of 0.584 s. The
    // class has no charge time, so the throw begins on the press at full strength.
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
    // The aimer looks along +z and the lift adds 0.3 upward, so the direction before scaling is
    // (0, 0.3, 1) with the length sqrt(1.09). The recorded direction has unit length, which gives
    // 0.3 / l and 1 / l.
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
    // The deselection comes 0.1 s into the throw, before the release at 0.5 s. The round is taken
    // at the release and not at the press, so neither an event nor a spent round may follow.
    w->Deselect(0, 0);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 0u);
    EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), rounds);
    // A fresh weapon whose clip is emptied mid-throw.
    Up();
    auto* dry = static_cast<WeaponGrenade*>(MakeWeapon(c));
    Press();
    Frame(0.1f);
    // Here the clip is emptied between the press and the release, so the check for ammunition at
    // the start of the throw is not enough: it has to be made again when the grenade would leave
    // the hand.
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
    // With the press frame this makes 0.7 s of charge, past the half, so the throw is of style 1
    // and the state is FiringSingle. The strength travels in 8 bits, hence the tolerance of 1 /
    // 255 when it is read back.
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
    // The reader ends up with the length of style 1, 0.36 + 0.125 s, as the sender has it, and
    // with the release still to come, so it can finish the throw on its own clock.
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
    // The two texts are the cycle time, during which the beam rests, and the beam time. A clip of
    // 100 keeps reloads out of the way. As in Gun, failures are recorded and the cast is
    // unchecked.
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
    // A beam of 0.5 s cut into frames of 0.1 s gives five pieces, each with 0.1 / 0.5 = 0.2 of the
    // full charge. Together they make one full shot, and together they cost one round, taken in
    // fractions.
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
    // The rest is counted from the end of the beam and not from its start: 0.5 s of beam and 1.0 s
    // of rest make a period of 1.5 s. Ten more frames after the first beam therefore bring
    // nothing, and the next five bring the second beam.
    EXPECT_EQ(GetQueuedFireEventCount(), 5u);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(GetQueuedFireEventCount(), 10u);
    EXPECT_NEAR(static_cast<float>(rounds - w->GetAmmoCounter()->GetRounds()), 2.0f, 1e-4f);
    // Let go: no further cycle, the firing ends.
    Up();
    // Two seconds are longer than the whole period of 1.5 s, so a further beam would have shown up
    // here if the released button did not end the firing.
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
        // The bounds are loose because beam and rest, 0.05 and 0.01 s, do not fit evenly into
        // frames of 0.1 s: between 10 and 40 pieces in the second are accepted. With 0 expected,
        // both bounds are 0 and nothing at all may be fired. That the loop returns at all is part
        // of the test, as a cycle of no length could be stepped without end.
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
    // Two frames of 0.1 s are gone from a beam of 0.5 s. The rest is sent in 6 bits over the beam
    // time, so it comes back to within 0.5 / 63 s.
    ASSERT_NEAR(a->GetBeamLeft(), 0.3f, 1e-5f);
    MemoryNetBits bits;
    a->WriteNetState(bits);
    auto* b = static_cast<WeaponLaser*>(MakeWeapon(c, 1));
    bits.Rewind();
    ASSERT_TRUE(b->ReadNetState(bits));
    EXPECT_EQ(b->GetWeaponState(), Weapon::kStateFiring);
    EXPECT_NEAR(b->GetBeamLeft(), 0.3f, 0.5f / 63.0f);
    const uint32_t before = GetQueuedFireEventCount();
    // Both lasers read the same held button, so the frame after the deselection can still bring a
    // piece from b. The count of a's own segments staying at 2 is what shows that a has stopped.
    a->Deselect(0, 0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(a->GetBeamLeft(), 0.0f);
    EXPECT_EQ(a->GetSegmentsFired(), 2u);
    EXPECT_LE(GetQueuedFireEventCount(), before + 1);   // only b's piece
}

TEST_F(LaserTest, BinocularsNeverFireNorLockOn) {
    // The class is given an ordnance like a real weapon, so that a shot would leave an event
    // behind. The lock and track masks must be empty as well, or the binoculars would still pick
    // targets.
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
    // The targets hold a pointer to the fixture's model and are registered with the collision
    // manager, so they are taken away before the base fixture destroys the manager. The weapons go
    // before them, as they may still point to a target.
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
    // Team 2 makes the target an enemy of the owners, who are on team 1. It is registered as a
    // unit so that the weapon's search can find it, and its place is final once it is registered
    // here.
    Target* Put(const Vector3& p) {
        targets_.push_back(std::make_unique<Target>(cls.get(), model_.get(), p));
        targets_.back()->SetTeam(2);
        EXPECT_TRUE(targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }
    // Counts from a full health of 100, so it sums the damage of all shots since the target was
    // made. Tests that shoot more than once compare with the value before the shot.
    static float Lost(const Target* t) { return 100.0f - t->GetHealth(); }
    // One press and the frames of a shot.
    void Shoot(int frames = 3) {
        // One press for one frame, then the button up: a shot by default gets 0.3 s, and the
        // damage is in place when the function returns.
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
    // A word that is not known leaves the field at its default, so the push goes away from the
    // owner and the shape is a sphere. The target count of 9 is held to the four slots a weapon
    // has, and a flag is stored as 0 or 1, whatever number the text gives.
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
    // The sphere's centre is 3 units ahead of the fire point, so the five targets lie at 0.25 to
    // 2.0 from it and all are inside the radius of 3. The fifth is left out because there is no
    // slot for it, not because it is out of range.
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
    // The list is kept sorted by key, smallest first. The owner's own target sorts before nearer
    // ones although it is the farthest, so it pushes out ring[3], whose loss stays at the 10 of
    // the first shot.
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
    // Each row takes away one thing the search needs: the slots, or the size, height or reach of
    // the shape. The target ring[0] was hit before, so its loss is compared with the value just
    // before the shot. The weapon is removed at the end of the row, or it would fire with the
    // next.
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
    // A weapon with the precision flag uses up its press and would stop after one frame. The
    // continuous kind needs the button to stay down, so the flag is cleared by hand, as the kind
    // is.
    beam->classFlags &= ~WeaponClassData::kPrecision;
    auto* w = static_cast<WeaponAreaEffect*>(MakeWeapon(beam));
    Press();
    Frame(0.1f);
    Hold();
    for (int i = 1; i < 10; ++i) Frame(0.1f);   // 1 s, the targets checked again at 0.33 s and 0.67 s
    // The damage of 10 is meant per second here: ten frames of 0.1 s each deal 10 x 0.1. Checking
    // the targets anew on the way must neither drop the target nor count it twice.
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
    // Charging starts at the minimum and grows to 1 over the charge time: after 0.5 s of 1 s it is
    // 0.2 + 0.8 x 0.5 = 0.6. The shot deals 10 x 0.6 = 6, which with the 10 lost before makes 16.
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
        // With a reach of 0 the sphere lies around the fire point, and the target at the origin,
        // one unit below it, is inside. It stands exactly where the owner stands, so the vector
        // between them has no length and cannot be made into a direction; the damage of 1 per shot
        // is dealt all the same.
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
    // Only the fact that the weapon is acting travels. The reader gets one target slot with no
    // object in it, so code that walks its targets has to expect an empty entry.
    EXPECT_EQ(b->GetTargetCount(), 1);
    EXPECT_EQ(b->GetTarget(0), nullptr);
}

// Catapults on a test armed building: its model's node table holds the arm 2 units behind and level with the
// fire point; the turret seat's pitch comes through the host hooks.
class CatapultTest : public GrenadeThrowTest {
protected:
    // Stands in for a building with a node table, and answers to the host type that a catapult
    // looks for beneath its seat.
    class ArmedBuilding : public PlainObject {
    public:
        explicit ArmedBuilding(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {
            arm.Row(3) = Vector3(0, 1, -2);
            // The table keeps the address of arm and not a copy, which the tests use to see whose
            // matrix draws the node. The object must therefore outlive the table's users and must
            // not be moved.
            nodes.SetBone(HashNameCrc("bone_arm"), arm);
        }
        bool IsKindOf(uint32_t typeId) const override {
            return typeId == WeaponCatapult::kHostTypeId || PlainObject::IsKindOf(typeId);
        }
        Matrix4 arm = Matrix4::Identity();
        BoneMatrixTable nodes;
    };

    // Static because the hooks below capture nothing and have no fixture to reach. s_turret names
    // the one seat that counts as a turret, and TearDown sets it to null so that no later test
    // sees an old address.
    static inline Controllable* s_turret = nullptr;
    static inline float s_pitch = 0.0f;

    void SetUp() override {
        GrenadeThrowTest::SetUp();
        CatapultHostHooks hooks;
        hooks.nodes = [](GameObject* host) { return &static_cast<ArmedBuilding*>(host)->nodes; };
        // For any seat but s_turret the hook answers false and leaves the pitch untouched, which
        // is how a seat that is no turret looks to the weapon.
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
        // The weapon hands the arm's node back to the building when it is deleted, so it has to go
        // while the building and the hooks are still there. The seat and then the building follow.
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
        // Given properties replace the defaults as a whole and are not merged with them: a test
        // that passes its own must also name the ordnance and the arm.
        EXPECT_TRUE(props.size() != 0 ? ReadClass("wpnc", "catapult", "tst_catapult", props)
                                      : ReadClass("wpnc", "catapult", "tst_catapult", kDefaults));
        auto* c = static_cast<WeaponCatapultClass*>(FindWeaponClass(HashName("tst_catapult")));
        EXPECT_NE(c, nullptr);
        // Built by hand and not with MakeWeapon, because the owner has to be the seat of the armed
        // building and not a new one.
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
    // The release falls on a frame boundary, so the arm may have gained up to one more frame of
    // acceleration by then. The release angle itself is held to the end angle exactly.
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
    // As long as the weapon lived the node pointed at the weapon's matrix. It has to point back at
    // the building's own, or the table would be left with the address of a deleted weapon's
    // member.
    EXPECT_EQ(building_->nodes.Find(arm), &building_->arm);
}

TEST_F(CatapultTest, WithoutATurretOrAHostNothingSwingsOrIsReleased) {
    // Not a turret: the swing is of no angle.
    s_turret = nullptr;
    // The host has its arm, but the seat is no turret, so there is no pitch and no end angle to
    // swing to. The acceleration stays 0, and two seconds of holding release nothing.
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
    // A local owner whose object is an ordinary one. The weapon made for it is deleted at the end
    // of this part, before plain goes out of scope.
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
    // The name was given as "Bone_Arm" and must match "bone_arm": the hash that names a bone does
    // not depend on upper or lower case.
    EXPECT_EQ(k->armBone, HashNameCrc("bone_arm"));
}

namespace {

// A vehicle class with a seize threshold and eject time.
class SeizeClass : public GameObjectClass {
public:
    SeizeClass(float threshold) : GameObjectClass(HashName("tst_seize_class")), threshold_(threshold) {
        // A maximum health of 200 leaves room above the 100 at which most tests start, so a repair
        // can be told from a seizure by the health alone.
        SetProperty(kPropMaxHealth, "200");
    }
    float GetVehicleValueA() const override { return threshold_; }
    // The second value is the eject time: the seizure test expects 5.0 in the vehicle's eject
    // timer afterwards. The first value is the threshold that the seizure has to pass, and 0 there
    // means that the vehicle cannot be seized.
    float GetVehicleValueB() const override { return 5.0f; }

private:
    float threshold_;
};

// A vehicle of a kind (flyer, command walker) that keeps its seize values.
class SeizedVehicle : public PlainObject {
public:
    SeizedVehicle(GameObjectClass* cls, uint32_t kind) : PlainObject(cls, EntityDesc()), kind_(kind) {}
    bool IsKindOf(uint32_t typeId) const override { return typeId == kind_ || PlainObject::IsKindOf(typeId); }
    float GetSeizeProgress() const override { return progress; }
    // The values are stored in public fields, and the timer resets are counted, so that a test can
    // see each call the repair tool makes on its target.
    void SetSeizeProgress(float p) override { progress = p; }
    void ResetSeizeTimer() override { ++timerResets; }
    void SetSeizeEjectTimer(float seconds) override { ejectTimer = seconds; }
    float progress = 0.0f;
    float ejectTimer = 0.0f;
    int timerResets = 0;

private:
    uint32_t kind_;
};

// A soldier's body.
class SoldierBody : public PlainObject {
public:
    explicit SoldierBody(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {}
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == HashName("EntitySoldier") || PlainObject::IsKindOf(typeId);
    }
};

class RepairTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        // Two script counters are set up through the real event functions, so the tests also cover
        // the way from the tool to the scripts. An empty result means that the script ran without
        // an error.
        ASSERT_EQ(Run("repairs = 0 hacks = 0\n"
                      "OnObjectRepair(function() repairs = repairs + 1 end)\n"
                      "OnObjectHack(function() hacks = hacks + 1 end)\n"),
                  "");
    }
    // A tool of the class with clips of 100 rounds (a pulse spends ammoPerShot x dt of one).
    WeaponRepair* Tool(Props props) {
        std::vector<std::pair<uint32_t, const char*>> lines(props.begin(), props.end());
        // A large clip is added to whatever the test gives, so that the ammunition does not run
        // out in the middle of a repair. Each tool is a class of its own with a numbered name, and
        // so no tool takes over another's properties.
        lines.emplace_back(HashName("RoundsPerClip"), "100");
        const std::string name = "tst_tool" + std::to_string(++tools_);
        EXPECT_TRUE(ReadClass("wpnc", "repair", name.c_str(), lines));
        auto* w = static_cast<WeaponRepair*>(MakeWeapon(FindWeaponClass(HashName(name.c_str()))));
        EXPECT_STREQ(w->GetTypeName(), "WeaponRepair");
        return w;
    }
    // Frames of held fire until the weapon is idle again (at most `frames`); the frames run.
    int HoldUntilIdle(Weapon* w, int frames) {
        Hold();
        int n = 0;
        // At least one frame has to run before the state is looked at, as the weapon is idle when
        // this is called and has yet to see the button. A result equal to the limit means that it
        // did not come to rest, so callers check that it is less.
        do Frame(), ++n;
        while (n < frames && w->GetWeaponState() != Weapon::kStateIdle);
        return n;
    }
    // A seat of the vehicle with a soldier in it (control kind `kind` for the seat).
    TestControllable* Crew(GameObject* vehicle, int32_t kind) {
        seats_.push_back(std::make_unique<TestControllable>());
        TestControllable* seat = seats_.back().get();
        seat->SetControlKind(kind);
        seat->entity = vehicle;
        vehicle->GetSeatList().InsertTail(&seat->GetSeatLink(), static_cast<Controllable*>(seat));
        bodies_.push_back(std::make_unique<SoldierBody>(cls.get()));
        seats_.push_back(std::make_unique<TestControllable>());
        seats_.back()->entity = bodies_.back().get();
        // The seat belongs to the vehicle and the soldier sits in it as its occupant; the soldier
        // is what is returned, since that is the one who is thrown out. Both live in seats_, and
        // the pointers stay valid as the list grows because it holds the objects by pointer.
        seat->SetOccupant(seats_.back().get());
        return seats_.back().get();
    }
    void TearDown() override {
        weapons_.clear();
        // The seats are linked into the vehicles' lists, so the links are taken out before either
        // side is deleted. The first entry is fetched anew each time, because removing it ends the
        // use of an iterator that stands on it.
        for (auto& v : vehicles_)
            while (KtlList<Controllable>::Iterator(v->GetSeatList()).Get() != nullptr) {
                Controllable* c = KtlList<Controllable>::Iterator(v->GetSeatList()).Get();
                v->GetSeatList().Remove(&c->GetSeatLink());
            }
        seats_.clear();
        bodies_.clear();
        vehicles_.clear();
        FireCycleTest::TearDown();
    }
    SeizedVehicle* Vehicle(GameObjectClass* c, uint32_t kind, int32_t team) {
        vehicles_.push_back(std::make_unique<SeizedVehicle>(c, kind));
        vehicles_.back()->SetTeam(team);
        // The disguise team is set along with the real one, so the vehicle is taken for what it is
        // and the relation to the tool's owner does not depend on a default.
        vehicles_.back()->SetDisguiseTeam(team);
        return vehicles_.back().get();
    }
    int tools_ = 0;
    std::vector<std::unique_ptr<TestControllable>> seats_;
    std::vector<std::unique_ptr<SoldierBody>> bodies_;
    std::vector<std::unique_ptr<SeizedVehicle>> vehicles_;
};

const uint32_t kHealth3 = 0x14E381C9u;

TEST_F(RepairTest, PulsesRestoreTheCategorysRateUntilNothingIsLeftAndWithoutATargetTheOwner) {
    WeaponRepair* w = Tool({{kHealth3, "10"}});
    SeizeClass big(0.0f);
    SeizedVehicle* friendVehicle = Vehicle(&big, HashName("EntityHover"), 1);
    friendVehicle->SetDamageCategory(3);
    friendVehicle->SetHealth(50.0f, false);
    w->SetLockedTarget(friendVehicle, -1);
    EXPECT_TRUE(w->HasLockedTarget());
    Hold();
    Frame();
    const float first = friendVehicle->GetHealth();
    EXPECT_FLOAT_EQ(first, 60.0f);   // the press's pulse
    for (int i = 0; i < 30; ++i) Frame();
    // Each pulse gives the category's rate of 10, and 80 in a second means about eight pulses a
    // second. The tolerance is one pulse, as the second may begin or end just beside one.
    EXPECT_NEAR(friendVehicle->GetHealth() - first, 80.0f, 10.0f);   // 80 per second
    EXPECT_EQ(Global("repairs"), "0");
    // At about 80 a second the way to the maximum of 200 takes under two seconds, far below the
    // limit of 200 frames. The tool then stops by itself although the button is still held, and
    // the repair event fires at this end and not with each pulse.
    const int frames = HoldUntilIdle(w, 200);
    EXPECT_LT(frames, 200);
    EXPECT_FLOAT_EQ(friendVehicle->GetHealth(), 200.0f);
    EXPECT_EQ(Global("repairs"), "1");   // once, when full
    EXPECT_FALSE(w->HasLockedTarget());   // nothing left: no target

    // No lock: the owner itself.
    w->SetLockedTarget(nullptr, -1);
    GameObject* self = w->GetOwner()->GetEntity();
    self->SetDamageCategory(3);
    self->SetHealth(40.0f, false);
    EXPECT_LT(HoldUntilIdle(w, 200), 200);
    EXPECT_FLOAT_EQ(self->GetHealth(), 100.0f);

    // Continuous (interval 0): the rate per second.
    weapons_.clear();
    Up();
    Frame();
    WeaponRepair* beam = Tool({{kHealth3, "30"}, {WeaponRepairClass::kPropRepairInterval, "0"}});
    self = beam->GetOwner()->GetEntity();
    self->SetDamageCategory(3);
    self->SetHealth(10.0f, false);
    Hold();
    for (int i = 0; i < 30; ++i) Frame();
    // With an interval of 0 the rate counts per second and is spread over the frames: 30 in one
    // second, from 10 to 40.
    EXPECT_NEAR(self->GetHealth(), 40.0f, 2.0f);
}

TEST_F(RepairTest, AnOccupiedEnemyFlyerIsSeizedOnTheThirtyThirdPulseButACommandWalkerNever) {
    WeaponRepair* w = Tool({{kHealth3, "10"}});
    SeizeClass seize(4.0f);
    struct Row {
        uint32_t kind;
        int32_t seatKind;
        bool seized;
    } rows[] = {
        {HashName("EntityFlyer"), Controllable::kControlSeat, true},
        {HashName("EntityHover"), Controllable::kControlRemote, true},   // a remote pilot stops steering
        {HashName("CommandWalker"), Controllable::kControlSeat, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // The vehicle begins damaged at 100 of 200, so that the tool has something to do in either
        // case: a seizure leaves the health alone, a repair raises it. The walker is occupied as
        // well, and its kind alone keeps it from being seized.
        SeizedVehicle* enemy = Vehicle(&seize, r.kind, 2);
        if (r.kind == HashName("CommandWalker")) enemy->SetTeam(2);
        enemy->SetDamageCategory(3);
        enemy->SetHealth(100.0f, false);
        TestControllable* pilot = Crew(enemy, r.seatKind);
        w->SetLockedTarget(enemy, -1);
        int pulses = 0;
        // Pulse is called directly, so pulses are counted and not frames, and the tool's own
        // button and ammunition play no part. The loop ends as soon as the pilot is put out,
        // whether by leaving the vehicle or by losing the remote control. The threshold of 4 is
        // passed on the 33rd pulse.
        while (pulses < 40 && pilot->vehicleLeaves + pilot->remoteEnds == 0) {
            const bool did = w->Pulse(1.0f);   // a repair stops doing anything once the vehicle is whole
            if (r.seized) EXPECT_TRUE(did);
            ++pulses;
        }
        if (r.seized) {
            EXPECT_EQ(pulses, 33);
            EXPECT_EQ(r.seatKind == Controllable::kControlRemote ? pilot->remoteEnds : pilot->vehicleLeaves, 1u);
            // After the seizure the progress starts from 0 again and the eject timer is set to the
            // class's 5 s. The timer that would let the progress fade was reset by every pulse,
            // hence 33 times.
            EXPECT_FLOAT_EQ(enemy->progress, 0.0f);
            EXPECT_FLOAT_EQ(enemy->ejectTimer, 5.0f);
            EXPECT_EQ(enemy->timerResets, 33);
            EXPECT_FLOAT_EQ(enemy->GetHealth(), 100.0f);   // seizing, not repairing
        } else {
            EXPECT_EQ(pulses, 40);
            EXPECT_EQ(pilot->vehicleLeaves, 0u);
            EXPECT_GT(enemy->GetHealth(), 100.0f);   // repaired like a friend
        }
    }
    // Two of the three rows ended in a seizure, and each is reported to the scripts once.
    EXPECT_EQ(Global("hacks"), "2");
    // An enemy vehicle with nobody aboard is repaired; a threshold of 0 seizes nobody.
    SeizedVehicle* empty = Vehicle(&seize, HashName("EntityFlyer"), 2);
    empty->SetDamageCategory(3);
    empty->SetHealth(100.0f, false);
    w->SetLockedTarget(empty, -1);
    EXPECT_TRUE(w->Pulse(1.0f));
    EXPECT_FLOAT_EQ(empty->GetHealth(), 110.0f);
    SeizeClass none(0.0f);
    SeizedVehicle* free = Vehicle(&none, HashName("EntityFlyer"), 2);
    free->SetDamageCategory(3);
    free->SetHealth(100.0f, false);
    TestControllable* rider = Crew(free, Controllable::kControlSeat);
    w->SetLockedTarget(free, -1);
    // With a threshold of 0 the pulses repair the vehicle or do nothing, but they add no progress.
    // Otherwise the very first pulse would pass the threshold and put the rider out.
    for (int i = 0; i < 5; ++i) w->Pulse(1.0f);
    EXPECT_EQ(rider->vehicleLeaves, 0u);
    EXPECT_FLOAT_EQ(free->progress, 0.0f);
}

TEST_F(RepairTest, AMineGainsItsCategorysRateInSecondsAndAnEnemySoldierIsNeverHealed) {
    WeaponRepair* w = Tool({{0x9622C73Bu, "3"}, {kHealth3, "10"}});
    EntityMineClass mineClass(HashName("tst_tool_mine"));
    alignas(EntityMine) unsigned char place[sizeof(EntityMine)];
    // The mine is built in local storage and not through its class, so it has to be destroyed by
    // an explicit call. The tool's lock is dropped just before that, as it would otherwise point
    // to an object that is gone.
    EntityMine* mine = ::new (place) EntityMine(&mineClass, EntityDesc());
    mine->SetDamageCategory(2);
    mine->SetLifetime(10.0f);
    w->SetLockedTarget(mine, -1);
    EXPECT_TRUE(w->Pulse(1.0f));
    // For a mine the rate is added to its lifetime in seconds: category 2 has the rate 3, and 10 +
    // 3 = 13. A lifetime of 0 is over, and a pulse then reports that it did nothing.
    EXPECT_FLOAT_EQ(mine->GetLifetime(), 13.0f);
    mine->SetLifetime(0.0f);   // an expired mine is not brought back
    EXPECT_FALSE(w->Pulse(1.0f));
    w->SetLockedTarget(nullptr, -1);
    mine->~EntityMine();

    SoldierBody enemy(cls.get());
    enemy.SetTeam(2);
    enemy.SetDisguiseTeam(2);
    enemy.SetDamageCategory(3);
    enemy.SetHealth(20.0f, false);
    w->SetLockedTarget(&enemy, -1);
    EXPECT_FALSE(w->Pulse(1.0f));
    EXPECT_FLOAT_EQ(enemy.GetHealth(), 20.0f);
    // The soldier is a local object, while the weapon lives until TearDown, so the lock is
    // released first.
    w->SetLockedTarget(nullptr, -1);
}

}  // namespace

namespace {

// An ordnance class that keeps the description of every shot asked of it and makes none.
class ShotRecorder : public OrdnanceBulletClass {
public:
    ShotRecorder() : OrdnanceBulletClass(HashName("tst_recorded_shot")) {}
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override {
        // Keeps a copy of the description, and the null result tells the caller that no shot was
        // made. What is tested is therefore how shots are asked for, their number, place and
        // direction, without any of them flying.
        shots.push_back(desc);
        return nullptr;
    }
    std::vector<OrdnanceDesc> shots;
};

class StrikeTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        // Not kept in a variable: making it enters it in the list of weapon classes under this
        // name, and chunks can then name it as their base. The fixtures below that do the same
        // with other kinds rely on this as well.
        new WeaponDestructClass(HashName("destruct"));
    }
    void TearDown() override {
        weapons_.clear();
        ClearAllThreadSchedules();
        FireCycleTest::TearDown();
    }
};

TEST_F(StrikeTest, AStrikeShootsItsCountOnItsIntervalAndTheDefaultFallsStraightDown) {
    ShotRecorder* shots = new ShotRecorder;   // listed: the fixture deletes it
    struct Row {
        const char* what;
        int32_t count;
        float delay, interval;
        std::vector<size_t> shotsAfterRun;   // after each run of 1/30 s
    } rows[] = {
        {"one shot, at once", 1, 0.0f, 0.0f, {1, 1}},
        {"no shot", 0, 0.0f, 0.0f, {0}},
        {"negative count", -3, 0.0f, 0.0f, {0}},
        {"a zero interval: all at once", 4, 0.0f, 0.0f, {4, 4}},
        {"0.05 s apart after 0.04 s", 3, 0.04f, 0.05f, {0, 1, 2, 2, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shots->shots.clear();
        OrbitalStrikeClass settings;
        settings.ordnance = shots;
        settings.shotCount = r.count;
        settings.delay = r.delay;
        settings.interval = r.interval;
        OrbitalStrikeTarget target;
        target.point = Vector3(3, 0, -2);
        // The strike enters the scheduler when it is made and deletes itself when it is done, so
        // the test must not delete it. The handle turns to null at that moment and is the way to
        // see the end without touching a deleted object.
        auto* strike = new OrbitalStrike(&settings, target);
        KtlHandleRef<OrbitalStrike> ref(strike);
        EXPECT_TRUE(strike->Run(1.0f / 10000.0f)) << "a tiny step does nothing";
        for (size_t i = 0; i < r.shotsAfterRun.size(); ++i) {
            EXPECT_NE(ref.Get(), nullptr) << "run " << i;
            Frame();
            EXPECT_EQ(shots->shots.size(), r.shotsAfterRun[i]) << "run " << i;
        }
        Frame();
        EXPECT_EQ(ref.Get(), nullptr) << "ended and deleted";
        for (const OrdnanceDesc& d : shots->shots) {
            EXPECT_NEAR(d.position.x, 3.0f, 1e-4f);
            // With the default angles the source lies straight above the target, at the default
            // height of 100, and the shot points straight down. The target's own x and z are kept.
            EXPECT_NEAR(d.position.y, 100.0f, 1e-3f);
            EXPECT_NEAR(d.position.z, -2.0f, 1e-4f);
            EXPECT_NEAR(d.direction.y, -1.0f, 1e-5f);
        }
    }
    EXPECT_EQ(OrbitalStrike::CountLive(), 0);
    // A spread square across the source direction, at an azimuth and elevation.
    OrbitalStrikeClass tilted;
    EXPECT_TRUE(tilted.SetProperty(OrbitalStrikeClass::kPropElevation, "45"));
    EXPECT_TRUE(tilted.SetProperty(OrbitalStrikeClass::kPropAzimuth, "90"));
    EXPECT_TRUE(tilted.SetProperty(OrbitalStrikeClass::kPropSpread, "5"));
    EXPECT_TRUE(tilted.SetProperty(OrbitalStrikeClass::kPropShotCount, "many"));   // taken, kept
    // The key is known, so the call answers true, but a text that is no finite number leaves the
    // value as it was: the height stays 100, as the count above stays 1. A key that the strike
    // does not know answers false, which lets the weapon class try it elsewhere.
    EXPECT_TRUE(tilted.SetProperty(OrbitalStrikeClass::kPropHeight, "nan"));
    EXPECT_FALSE(tilted.SetProperty(HashName("Damage"), "1"));
    EXPECT_EQ(tilted.shotCount, 1);
    EXPECT_FLOAT_EQ(tilted.height, 100.0f);
    tilted.ordnance = shots;
    tilted.shotCount = 20;
    shots->shots.clear();
    new OrbitalStrike(&tilted, OrbitalStrikeTarget());
    Frame();
    ASSERT_EQ(shots->shots.size(), 20u);
    // The third row of the strike's frame points from the target to the source. At an elevation of
    // 45 degrees its height is sin 45 = sqrt(0.5).
    const Vector3 source = StrikeFrame(tilted.elevation, tilted.azimuth, Vector3(0, 0, 0)).Row(2);
    EXPECT_NEAR(source.y, std::sqrt(0.5f), 1e-4f);
    for (const OrdnanceDesc& d : shots->shots) {
        EXPECT_NEAR(D3DXVec3Dot(&d.position, &source), 100.0f, 1e-2f) << "on the start plane";
        const Vector3 across = d.position - source * 100.0f;
        // Each shot may be moved along two directions in the start plane. Even with 5 along both
        // the distance is at most 7.07, and the sum of the three coordinates' sizes at most
        // sqrt(3) times that, about 12.2, which is under the bound of 15.
        EXPECT_LE(std::fabs(across.x) + std::fabs(across.y) + std::fabs(across.z), 10.0f * 1.5f);
    }
}

TEST_F(StrikeTest, ADestructWeaponChargesFiresItsStrikeAndThenKillsItsOwnerCreditedToItself) {
    ShotRecorder* shots = new ShotRecorder;
    // Both recorders carry the same name. A lookup by name finds the first, which becomes the
    // weapon's ordinary ordnance, while the strike is given the second by pointer below; so the
    // two kinds of shot can be counted apart.
    ShotRecorder* strikeShots = new ShotRecorder;
    (void)shots;
    ASSERT_TRUE(ReadClass("wpnc", "destruct", "tst_self_destruct",
                          {{WeaponDestructClass::kPropChargeTime, "0.5"},
                           {WeaponClass::kPropOrdnance2, "tst_recorded_shot"},
                           {OrbitalStrikeClass::kPropShotCount, "3"},
                           {OrbitalStrikeClass::kPropInterval, "0.1"}}));
    auto* c = static_cast<WeaponDestructClass*>(FindWeaponClass(HashName("tst_self_destruct")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->classFlags, 0u);
    c->ordnance = strikeShots;
    auto* w = static_cast<WeaponDestruct*>(MakeWeapon(c));
    EXPECT_STREQ(w->GetTypeName(), "WeaponDestruct");
    GameObject* self = w->GetOwner()->GetEntity();
    Hold();
    fire_ = 3 | 8;
    Frame();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
    Up();   // once started the charge runs to its end
    // The button is up by now, unlike for other charging weapons, where a release ends the charge
    // early. The charge of 0.5 s still runs its full length.
    int frames = 0;
    while (w->GetWeaponState() == Weapon::kStateCharging && frames < 60) Frame(), ++frames;
    EXPECT_NEAR(frames * kDt, 0.5f, 2 * kDt);
    EXPECT_EQ(shots->shots.size(), 1u) << "the ordinary shot from the owner's centre";
    EXPECT_NE(w->GetStrike(), nullptr);
    // The owner has to stay alive until the strike has ended: its three shots, 0.1 s apart, are
    // still to come. Only after the last of them is the owner killed, as the loop below waits for.
    EXPECT_TRUE(self->IsAlive()) << "alive while the strike lives";
    while (self->IsAlive() && frames < 120) Frame(), ++frames;
    EXPECT_EQ(strikeShots->shots.size(), 3u);
    EXPECT_FALSE(self->IsAlive());
    EXPECT_EQ(self->GetLastDamage().object, self) << "credited to itself";
}

}  // namespace

namespace {

// An owner with an energy bar of 100 and a velocity of its own.
class EnergyOwner : public TestControllable {
public:
    // The bar itself is not made here. The owner is a member of the fixture and is constructed
    // before SetUp has laid out the memory pools from which the bar comes, so MakeBar is called
    // later.
    EnergyOwner() : TestControllable(nullptr, 0) { limits.Set(100.0f, 10.0f); }
    // After the fixture laid out the pools.
    void MakeBar() { bar = EnergyBar::Create(&limits); }
    ~EnergyOwner() override { ReleaseBar(); }
    void ReleaseBar() {
        // Sets the pointer to null after the release, so that the call in TearDown and the one in
        // the destructor can both be made. Only the first of them lets the bar go.
        if (bar != nullptr) bar->Release();
        bar = nullptr;
    }
    EnergyBar* GetEnergyBar() override { return bar; }
    EnergyBarLimits limits;
    EnergyBar* bar = nullptr;
};

class MovingObject : public PlainObject {
public:
    explicit MovingObject(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {}
    const Vector3& GetVelocity() const override { return velocity; }
    void SetVelocity(const Vector3& v) override { velocity = v; }
    // Public, so that a test can set the speed directly between frames.
    Vector3 velocity{0, 0, 0};
};

class CloakTest : public FireCycleTest {
protected:
    WeaponInvisibility* Cloak(Props props) {
        EXPECT_TRUE(ReadClass("wpnc", "invisibility", "tst_cloak", props));
        body_ = std::make_unique<MovingObject>(cls.get());
        body_->SetTeam(1);
        owner_.entity = body_.get();
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = 1;
        // The owner here is the fixture's own, with its energy bar, and so the weapon is not made
        // through MakeWeapon. It still goes into weapons_, so that it is deleted before its owner
        // and body.
        auto* w = static_cast<WeaponInvisibility*>(FindWeaponClass(HashName("tst_cloak"))->CreateWeapon(d));
        EXPECT_NE(w, nullptr);
        EXPECT_STREQ(w->GetTypeName(), "WeaponInvisibility");
        weapons_.emplace_back(w);
        w->Select(0, true);
        return w;
    }
    void SetUp() override {
        FireCycleTest::SetUp();
        new WeaponInvisibilityClass(HashName("invisibility"));
        owner_.MakeBar();
        ASSERT_NE(owner_.bar, nullptr);
    }
    void TearDown() override {
        weapons_.clear();
        owner_.ReleaseBar();   // before the fixture lets its pool go
        FireCycleTest::TearDown();
    }
    void Seconds(float s) {
        // Turns seconds into the nearest whole number of frames: 0.6 s gives 18. The half that is
        // added keeps a product such as 17.99999 from being cut to 17.
        for (int i = 0; i < static_cast<int>(s * 30.0f + 0.5f); ++i) Frame();
    }
    EnergyOwner owner_;
    std::unique_ptr<MovingObject> body_;
};

TEST_F(CloakTest, TheLevelClimbsWithStillnessSettlesLowerWhenRunningAndDropsAtAnyHealthChange) {
    WeaponInvisibility* w = Cloak({});
    Press();
    Frame();
    Up();
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateFiring);
    Seconds(0.6f);
    EXPECT_TRUE(w->IsCloakActive());
    Seconds(1.0f);
    // The level rises by 0.4 per second while the owner stands still, and stops at 0.8 after two
    // seconds. The tolerance of 0.03 is about two frames of climbing, as the cloak may have become
    // active shortly before the second began.
    EXPECT_NEAR(w->GetCloakLevel(), 0.4f, 0.03f);   // 0.4 per second
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(w->GetCloakLevel(), 0.8f);
    body_->velocity = Vector3(9, 0, 0);   // sprinting: down to 0.4 at 0.8 per second
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(w->GetCloakLevel(), 0.4f);
    body_->velocity = Vector3(5, 0, 0);   // between: f = (64 - 25) / 60
    Seconds(2.0f);
    // Between the slow and the fast speed the level follows the squares of the speeds: (64 - 25) /
    // (64 - 4) = 0.65. The square of that, 0.4225, mixes the two levels: 0.5775 x 0.4 + 0.4225 x
    // 0.8 = 0.569.
    const float f = 39.0f / 60.0f;
    EXPECT_NEAR(w->GetCloakLevel(), (1 - f * f) * 0.4f + f * f * 0.8f, 1e-4f);
    body_->velocity = Vector3(0, 0, 0);
    body_->SetHealth(body_->GetHealth() - 5.0f, false);   // a hit
    Frame();
    // The change of health sets the level to 0, and the same frame may already have climbed again
    // by 0.4 / 30 = 0.013, hence the bound of 0.02 and not 0. The weapon compares the health with
    // that of the frame before, so healing drops the cloak's level just as a hit does.
    EXPECT_LT(w->GetCloakLevel(), 0.02f);
    Seconds(1.0f);
    EXPECT_NEAR(w->GetCloakLevel(), 0.4f, 0.03f);   // climbing again
    body_->SetHealth(body_->GetHealth() + 5.0f, false);   // healing too
    Frame();
    EXPECT_LT(w->GetCloakLevel(), 0.02f);
    // A second press ends it; the level falls to 0.
    Press();
    Frame();
    Up();
    Seconds(0.5f);
    EXPECT_FALSE(w->IsCloakActive());
    EXPECT_FLOAT_EQ(w->GetCloakLevel(), 0.0f);
}

TEST_F(CloakTest, TooLittleEnergyCannotStartATouchOrAFlagEndsItAndEnergyIsSpent) {
    WeaponInvisibility* w = Cloak({{WeaponInvisibilityClass::kPropActivationCost, "50"},
                                   {HashName("EnergyDrain"), "10"}});
    owner_.bar->SetValue(30.0f);
    // The bar holds 30 and the start costs 50, so the weapon counts as out of ammunition. The
    // refused start must not take anything either: the bar still stands at 30 a second later.
    EXPECT_TRUE(w->IsOutOfAmmo());
    Press();
    Frame();
    Up();
    Seconds(1.0f);
    EXPECT_FALSE(w->IsCloakActive());
    EXPECT_FLOAT_EQ(owner_.bar->GetValue(), 30.0f);
    owner_.bar->SetValue(100.0f);
    Frame();
    Press();
    Frame();
    Up();
    Seconds(1.0f);
    ASSERT_TRUE(w->IsCloakActive());
    // Starting takes 50 of the 100, and the drain of 10 per second then goes on while the cloak is
    // active, so the value is below 50 after the second.
    EXPECT_LT(owner_.bar->GetValue(), 50.0f);   // 50 to start, then its cost per second
    w->LoseInvisibility();
    EXPECT_FALSE(w->IsCloakActive());
    owner_.bar->SetValue(100.0f);
    Frame();
    Press();
    Frame();
    Up();
    Seconds(1.0f);
    ASSERT_TRUE(w->IsCloakActive());
    GameObject flag;
    Character* c = Character::Get(0);
    owner_.SetCharacter(c);
    c->SetCarriedFlag(&flag);
    // The flag is noticed in the weapon's own frame and not when it is picked up, so a frame has
    // to run first. The links to the flag are cut afterwards, because it is a local object.
    Frame();
    EXPECT_FALSE(w->IsCloakActive());
    c->SetCarriedFlag(nullptr);
    owner_.SetCharacter(nullptr);
}

// A soldier class whose first weapon class is the given one.
class ArmedClass : public GameObjectClass {
public:
    ArmedClass(uint32_t name, WeaponClass* weapon) : GameObjectClass(name), weapon_(weapon) {}
    // One weapon in slot 0 and none in the others, which is what the disguise needs to find
    // something to carry.
    WeaponClass* GetWeaponClass(int32_t i) const override { return i == 0 ? weapon_ : nullptr; }

private:
    WeaponClass* weapon_;
};

class DisguiseTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        new WeaponDisguiseClass(HashName("disguise"));
        CreateTeams();
        TeamUnitRegistry::Reset();
    }
    void TearDown() override {
        weapons_.clear();
        TeamUnitRegistry::Reset();
        // The seats are in step with the units, so the position of a unit in its list also finds
        // its seat. The links are taken out before either list is emptied, and the registry is
        // reset before that, as it holds the same units.
        for (auto& u : units_) u->GetSeatList().Remove(&seats_[&u - &units_[0]]->GetSeatLink());
        units_.clear();
        seats_.clear();
        DestroyTeams();
        FireCycleTest::TearDown();
    }
    // An enemy soldier (team 2) at a point, its character `index`, registered.
    GameObject* Enemy(const Vector3& at, int32_t index) {
        units_.push_back(std::make_unique<PlainObject>(cls.get(), EntityDesc()));
        PlainObject* u = units_.back().get();
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        u->SetMatrix(m);
        u->SetTeam(2);
        u->SetDisguiseTeam(2);
        seats_.push_back(std::make_unique<TestControllable>());
        seats_.back()->entity = u;
        seats_.back()->SetCharacter(Character::Get(index));
        // The enemy is tied to its character through a seat and a controllable, since a witness is
        // remembered as a character and not as an object. Being in the team unit registry is what
        // lets the disguise find it when it looks for onlookers.
        u->GetSeatList().InsertTail(&seats_.back()->GetSeatLink(), static_cast<Controllable*>(seats_.back().get()));
        u->SetControllable(seats_.back().get());
        TeamUnitRegistry::Add(u);
        return u;
    }
    std::vector<std::unique_ptr<PlainObject>> units_;
    std::vector<std::unique_ptr<TestControllable>> seats_;
};

TEST_F(DisguiseTest, ThePressDressesAsTheEnemyTheNearestFiveSeeingItAreNotFooledAndAnotherPressUndoes) {
    ASSERT_TRUE(ReadClass("wpnc", "disguise", "tst_disguise", {{WeaponDisguiseClass::kPropIgnored, "x"}}));
    WeaponClass* enemyRifle = Gun("tst_enemy_rifle", {});
    ArmedClass enemyTrooper(HashName("tst_enemy_trooper"), enemyRifle);
    // The disguise takes its look from the enemy team's classes, so team 2 needs at least one
    // soldier class, and that class a weapon to copy.
    ASSERT_TRUE(Team::GetByIndex(2)->AddClass(&enemyTrooper, 1, 8));
    auto* w = static_cast<WeaponDisguise*>(MakeWeapon(FindWeaponClass(HashName("tst_disguise"))));
    EXPECT_STREQ(w->GetTypeName(), "WeaponDisguise");
    owners_.back()->SetCharacter(Character::Get(0));
    GameObject* self = w->GetOwner()->GetEntity();
    self->SetDisguiseTeam(1);
    self->SetControllable(owners_.back().get());
    TeamUnitRegistry::Add(self);
    EXPECT_EQ(w->GetEnemyTeam(), Team::GetByIndex(2));
    // Seven enemies within 10 (seen whatever way they face), one far off.
    std::vector<GameObject*> near;
    // The seven stand 3 to 9 units away, at growing distances, so the order of their numbers is
    // the order of their distances and the first five are the witnesses. The others are near
    // enough to see but find no place in the list.
    for (int i = 0; i < 7; ++i) near.push_back(Enemy(Vector3(0, 0, -3.0f - i), 10 + i));
    GameObject* far = Enemy(Vector3(30, 0, 0), 20);
    Press();
    Frame();
    ASSERT_TRUE(w->IsDisguised());
    EXPECT_EQ(self->GetDisguiseTeam(), 2);
    EXPECT_EQ(w->GetDesc().owner, owners_.back().get());
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Character::Get(0)->IsDisguiseWitness(Character::Get(10 + i)), i < 5);
        // For a witness the relation stays that of an enemy, -1, while the rest take the disguised
        // soldier for one of their own, 1. The relation depends on who is looking and cannot be
        // stored with the soldier.
        EXPECT_EQ(near[i]->GetTeamRelation(self), i < 5 ? -1 : 1) << "witnesses see through it";
    }
    EXPECT_EQ(far->GetTeamRelation(self), 1);
    // Released, then pressed again: undone, witnesses forgotten.
    Release();
    Frame();
    Press();
    Frame();
    EXPECT_FALSE(w->IsDisguised());
    EXPECT_EQ(self->GetDisguiseTeam(), 1);
    EXPECT_FALSE(Character::Get(0)->IsDisguiseWitness(Character::Get(10)));
    EXPECT_EQ(far->GetTeamRelation(self), -1);
    // Deselecting undisguises too; a team outside 0..2 has no enemy to dress as.
    Release();
    Frame();
    Press();
    Frame();
    ASSERT_TRUE(w->IsDisguised());
    w->Deselect(0, 0);
    EXPECT_FALSE(w->IsDisguised());
    // The enemy is found for teams within 0 to 2; outside of that there must be no lookup beyond
    // the teams and no disguise. Toggle is called directly here, as the button has nothing to add.
    for (int32_t team : {-8, -1, 3, 7}) {
        self->SetTeam(team);
        w->Select(0, true);
        EXPECT_EQ(w->GetEnemyTeam(), nullptr) << team;
        w->Toggle();
        EXPECT_FALSE(w->IsDisguised()) << team;
    }
    self->SetTeam(1);
    TeamUnitRegistry::Remove(self);
}

TEST_F(DisguiseTest, AtMostFiveWitnessesAreKept) {
    Character* c = Character::Get(0);
    // The first five are taken and the sixth and seventh refused, without pushing out an earlier
    // one. A null character is refused as well and takes no place.
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(c->AddDisguiseWitness(Character::Get(i)), i <= 5) << i;
    EXPECT_FALSE(c->AddDisguiseWitness(nullptr));
    EXPECT_TRUE(c->IsDisguiseWitness(Character::Get(5)));
    EXPECT_FALSE(c->IsDisguiseWitness(Character::Get(6)));
    c->ClearDisguiseWitnesses();
    EXPECT_FALSE(c->IsDisguiseWitness(Character::Get(1)));
}

}  // namespace

namespace {

// A class that makes plain objects and keeps them.
class ThrownClass : public GameObjectClass {
public:
    ThrownClass() : GameObjectClass(HashName("tst_thrown")) { SetProperty(kPropMaxHealth, "10"); }
    Entity* CreateObject(const EntityDesc& desc) override {
        // Returns null once room objects have been made, which lets a test play the case where no
        // further object can be created.
        if (static_cast<int>(made.size()) >= room) return nullptr;
        made.push_back(std::make_unique<MovingObject>(this));
        made.back()->SetMatrix(desc.placement);
        return made.back().get();
    }
    // The class owns what it makes, so an object that has been killed can still be looked at. It
    // also means that the weapons, which list these objects, have to be deleted before the list is
    // cleared.
    std::vector<std::unique_ptr<MovingObject>> made;
    int room = 100;
};

class DispenserTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        new WeaponDispenserClass(HashName("dispenser"));
        new WeaponDetonatorClass(HashName("detonator"));
        new WeaponRemoteClass(HashName("remote"));
    }
    void TearDown() override {
        weapons_.clear();
        thrown_.made.clear();
        FireCycleTest::TearDown();
    }
    // A weapon of a new class of the kind (clips of 100) throwing thrown_, its owner character `character` of team 1.
    template <class W = WeaponDispenser>
    W* Dispenser(const char* base, Props props, int32_t character = 3) {
        const std::string name = "tst_thrower" + std::to_string(++classes_);
        std::vector<std::pair<uint32_t, const char*>> lines(props.begin(), props.end());
        lines.emplace_back(HashName("RoundsPerClip"), "100");
        EXPECT_TRUE(ReadClass("wpnc", base, name.c_str(), lines));
        auto* c = static_cast<WeaponDispenserClass*>(FindWeaponClass(HashName(name.c_str())));
        // The class to throw is set by pointer after the read, so no name has to be given in the
        // properties. A weapon of this kind also needs a character, because what it has thrown is
        // listed under the character's number; without one it throws nothing.
        c->dispensedClass = &thrown_;
        auto* w = static_cast<W*>(MakeWeapon(c, 0, 50));
        Character::Get(character)->team = 1;
        owners_.back()->SetCharacter(Character::Get(character));
        return w;
    }
    int classes_ = 0;
    // A press and the frames to the release and the end of the recovery.
    void Throw() {
        Press();
        Frame();
        Up();
        // With the frame of the press this is 26 frames, 0.87 s: past the release at 0.5 s and the
        // recovery after it, so the next press starts a new throw.
        for (int i = 0; i < 25; ++i) Frame();
    }
    ThrownClass thrown_;
};

TEST_F(DispenserTest, AThrowLeavesAtFullStrengthOnThePressOrAtTheChargeReachedOnTheRelease) {
    WeaponDispenser* w = Dispenser("dispenser", {});
    EXPECT_STREQ(w->GetTypeName(), "WeaponDispenser");
    Press();
    Frame();
    Up();
    int frames = 1;
    while (thrown_.made.empty() && frames < 40) Frame(), ++frames;
    ASSERT_EQ(thrown_.made.size(), 1u);
    EXPECT_NEAR(frames * kDt, 0.5f + kDt, kDt + 1e-4f) << "released at releaseTimeStanding";
    EXPECT_FLOAT_EQ(w->GetThrowStrength(), 1.0f);
    EXPECT_NEAR(thrown_.made[0]->GetVelocity().z, 10.0f, 1e-4f);
    EXPECT_EQ(thrown_.made[0]->GetTeam(), 1);
    EXPECT_EQ(w->GetDispensedCount(), 0) << "no list without maxCount";
    weapons_.clear();
    thrown_.made.clear();
    // Charged: 1 s of 2 s is strength 0.5.
    WeaponDispenser* charged = Dispenser("dispenser", {{WeaponDispenserClass::kPropChargeTime, "2"}});
    Press();
    Frame();
    Hold();
    // With the press frame this makes 30 frames, 1 s of the charge time of 2 s, so the strength is
    // 0.5. The speed does not start at 0: it is 0.3 of the full speed plus 0.7 times the strength,
    // 10 x 0.65 = 6.5.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(charged->GetWeaponState(), Weapon::kStateCharging);
    Release();
    Frame();
    Up();
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(thrown_.made.size(), 1u);
    EXPECT_NEAR(charged->GetThrowStrength(), 0.5f, 0.02f);
    EXPECT_NEAR(thrown_.made[0]->GetVelocity().z, 10.0f * (0.3f + 0.7f * 0.5f), 0.15f);
}

TEST_F(DispenserTest, AReleasePointInsideAWallIsMovedToTheOwnersCentre) {
    WeaponDispenser* w = Dispenser("dispenser", {{WeaponDispenserClass::kPropReleaseOffset, "0 1 3"}});
    Throw();
    ASSERT_EQ(thrown_.made.size(), 1u);
    const Vector3 open = thrown_.made[0]->GetMatrix().Row(3);
    EXPECT_NEAR(open.y, 1.0f, 1e-4f);
    EXPECT_NEAR(open.z, 3.0f, 1e-4f);
    // A wall across the throw, between the owner and the release point.
    auto wallModel = collision_test::BoxModel(Vector3(2, 2, 0.2f));
    collision_test::Placed wall(wallModel.get(), Vector3(0, 1, 2.5f), 2.9f);
    // The wall stands at z = 2.5, between the owner and the release point at z = 3, so an object
    // placed there would be behind it. The wall is registered after the first throw, which shows
    // the same offset used unchanged in the open.
    ASSERT_TRUE(wall.RegisterAsStatic());
    Throw();
    ASSERT_EQ(thrown_.made.size(), 2u);
    const Vector3 blocked = thrown_.made[1]->GetMatrix().Row(3);
    const Vector3 centre = w->GetOwner()->GetEntity()->GetPosition();
    EXPECT_NEAR(blocked.y, centre.y, 1e-4f);
    EXPECT_NEAR(blocked.z, centre.z, 1e-4f);
    // The wall is a local object and leaves the collision manager before it goes out of scope.
    wall.Unregister();
}

TEST_F(DispenserTest, TheThrowLeavesFromTheHandWhereTheSoldiersThrowPutsItAtTheReleaseTime) {
    // The soldier skeleton carries the hand point 0.1 m ahead of the hand; still throw clips hold the bind pose.
    std::vector<AnimationChunkWriter::Joint> joints = soldier_test::SoldierSkeletonJoints();
    joints.push_back({WeaponClass::kHandPoint, soldier_test::kHand, {}, {0, 0, 0.1f}});
    ASSERT_TRUE(LoadTestSkeletonBank("human", joints));
    ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_stand_idle_emote", 31),
                                                  soldier_test::SoldierClip("human_rifle_stand_shoot_secondary_upper", 31),
                                                  soldier_test::SoldierClip("human_rifle_stand_shoot_secondary2_upper", 31)}));
    // The animations have to be loaded before the class is read, because the class takes its hand
    // points from the throw clips at that time. The release offset of 0.5 is then added to the
    // hand's z of 0.3, which gives the 0.8 checked below.
    Dispenser("dispenser", {{WeaponDispenserClass::kPropReleaseOffset, "0 0 0.5"}});
    const auto* c = static_cast<const WeaponDispenserClass*>(weapons_.back()->GetClass());
    EXPECT_NEAR(c->handPointStanding.x, -0.3f, 1e-4f);
    EXPECT_NEAR(c->handPointStanding.y, 1.15f, 1e-4f);
    EXPECT_NEAR(c->handPointStanding.z, 0.3f, 1e-4f);
    EXPECT_NEAR(c->handPointProne.y, 1.15f, 1e-4f) << "the prone throw's clip samples alike";
    Throw();
    ASSERT_EQ(thrown_.made.size(), 1u);
    const Vector3 at = thrown_.made[0]->GetMatrix().Row(3);
    EXPECT_NEAR(at.x, -0.3f, 1e-4f);
    EXPECT_NEAR(at.y, 1.15f, 1e-4f);
    EXPECT_NEAR(at.z, 0.8f, 1e-4f) << "the hand, then the release offset";
    weapons_.clear();
    soldier_test::UnloadSoldierAnimations();
    ResetSoldierAnimationBanks();
}

TEST_F(DispenserTest, TheCapRetiresTheOldestAndHostileCountsAreHeld) {
    WeaponDispenser* w = Dispenser("dispenser", {{WeaponDispenserClass::kPropMaxCount, "3"}});
    for (int i = 0; i < 3; ++i) Throw();
    ASSERT_EQ(thrown_.made.size(), 3u);
    EXPECT_EQ(w->GetDispensedCount(), 3);
    EXPECT_EQ(WeaponDispenser::GetDispenseLimit(w), 3);
    Throw();
    ASSERT_EQ(thrown_.made.size(), 4u);
    EXPECT_FALSE(thrown_.made[0]->IsAlive()) << "the oldest was killed";
    EXPECT_EQ(w->GetDispensedCount(), 3);
    EXPECT_EQ(w->GetDispensed(0), thrown_.made[1].get());
    // After the fourth throw the list has moved up by one: the second object is now at 0 and the
    // newest at 2. An index outside the list, on either side, gives null.
    EXPECT_EQ(w->GetDispensed(2), thrown_.made[3].get());
    EXPECT_EQ(w->GetDispensed(3), nullptr);
    EXPECT_EQ(w->GetDispensed(-1), nullptr);
    // A killed object leaves the list at the next frame.
    DamageOwner none;
    thrown_.made[2]->Kill(&none, false);
    Frame();
    // The object killed is the middle one of the three still listed. The weapon removes dead
    // objects in its frame, so until then the count would still say 3.
    EXPECT_EQ(w->GetDispensedCount(), 2);
    // Adopting fills the list to its cap, never past it.
    MovingObject extra(&thrown_), more(&thrown_);
    EXPECT_TRUE(w->AdoptDispensed(&extra));
    EXPECT_FALSE(w->AdoptDispensed(&more));
    EXPECT_EQ(w->GetDispensedCount(), 3);
    auto* c = static_cast<WeaponDispenserClass*>(w->GetClass());
    // The adopted object is a local of this test, while the list belongs to the class. The list of
    // character 3, the owner's, is emptied so that it does not keep an address that is about to
    // end.
    c->ClearList(3);
    // Counts from a data value are held to 0..64; characters outside the lists get nothing.
    for (const char* count : {"1000000000", "-5"}) {
        const std::string name = std::string("tst_many") + count;
        ASSERT_TRUE(ReadClass("wpnc", "dispenser", name.c_str(), {{WeaponDispenserClass::kPropMaxCount, count}}));
        auto* many = static_cast<WeaponDispenserClass*>(FindWeaponClass(HashName(name.c_str())));
        EXPECT_EQ(many->maxCount, count[0] == '-' ? 0 : 64) << count;
        // The lists are indexed by character number, so a number beyond them or below 0 must be
        // refused before anything is written, and a read with such a number gives null.
        EXPECT_FALSE(many->Append(600, &more));
        EXPECT_FALSE(many->Append(-1, &more));
        EXPECT_EQ(many->GetEntry(700, 0), nullptr);
    }
    weapons_.clear();
    WeaponDispenser* nobody = Dispenser("dispenser", {}, 0);
    owners_.back()->SetCharacter(nullptr);
    const size_t before = thrown_.made.size();
    EXPECT_EQ(nobody->Dispense(), nullptr) << "no character: nothing";
    EXPECT_EQ(thrown_.made.size(), before);
}

TEST_F(DispenserTest, ADetonatorHoldsItsChargeAndAPressSetsItOffThenARemoteKeepsItsFirstObject) {
    auto* d = Dispenser<WeaponDetonator>("detonator", {});
    EXPECT_STREQ(d->GetTypeName(), "WeaponDetonator");
    Throw();
    ASSERT_EQ(thrown_.made.size(), 1u);
    EXPECT_TRUE(d->HasLiveCharges());
    EXPECT_EQ(d->GetDisplayId(), 0x2E4D0225u);
    // While a charge lies out the weapon is a detonator and not a thrower: it shows another
    // display id and may not fire. The same button now means something else, as the next press
    // shows.
    EXPECT_FALSE(d->CanFire());
    Press();
    Frame();
    Up();
    for (int i = 0; i < 20; ++i) Frame();
    // The count stays at 1 after the press and 20 more frames, long enough for a throw to have
    // been released. With the charge gone the display id changes back and the button throws again.
    EXPECT_EQ(thrown_.made.size(), 1u) << "the press detonated, it threw nothing";
    EXPECT_FALSE(d->HasLiveCharges());
    EXPECT_NE(d->GetDisplayId(), 0x2E4D0225u);
    Throw();
    EXPECT_EQ(thrown_.made.size(), 2u) << "the next press throws again";
    weapons_.clear();
    thrown_.made.clear();

    auto* r = Dispenser<WeaponRemote>("remote", {{WeaponDispenserClass::kPropMaxCount, "2"}});
    EXPECT_STREQ(r->GetTypeName(), "WeaponRemote");
    Throw();
    ASSERT_EQ(thrown_.made.size(), 1u);
    EXPECT_EQ(r->GetRemoteObject(), thrown_.made[0].get());
    // The list has room for a second object, since the class allows two, so it is the living
    // remote object that blocks the throw and not the cap.
    EXPECT_FALSE(r->CanFire()) << "no second throw while the remote object lives";
    GameObject* more = static_cast<GameObject*>(thrown_.CreateObject(EntityDesc()));
    EXPECT_TRUE(r->AdoptDispensed(more));
    EXPECT_EQ(r->GetRemoteObject(), thrown_.made[0].get()) << "the first stays the remote one";
    // The reload press destroys it.
    reload_ = 3;
    // Reload is a button word of its own, so the fire button is not touched. One frame with the
    // press is enough, and the word is put back before the next frame.
    Frame();
    reload_ = 0;
    EXPECT_FALSE(thrown_.made[0]->IsAlive());
    EXPECT_EQ(r->GetRemoteObject(), thrown_.made[0].get());
    // A view slot that names no object on this machine, or a dead object, means none.
    MemoryNetBits bits;
    r->WriteNetState(bits);
    bits.Rewind();
    EXPECT_TRUE(r->ReadNetState(bits));
    // The object was dead when the state was written, and it was still the remote one on the
    // writing side. Reading the state turns it into none, so the view is not left on a dead
    // object.
    EXPECT_EQ(r->GetRemoteObject(), nullptr) << "the remote object died";
    for (uint32_t slot : {0u, 12u, 63u}) {
        MemoryNetBits arbitrary;
        // The base part is written by the weapon, then the fields by hand: two flags, the
        // strength, and the bit that says a slot follows. The slot numbers name no object here,
        // and the record must still be read to its last bit and give null.
        r->Weapon::WriteNetState(arbitrary);
        arbitrary.WriteBits(0, 2);
        arbitrary.WriteBits(0, 8);
        arbitrary.WriteBits(1, 1);
        arbitrary.WriteBits(slot, GetObjectSlotBits());
        arbitrary.Rewind();
        EXPECT_TRUE(r->ReadNetState(arbitrary));
        EXPECT_EQ(arbitrary.GetReadBit(), arbitrary.GetBitCount()) << slot;
        EXPECT_EQ(r->GetRemoteObject(), nullptr) << slot;
    }
    weapons_.clear();
}

}  // namespace

namespace {

// Registers the tool kinds that chunks can name as their base. Two tests share it: one reads
// classes with odd values, the other measures the network state of every kind.
class ToolSeedsTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        new WeaponDispenserClass(HashName("dispenser"));
        new WeaponDetonatorClass(HashName("detonator"));
        new WeaponRemoteClass(HashName("remote"));
        new WeaponDisguiseClass(HashName("disguise"));
        new WeaponInvisibilityClass(HashName("invisibility"));
        new WeaponDestructClass(HashName("destruct"));
    }
};

TEST_F(ToolSeedsTest, TheFuzzSeedsReadEveryToolKindWithHostileValues) {
    using D = WeaponDispenserClass;
    using I = WeaponInvisibilityClass;
    using S = OrbitalStrikeClass;
    struct Seed {
        const char* base;
        const char* type;
        const char* file;
        std::vector<std::pair<uint32_t, const char*>> props;
    };
    // Each entry is used twice, for a seed file and for a class that is read and fired in this
    // process. A change of a key or a value here therefore changes the expected bytes of the file
    // as well.
    const std::vector<Seed> seeds = {
        {"dispenser", "tst_fuzz_dispenser", "seed-weapon-dispenser.bin",
         {{D::kPropMaxCount, "1000000000"}, {D::kPropRecoveryTime, "-1"}, {D::kPropThrowSpeed, "nan"},
          {D::kPropReleaseOffset, "1 inf 2"}, {D::kPropChargeTime, "2"}, {WeaponClass::kPropOrdnance2, "tst_nowhere"}}},
        {"detonator", "tst_fuzz_detonator", "seed-weapon-detonator.bin",
         {{D::kPropMaxCount, "-2147483648"}, {WeaponDetonatorClass::kPropArmedDisplayId, ""}}},
        {"remote", "tst_fuzz_remote", "seed-weapon-remote.bin",
         {{WeaponRemoteClass::kPropControlOnDispense, "99999999999"}, {WeaponRemoteClass::kPropSelfDestructOnReload, "x"},
          {D::kPropMaxCount, "65"}}},
        {"disguise", "tst_fuzz_disguise", "seed-weapon-disguise.bin", {{WeaponDisguiseClass::kPropIgnored, "anything"}}},
        {"invisibility", "tst_fuzz_cloak", "seed-weapon-cloak.bin",
         {{I::kPropCloakMode, "hold"}, {I::kPropCloakMode, "nothing"}, {I::kPropFastSpeed, "-inf"},
          {I::kPropFlickerDrop, "0.5"}, {I::kPropFlickerMinTime, "5"}, {I::kPropFlickerMaxTime, "1"},
          {I::kPropActivationCost, "1e39"}}},
        {"destruct", "tst_fuzz_destruct", "seed-weapon-destruct.bin",
         {{S::kPropShotCount, "-5"}, {S::kPropInterval, "0"}, {S::kPropElevation, "nan"}, {S::kPropSpread, "1e30"},
          {S::kPropOrdnance, "tst_round"}, {WeaponDestructClass::kPropExplosion, "tst_nowhere"}}},
        {"repair", "tst_fuzz_repair", "seed-weapon-repair.bin",
         {{WeaponRepairClass::kPropRepairInterval, "-1"}, {0x14E381C9u, "nan"}, {0xF33B41DFu, "5"}}},
    };
    std::vector<FuzzSeed> files;
    for (const Seed& seed : seeds) {
        ChunkWriter w;
        w.StringChunk("BASE", seed.base);
        w.StringChunk("TYPE", seed.type);
        for (const auto& p : seed.props) w.HashTextChunk("PROP", p.first, p.second);
        // The bytes of a seed begin with a zero byte, and the chunk's content, base, type and then
        // the properties in their order, follows it.
        std::vector<uint8_t> bytes{0};
        const std::vector<uint8_t> body = w.Bytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        files.push_back({"weapon_classes", seed.file, bytes});
        ASSERT_TRUE(ReadClass("wpnc", seed.base, seed.type, seed.props)) << seed.file;
        WeaponClass* c = FindWeaponClass(HashName(seed.type));
        ASSERT_NE(c, nullptr) << seed.file;
        Weapon* made = MakeWeapon(c);
        ASSERT_NE(made, nullptr) << seed.file;
        Press();
        // Pressed for ten frames and then released, so each of these classes also runs its fire
        // cycle with the values it was left with, and not only its reader.
        for (int i = 0; i < 10; ++i) Frame();
        Up();
        Frame();
    }
    CheckFuzzSeedFiles(files);
    auto* d = static_cast<WeaponDispenserClass*>(FindWeaponClass(HashName("tst_fuzz_dispenser")));
    // Numbers out of range are held to the ends: a huge count and 65 both give 64, and the
    // smallest integer gives 0. Texts that are no finite number leave the default, as with the
    // throw speed of 10, and a class name that does not exist leaves a null pointer.
    EXPECT_EQ(d->maxCount, 64);
    EXPECT_FLOAT_EQ(d->recoveryTime, 0.01f);
    EXPECT_FLOAT_EQ(d->throwSpeed, 10.0f);
    EXPECT_EQ(d->dispensedClass, nullptr);
    EXPECT_EQ(static_cast<WeaponDispenserClass*>(FindWeaponClass(HashName("tst_fuzz_detonator")))->maxCount, 0);
    EXPECT_EQ(static_cast<WeaponDispenserClass*>(FindWeaponClass(HashName("tst_fuzz_remote")))->maxCount, 64);
    auto* cloak = static_cast<WeaponInvisibilityClass*>(FindWeaponClass(HashName("tst_fuzz_cloak")));
    // The key was given twice, first with a known word and then with an unknown one. The unknown
    // word changes nothing, so the first stays in force.
    EXPECT_EQ(cloak->cloakMode, WeaponInvisibilityClassData::kHeld);
    EXPECT_FLOAT_EQ(cloak->fastSpeed, 8.0f);
    auto* destruct = static_cast<WeaponDestructClass*>(FindWeaponClass(HashName("tst_fuzz_destruct")));
    // The negative count is kept as it was given and is dealt with when the strike runs, which
    // ends without a shot. The elevation stays at its default of 90 degrees, straight up.
    EXPECT_EQ(destruct->shotCount, -5);
    EXPECT_FLOAT_EQ(destruct->elevation, 1.5707964f);
    EXPECT_EQ(OrbitalStrike::CountLive(), 0) << "a strike of no shots ends on its first run";
}

}  // namespace

namespace {

class ShieldTest : public FireCycleTest {
protected:
    void SetUp() override {
        FireCycleTest::SetUp();
        new WeaponShieldClass(HashName("shield"));
    }
    void TearDown() override {
        weapons_.clear();
        FireCycleTest::TearDown();
    }
    WeaponShield* Shield(Props props, int32_t clips) {
        EXPECT_TRUE(ReadClass("wpnc", "shield", "tst_shield_gen", props));
        auto* w = static_cast<WeaponShield*>(MakeWeapon(FindWeaponClass(HashName("tst_shield_gen")), 0, clips));
        EXPECT_STREQ(w->GetTypeName(), "WeaponShield");
        return w;
    }
};

using SC = WeaponShieldClass;

TEST_F(ShieldTest, UnlimitedStartsFullAndUpAndShotsMeetItsShapeBeforeTheOwner) {
    WeaponShield* w = Shield({{SC::kPropShieldMax, "100"}, {SC::kPropUpRegen, "-10"}, {SC::kPropDownRegen, "20"},
                              {SC::kPropShieldSize, "1.5"}, {SC::kPropShieldOffset, "0 1 0"}},
                             WeaponDesc::kUnlimited);
    GameObject* owner = w->GetOwner()->GetEntity();
    // An unlimited weapon begins with the owner's shield at its maximum. The regeneration of the
    // raised shield may be negative, as here, so that holding it up costs energy, while the
    // lowered one gains 20 per second.
    EXPECT_FLOAT_EQ(owner->GetShield(), 100.0f);
    Frame();
    EXPECT_TRUE(owner->IsShieldActive());
    EXPECT_FLOAT_EQ(owner->GetShieldRegen(), -10.0f);
    ASSERT_TRUE(w->GetShieldCollision()->IsRegistered());
    EXPECT_EQ(w->GetShieldCollision()->GetCollisionClass(), 0x1000u);
    // A shot toward the owner from 10 m meets the shield's box first; it answers as the owner.
    CollisionObject* hit = nullptr;
    const float f = CollisionRayCastBetween(Vector3(0, 1, -10), Vector3(0, 1, 0), &hit, nullptr, nullptr, 0,
                                            0x1000u, false);
    EXPECT_LT(f, 1.0f);
    ASSERT_EQ(hit, w->GetShieldCollision());
    EXPECT_EQ(hit->AsGameObject(), owner);
    // The ray runs 10 units along z toward the owner, and the shield reaches 1.5 in front of him,
    // so it is met after 8.5. The object that is hit is the shield's own shape, which names the
    // owner as its game object, and damage is thus dealt to him.
    EXPECT_NEAR(f * 10.0f, 8.5f, 0.05f);
    // Spent, it drops; any energy brings it back.
    owner->SetShield(0.0f);
    Frame();
    EXPECT_FALSE(owner->IsShieldActive());
    // The shape has to leave the collision world together with the shield. If it stayed, shots
    // would still stop at a shield that is no longer there.
    EXPECT_FALSE(w->GetShieldCollision()->IsRegistered());
    EXPECT_FLOAT_EQ(owner->GetShieldRegen(), 20.0f);
    owner->SetShield(1.0f);
    Frame();
    EXPECT_TRUE(owner->IsShieldActive());
    // The hum: 1 - f^2 of the sound's gain, f the part spent.
    EXPECT_FLOAT_EQ(WeaponShield::HumGain(50.0f, 100.0f), 0.75f);
    EXPECT_FLOAT_EQ(WeaponShield::HumGain(100.0f, 100.0f), 1.0f);
    // With a maximum of 0 there is no part to work out, and the gain is 0 and not the result of a
    // division by zero. At 50 of 100 half is spent, and 1 - 0.5^2 = 0.75.
    EXPECT_FLOAT_EQ(WeaponShield::HumGain(0.0f, 0.0f), 0.0f);
    // Its owner's death with the shield up takes the shape away; so does the weapon's end.
    DamageOwner none;
    owner->Kill(&none, false);
    Frame();
    EXPECT_FALSE(w->GetShieldCollision()->IsRegistered());
    owner->Revive();
    owner->SetShield(50.0f);
    Frame();
    ASSERT_TRUE(w->GetShieldCollision()->IsRegistered());
    weapons_.clear();
    hit = nullptr;
    // A result of 1 means that the ray went its whole length without a hit. The shield was up when
    // the weapon was deleted, so this shows that the weapon took its shape out of the collision
    // world by itself.
    EXPECT_EQ(CollisionRayCastBetween(Vector3(0, 1, -10), Vector3(0, 1, 0), &hit, nullptr, nullptr, 0, 0x1000u, false),
              1.0f);
}

TEST_F(ShieldTest, LimitedStartsDownAPressRaisesAndRefillsItAndNoSizeMeansNoShape) {
    WeaponShield* w = Shield({{SC::kPropShieldMax, "80"}, {HashName("RoundsPerClip"), "2"}}, 2);
    GameObject* owner = w->GetOwner()->GetEntity();
    Frame();
    EXPECT_FLOAT_EQ(owner->GetShield(), 0.0f);
    EXPECT_FALSE(owner->IsShieldActive());
    const int rounds = w->GetAmmoCounter()->GetRounds();
    Press();
    Frame();
    Up();
    // The press starts the firing and the following frame brings its result, so the shield is
    // looked at after two frames. The refill goes straight to the maximum of 80 and costs one
    // round.
    Frame();
    EXPECT_TRUE(owner->IsShieldActive());
    EXPECT_FLOAT_EQ(owner->GetShield(), 80.0f);
    EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), rounds - 1) << "a round for the refill";
    EXPECT_FALSE(w->GetShieldCollision()->IsRegistered()) << "no size: no shape";
    owner->SetShield(30.0f);
    Press();   // up: the press takes it down, the firing it starts raises and refills it again
    Frame();
    Up();
    Frame();
    EXPECT_TRUE(owner->IsShieldActive());
    EXPECT_FLOAT_EQ(owner->GetShield(), 80.0f);
}

// Every kind's state in the layout's widths: an idle weapon of 30 rounds a clip and 4 clips sends its state (4 bits),
// the clip (5) and the spare (7) before its kind's fields; heat adds the depleted flag and 12 bits; a firing cannon
// the 32-bit stamp and the 6-bit cycle; an area effect's active bit travels in state 1 only. Each record reads back
// whole into a weapon of its class.
TEST_F(ToolSeedsTest, EveryWeaponKindsStateTakesItsLayoutsBits) {
    new WeaponLauncherClass(HashName("launcher"));
    new WeaponTowCableClass(HashName("towcableweapon"));
    new WeaponGrapplingHookClass(HashName("grapplinghookweapon"));
    ASSERT_TRUE(ReadClass("ordc", "shell", "tst_shell", {{HashName("damage"), "10"}}));
    // Four bits of state, five for a clip of up to 31 rounds and seven for a spare of up to 127:
    // 30 rounds and 4 clips fit into both. The expected sizes below are built from these parts, so
    // a change to a field's width has to be made here as well.
    constexpr int kAmmo = 4 + 5 + 7;
    constexpr int kCannon = 8 + 13 + 1 + 6 + 15;   // charge, recoil, trigger, salvo count, salvo delay
    constexpr int kThrower = 1 + 1 + 8;             // the two flags and the strength
    struct Case {
        const char* base;
        std::vector<std::pair<uint32_t, const char*>> props;
        int32_t state;   // read in before the write (-1: as made)
        int bits;
    };
    const std::pair<uint32_t, const char*> clip{HashName("RoundsPerClip"), "30"};
    const std::pair<uint32_t, const char*> heat{HashName("HeatPerShot"), "0.1"};
    const std::pair<uint32_t, const char*> round{WeaponClass::kPropOrdnance2, "tst_round"};
    const Case cases[] = {
        {"binoculars", {clip}, -1, kAmmo},
        {"cannon", {clip, round}, -1, kAmmo + kCannon},
        {"cannon", {clip, round, heat}, -1, kAmmo + 13 + kCannon},
        {"cannon", {clip, round, {C::kPropShotInterval, "0.1 0.3"}}, Weapon::kStateFiring, kAmmo + 32 + kCannon + 6},
        {"launcher", {clip, round}, -1, kAmmo + kCannon + 1},
        {"towcableweapon", {clip, round}, -1, kAmmo + kCannon},
        {"grapplinghookweapon", {clip, round}, -1, kAmmo + kCannon},
        {"dispenser", {clip}, -1, kAmmo + kThrower},
        {"detonator", {clip}, -1, kAmmo + kThrower},
        {"remote", {clip}, -1, kAmmo + kThrower + 1},
        {"grenade", {clip}, -1, kAmmo + kThrower},
        {"laser", {clip}, -1, kAmmo + 6},
        {"disguise", {clip}, -1, kAmmo + 1},
        {"invisibility", {clip}, -1, kAmmo + 2},
        {"areaeffectweapon", {clip}, -1, kAmmo},
        {"areaeffectweapon", {clip}, Weapon::kStateFiring, kAmmo + 32 + 1},
        {"areaeffectweapon", {clip}, Weapon::kStateFiringSingle, kAmmo + 32},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "tst_layout" + std::to_string(++n);
        ASSERT_TRUE(ReadClass("wpnc", c.base, name.c_str(), c.props)) << name;
        WeaponClass* cls = FindWeaponClass(HashName(name.c_str()));
        ASSERT_NE(cls, nullptr) << c.base;
        Weapon* writer = MakeWeapon(cls);
        // The second weapon of the class is there to be read into. It begins as made, so an equal
        // state afterwards can only have come from the record.
        Weapon* reader = MakeWeapon(cls);
        ASSERT_TRUE(writer != nullptr && reader != nullptr) << c.base;
        if (c.state >= 0) {   // a record of that state and zeros after it (reading past the end gives zeros)
            MemoryNetBits set;
            set.WriteBits(static_cast<uint32_t>(c.state), 4);
            set.Rewind();
            ASSERT_TRUE(writer->ReadNetState(set)) << c.base;
        }
        MemoryNetBits bits;
        writer->WriteNetState(bits);
        EXPECT_EQ(static_cast<int>(bits.GetBitCount()), c.bits) << c.base << " " << n;
        bits.Rewind();
        EXPECT_TRUE(reader->ReadNetState(bits)) << c.base << " " << n;
        // Writer and reader have to agree on which optional fields are present, and both decide it
        // from the class and the state. A field that only one of them counted would show up here
        // as bits left over or missing.
        EXPECT_EQ(bits.GetReadBit(), bits.GetBitCount()) << c.base << " " << n;
        EXPECT_EQ(reader->GetWeaponState(), writer->GetWeaponState()) << c.base << " " << n;
    }
}

// The weapons' quantised floats are the stream's: the same codes for the same values.
TEST(WeaponNetBitsTest, QuantisedFloatsWriteTheStreamsCodes) {
    struct Case {
        float value, min, max;
        int bits;
        uint32_t code;
    } const cases[] = {
        {0.5f, 0.0f, 1.0f, 8, 127},   {0.0f, 0.0f, 1.0f, 8, 0},     {1.0f, 0.0f, 1.0f, 8, 255},
        {-3.0f, 0.0f, 1.0f, 8, 0},    {7.0f, 0.0f, 1.0f, 8, 255},   {0.25f, -1.0f, 1.0f, 13, 5119},
        {0.999f, 0.0f, 1.0f, 6, 62},  {NAN, 0.0f, 1.0f, 6, 0},
    };
    for (const Case& c : cases) {
        MemoryNetBits bits;
        WriteQuantised(bits, c.value, c.min, c.max, c.bits);
        bits.Rewind();
        EXPECT_EQ(bits.ReadBits(c.bits), c.code) << c.value;
        BitStream s;
        s.BeginWrite();
        s.WriteQuantizedFloat(c.value, c.min, c.max, c.bits);
        s.EndWrite();
        s.BeginRead();
        const float streamed = s.ReadQuantizedFloat(c.min, c.max, c.bits);
        s.FreePackets();
        bits.Rewind();
        // Compared for exact equality: both readers must turn the same code into the same float,
        // so that a value does not depend on which of the two ways it travelled.
        EXPECT_EQ(ReadQuantised(bits, c.min, c.max, c.bits), streamed) << c.value;
    }
}

}  // namespace
