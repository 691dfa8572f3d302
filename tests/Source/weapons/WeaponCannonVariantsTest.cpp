// The launcher's lock, the grappling-hook and tow-cable weapons: classes read
// from "wpnc" chunks, a test owner aiming along +z, its fire button word and
// frames of 1/30 s through the scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/CableStrip.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceGrapplingHook.h"
#include "Source/weapons/OrdnanceMissile.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponLauncher.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/weapons/WeaponTowCable.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/FuzzSeedFiles.h"

namespace {

using namespace weapon_test;

// The tests count time in these frames: 45 of them are 1.5 s and 60 are 2.0 s, so a change here
// shifts every frame count below that stands for a duration.
constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kTrackAll = 0x5136C56Bu;   // every object kind tracked (1) or none (0)
using L = WeaponLauncherClass;

// Run reports success without working out an aim, so the fire point (0, 1, 0) and the direction +z
// set in the constructor hold for a whole test. The cable test relies on this when it expects the
// cable's far end at z = 0 and y = 1.
class TestAimer : public Aimer {
public:
    TestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// A launcher that remembers the target each missile it made homes on.
class RecordingLauncher : public WeaponLauncher {
public:
    using WeaponLauncher::WeaponLauncher;
    // A null shot or one of another kind still counts in shots but is recorded with no target, so
    // a test can tell "fired without homing" from "did not fire".
    void OnShotCreated(Ordnance* shot) override {
        ++shots;
        if (shot != nullptr && shot->IsKindOf(OrdnanceMissile::kTypeId))
            lastTarget = static_cast<OrdnanceMissile*>(shot)->GetTarget();
        else
            lastTarget = nullptr;
    }
    int shots = 0;
    // A marker that is never dereferenced. It differs from null, so a check that lastTarget is
    // null can pass only after OnShotCreated has really run.
    GameObject* lastTarget = reinterpret_cast<GameObject*>(1);
};

// Shared ground for the weapon tests. SetUp makes the class kinds and the ordnance; a test then
// reads its own weapon class with Class or MissileLauncher, makes the weapon, and drives it
// through owner_, fire_ and Frames. The weapons keep pointers to members of this fixture, so they
// must not outlive it.
class VariantsTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        // The pointers are not kept: from here on the kinds are reached by these names, as the
        // base given to ReadClass. The bases "bullet" and "cannon" are not made here and must
        // exist once the parent's SetUp has run.
        new OrdnanceMissileClass(HashName("missile"));
        new OrdnanceGrapplingHookClass(HashName("grapplinghook"));
        new WeaponLauncherClass(HashName("launcher"));
        new WeaponGrapplingHookClass(HashName("grapplinghookweapon"));
        new WeaponTowCableClass(HashName("towcableweapon"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        // Ordnance is read before any weapon class, because the weapon classes of the tests refer
        // to it by name, and a launcher's firesMissiles depends on what that name finds.
        ASSERT_TRUE(ReadClass("ordc", "missile", "tst_missile", {{HashName("damage"), "10"}}));
        ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_round", {{HashName("damage"), "10"}}));
        ASSERT_TRUE(ReadClass("ordc", "grapplinghook", "tst_hook", {{OrdnanceBulletClass::kPropSpeed, "30"}}));
        ownerObject_ = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        owner_.entity = ownerObject_.get();
        ownerObject_->SetTeam(1);
        // The same origin and direction as the aimer's, so a target placed relative to (0, 1, 0)
        // lies at the same angle whichever of the two is asked.
        owner_.SetAim(Vector3(0, 1, 0), Vector3(0, 0, 1));
    }
    // The order matters: weapons go while the owner, aimer and button words they point to still
    // stand, ordnance goes before the targets it may refer to, and the targets go before the
    // collision manager. It also runs after a failed ASSERT, so any of these may be empty or half
    // used.
    void TearDown() override {
        weapons_.clear();
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        targets_.clear();
        ownerObject_.reset();
        // The network state is global, so a test that turned itself into a client would otherwise
        // pass that role on to the next test.
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(false);
        DestroyCollisionManager();
        for (const char* name : {"Ordnance", "Weapon"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }

    // Failures are reported without stopping the test, so null can reach the caller. With empty
    // props the new class is simply a copy of its base under another name.
    WeaponClass* Class(const char* base, const char* name, Props props) {
        EXPECT_TRUE(ReadClass("wpnc", base, name, props));
        WeaponClass* c = FindWeaponClass(HashName(name));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Each weapon made in a test shares one owner, one aimer and one fire word, so a single press
    // is seen by all the weapons alive at that moment, not just by the latest.
    WeaponDesc Desc() {
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = 4;
        return d;
    }
    // The cast to W is unchecked: the caller must name a type that fits the kind the class
    // creates. The fixture owns the weapon, so the returned pointer is good until weapons_ is
    // cleared.
    template <class W = Weapon>
    W* Make(WeaponClass* cls) {
        Weapon* w = cls->CreateWeapon(Desc());
        EXPECT_NE(w, nullptr);
        weapons_.emplace_back(w);
        w->Select(0, true);
        return static_cast<W*>(w);
    }
    // Built directly rather than through CreateWeapon, which chooses the weapon type itself and
    // would not give the recording subclass.
    RecordingLauncher* MakeRecording(WeaponLauncherClass* cls) {
        auto* w = new (std::nothrow) RecordingLauncher(cls, Desc());
        EXPECT_NE(w, nullptr);
        weapons_.emplace_back(w);
        w->Select(0, true);
        return w;
    }
    // lockTime is text in seconds, as a class chunk carries it. The 1 s shot interval sets how
    // long a test must wait after a shot before a new lock can begin.
    WeaponLauncherClass* MissileLauncher(const char* name, const char* lockTime, const char* relock = "1") {
        return static_cast<WeaponLauncherClass*>(Class("launcher", name,
                                                       {{WeaponClass::kPropOrdnance2, "tst_missile"},
                                                        {L::kPropLockTime, lockTime},
                                                        {L::kPropRelockEachShot, relock},
                                                        {WeaponCannonClass::kPropShotInterval, "1.0"},
                                                        {HashName("RoundsPerClip"), "30"}}));
    }
    // A target object whose bound centre is at p.
    PlainObject* Target(const Vector3& p) {
        // The target has no collision model and is not registered with the collision manager here,
        // so a launcher learns of it only through owner_.SetTarget. Its team differs from the
        // owner's team 1.
        targets_.push_back(std::make_unique<StruckTarget>(cls.get(), nullptr, p));
        targets_.back()->SetTeam(2);
        return targets_.back().get();
    }
    // A target 20 m from the aim origin at an angle of cosine `c` to the aim.
    PlainObject* TargetAtCosine(float c) {
        // The sine goes to x and the cosine to z, which keeps the direction at unit length. For c
        // = 0.9001 the sine is about 0.436, so the target stands at about (8.71, 1, 18.0); c = -1
        // puts it straight behind, at (0, 1, -20).
        return Target(Vector3(0, 1, 0) + Vector3(std::sqrt(1.0f - c * c), 0, c) * 20.0f);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }

    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> weapons_;
    std::vector<std::unique_ptr<StruckTarget>> targets_;
    std::unique_ptr<PlainObject> ownerObject_;
    TestControllable owner_{nullptr, 0};
    TestAimer aimer_;
    // 3 is a fresh press, 1 the button kept down and 0 the button let go. The weapons read the
    // word through a pointer, so it must be set before the Frames call that should see it.
    uint32_t fire_ = 0;
    uint32_t reload_ = 0;
};

TEST_F(VariantsTest, KindsAndClassesAnswerTheirTypeNamesAndALauncherIsNoCannon) {
    struct Row {
        const char* base;
        const char* typeName;
        const char* classTypeName;
        // Whether the weapon object is a WeaponCannon. The launcher is the odd one: its class
        // derives from WeaponCannonClass, yet the weapon itself does not answer to WeaponCannon,
        // so code must not cast it to one on the strength of its class.
        bool cannon;
        const char* name;
        const char* child;
    } rows[] = {{"launcher", "WeaponLauncher", "WeaponLauncherClass", false, "tst_a", "tst_a2"},
                {"grapplinghookweapon", "WeaponGrapplingHook", "WeaponGrapplingHookClass", true, "tst_b", "tst_b2"},
                {"towcableweapon", "WeaponTowCable", "WeaponTowCableClass", true, "tst_c", "tst_c2"}};
    for (const Row& r : rows) {
        WeaponClass* c = Class(r.base, r.name, {{WeaponClass::kPropOrdnance2, "tst_round"}});
        Weapon* w = Make(c);
        EXPECT_STREQ(w->GetTypeName(), r.typeName);
        EXPECT_STREQ(c->GetTypeName(), r.classTypeName);
        // A type id is the hash of the type name, so renaming a type also changes what IsKindOf
        // answers to.
        EXPECT_TRUE(w->IsKindOf(HashName(r.typeName)));
        EXPECT_TRUE(w->IsKindOf(Weapon::kTypeId));
        EXPECT_EQ(w->IsKindOf(WeaponCannon::kTypeId), r.cannon) << r.typeName;
        EXPECT_TRUE(c->IsKindOf(WeaponCannonClass::kTypeId) && c->IsKindOf(WeaponClass::kTypeId));
        // A derived class is a copy of the kind.
        WeaponClass* child = Class(r.name, r.child, {});
        EXPECT_STREQ(child->GetTypeName(), r.classTypeName);
    }
}

TEST_F(VariantsTest, ALockTakesTheWholeLockTimeAndOnlyACompleteLockGoesWithTheShot) {
    WeaponLauncherClass* c = MissileLauncher("tst_launcher", "2.0");
    EXPECT_EQ(c->firesMissiles, 1);
    RecordingLauncher* w = MakeRecording(c);
    PlainObject* t = TargetAtCosine(1.0f);
    owner_.SetTarget(t);
    Frames(45);   // 1.5 s held: locking by itself, no button needed
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
    EXPECT_FALSE(w->IsLockComplete());
    EXPECT_EQ(w->GetLockedTarget(), t);
    fire_ = 3;
    Frames(1);
    ASSERT_EQ(w->shots, 1);
    EXPECT_EQ(w->lastTarget, nullptr);   // fired before the lock: no homing
    fire_ = 0;
    // The wait is capped at 60 frames, twice the 1 s shot interval, so a launcher that never
    // charges again fails the next check instead of hanging the test.
    for (int i = 0; i < 60 && w->GetWeaponState() != Weapon::kStateCharging; ++i) Frames(1);   // the cycle ends
    ASSERT_EQ(w->GetWeaponState(), Weapon::kStateCharging);
    // 57 frames are 1.9 s, just short of the lock time. The gap leaves room for the frame in which
    // the loop above saw charging begin.
    Frames(57);
    EXPECT_FALSE(w->IsLockComplete());
    Frames(3);   // 2.0 s since the new lock began
    EXPECT_TRUE(w->IsLockComplete());
    EXPECT_TRUE(w->HasLockedTarget());
    fire_ = 3;
    Frames(1);
    ASSERT_EQ(w->shots, 2);
    EXPECT_EQ(w->lastTarget, t);
    fire_ = 0;
    // 35 frames are about 1.17 s, past the 1 s shot interval but far too short for another 2 s
    // lock, so a complete lock here could only be the old one kept.
    Frames(35);
    EXPECT_FALSE(w->IsLockComplete());   // relockEachShot: the end of the firing drops the lock
}

TEST_F(VariantsTest, ThePlayersTargetMustStayWithinTheConeOfCosineNineTenths) {
    WeaponLauncher* w = Make<WeaponLauncher>(MissileLauncher("tst_launcher", "2.0"));
    struct Row {
        // The limit of 0.9 is an angle of about 25.8 degrees. The first two rows lie close on
        // either side of it, and the last has the target directly behind.
        float cosine;
        bool found;
    } rows[] = {{0.89f, false}, {0.9001f, true}, {1.0f, true}, {-1.0f, false}};
    for (const Row& r : rows) {
        PlainObject* t = TargetAtCosine(r.cosine);
        owner_.SetTarget(t);
        GameObject* found = nullptr;
        // Starts at a value other than -1, so the check below proves that FindLockTarget writes
        // the part even when it finds nothing.
        int32_t part = 7;
        w->FindLockTarget(&found, &part);
        EXPECT_EQ(found, r.found ? t : nullptr) << r.cosine;
        EXPECT_EQ(part, -1);
    }
    // An object kind the class does not track is never found.
    WeaponLauncher* blind = Make<WeaponLauncher>(Class("launcher", "tst_blind", {{WeaponClass::kPropOrdnance2, "tst_missile"},
                                                                                {L::kPropLockTime, "1"},
                                                                                {kTrackAll, "0"}}));
    GameObject* found = nullptr;
    int32_t part = -1;
    // Straight ahead, where the launcher above finds its target, so only the tracking setting can
    // be the reason for finding none.
    owner_.SetTarget(TargetAtCosine(1.0f));
    blind->FindLockTarget(&found, &part);
    EXPECT_EQ(found, nullptr);
}

TEST_F(VariantsTest, WithoutRelockEachShotASecondChargeOnTheSameTargetStartsLocked) {
    for (const char* relock : {"0", "1"}) {
        // The charge is driven by hand from here on, without the scheduler, so the timer moves
        // only by the UpdateCharge calls of this test.
        WeaponLauncher* w = Make<WeaponLauncher>(MissileLauncher(relock[0] == '0' ? "tst_keep" : "tst_relock", "1.0", relock));
        owner_.SetTarget(TargetAtCosine(1.0f));
        w->BeginCharge();
        // 31 updates add up to about 1.033 s. The one beyond the exact 30 keeps the sum of rounded
        // thirtieths from stopping just short of the 1 s lock time.
        for (int i = 0; i < 31; ++i) w->UpdateCharge(kDt);
        ASSERT_TRUE(w->IsLockComplete()) << relock;
        w->EndCharge();
        w->BeginCharge();
        EXPECT_EQ(w->IsLockComplete(), relock[0] == '0') << relock;
        // The kept timer stands at the lock time of 1.0, not at the 1.033 that the updates add up
        // to.
        EXPECT_NEAR(w->GetTimer(), relock[0] == '0' ? 1.0f : 0.0f, 1e-6f) << relock;
        // Another target restarts the lock from 0.
        owner_.SetTarget(TargetAtCosine(0.99f));
        w->UpdateCharge(kDt);
        EXPECT_FALSE(w->IsLockComplete()) << relock;
        EXPECT_EQ(w->GetTimer(), 0.0f) << relock;
    }
}

TEST_F(VariantsTest, ALockedTargetThatIsDeletedReadsAsNone) {
    RecordingLauncher* w = MakeRecording(MissileLauncher("tst_launcher", "0.5"));
    owner_.SetTarget(TargetAtCosine(1.0f));
    // 20 frames are about 0.67 s, enough for the 0.5 s lock.
    Frames(20);
    ASSERT_TRUE(w->IsLockComplete());
    // Destroys the target while the launcher is locked on it. The getters must then report none
    // and the shot must fly without homing, rather than use the old pointer.
    targets_.clear();
    EXPECT_EQ(w->GetLockedTarget(), nullptr);
    EXPECT_EQ(w->GetLockedTargetPart(), -1);
    fire_ = 3;
    Frames(1);
    ASSERT_GE(w->shots, 1);
    EXPECT_EQ(w->lastTarget, nullptr);
}

TEST_F(VariantsTest, ALauncherOfOtherOrdnanceIsACannonThatAlwaysReportsALockWithoutATarget) {
    auto* c = static_cast<WeaponLauncherClass*>(
        Class("launcher", "tst_tube", {{WeaponClass::kPropOrdnance2, "tst_round"}, {L::kPropLockTime, "1"}}));
    // The flag follows from the ordnance the class names: tst_round is a bullet, so there is
    // nothing to home and no lock to charge.
    EXPECT_EQ(c->firesMissiles, 0);
    WeaponLauncher* w = Make<WeaponLauncher>(c);
    owner_.SetTarget(TargetAtCosine(1.0f));
    Frames(3);
    EXPECT_EQ(w->GetWeaponState(), Weapon::kStateIdle);   // no lock to charge
    // A true answer here does not promise a target: for such a launcher GetLockedTarget is still
    // null, so a caller must test the pointer before using it.
    EXPECT_TRUE(w->HasLockedTarget());
    EXPECT_EQ(w->GetLockedTarget(), nullptr);
    fire_ = 3;
    Frames(1);
    EXPECT_EQ(w->GetShotsMade(), 1u);
}

TEST_F(VariantsTest, TheLockCompleteBitGoesOverTheNetworkAndAChargingReaderTakesTheLockTime) {
    WeaponLauncherClass* c = MissileLauncher("tst_launcher", "2.0");
    WeaponLauncher* locked = Make<WeaponLauncher>(c);
    WeaponLauncher* reader = Make<WeaponLauncher>(c);
    owner_.SetTarget(TargetAtCosine(1.0f));
    // 62 frames are about 2.07 s. Both launchers share owner_ and charge side by side, so the
    // reader may have a complete lock of its own by now; the pass with false below is the one that
    // shows the bit coming from the stream.
    Frames(62);
    ASSERT_TRUE(locked->IsLockComplete());
    ASSERT_FALSE(reader->IsLockComplete() && reader->GetWeaponState() != Weapon::kStateCharging);
    for (bool complete : {true, false}) {
        MemoryNetBits bits;
        // EnterIdle drops the sender's lock, which is why the complete case has to come first in
        // the loop.
        if (!complete) locked->EnterIdle();
        locked->WriteNetState(bits);
        bits.Rewind();
        ASSERT_TRUE(reader->ReadNetState(bits));
        EXPECT_EQ(reader->IsLockComplete(), complete);
    }
    MemoryNetBits bits;
    owner_.SetTarget(TargetAtCosine(1.0f));
    Frames(2);
    ASSERT_EQ(locked->GetWeaponState(), Weapon::kStateCharging);
    locked->WriteNetState(bits);
    bits.Rewind();
    ASSERT_TRUE(reader->ReadNetState(bits));
    // The class's whole lock time, so the reader's charge is measured against the same 2.0 s as
    // the sender's.
    EXPECT_EQ(reader->GetDuration(), 2.0f);
}

TEST_F(VariantsTest, ASecondPullWhileTheHookIsOutDoesNothing) {
    auto* w = Make<WeaponGrapplingHook>(Class("grapplinghookweapon", "tst_grapple",
                                              {{WeaponClass::kPropOrdnance2, "tst_hook"}, {HashName("RoundsPerClip"), "30"}}));
    fire_ = 3;
    Frames(1);
    ASSERT_EQ(Ordnance::GetLiveCount(), 1u);
    EXPECT_TRUE(w->IsCableOut());
    // Ten fresh presses in 20 frames. At 30 m/s the hook covers about 20 m meanwhile with nothing
    // in its way, so it is still out at the end.
    for (int i = 0; i < 20; ++i) {
        fire_ = i % 2 == 0 ? 3u : 1u;   // pressed again and again, held between
        Frames(1);
    }
    EXPECT_EQ(Ordnance::GetLiveCount(), 1u);
    EXPECT_EQ(w->GetShotsMade(), 1u);
    fire_ = 0;   // let go: the hook ends at its next run
    Frames(2);
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_FALSE(w->IsCableOut());
    fire_ = 3;
    Frames(1);
    EXPECT_EQ(w->GetShotsMade(), 2u);
}

TEST_F(VariantsTest, CableWeaponsFiringOtherOrdnanceAreNeverHeldByAShotThatCannotReportItsEnd) {
    for (const char* base : {"grapplinghookweapon", "towcableweapon"}) {
        // WeaponCannon is the base that both kinds share, which lets one loop test them; the class
        // names differ because both classes live until the test ends.
        auto* w = Make<WeaponCannon>(Class(base, base[0] == 'g' ? "tst_round_grapple" : "tst_round_tow",
                                           {{WeaponClass::kPropOrdnance2, "tst_round"},
                                            {WeaponCannonClass::kPropShotInterval, "0.1"},
                                            {HashName("RoundsPerClip"), "30"}}));
        fire_ = 3;
        Frames(1);
        fire_ = 0;
        // 10 frames are about 0.33 s, well past the 0.1 s shot interval, so the second press could
        // fail only if the weapon still believed a cable was out. A bullet cannot tell it
        // otherwise.
        Frames(10);
        fire_ = 3;
        Frames(1);
        EXPECT_EQ(w->GetShotsMade(), 2u) << base;
        // The weapon of this pass stays alive and reads the same word, so the button is let go
        // before the next one is made.
        fire_ = 0;
        Frames(1);
    }
}

TEST_F(VariantsTest, TheTowCableSoundsPlayOncePerChangeAndOnlyAClientReleasesTheCable) {
    GameSoundScope sound;
    sound.Define({{"tst_cable_out"}, {"tst_cable_in"}});
    auto* w = Make<WeaponTowCable>(Class("towcableweapon", "tst_tow",
                                         {{WeaponClass::kPropOrdnance2, "tst_round"},
                                          {WeaponTowCableClass::kPropCableOutSound, "tst_cable_out"},
                                          {WeaponTowCableClass::kPropCableInSound, "tst_cable_in"}}));
    ASSERT_TRUE(static_cast<const WeaponTowCableClass*>(w->GetClass())->cableOutSound.IsSet());
    // A plain bullet with an empty description will do, since the weapon here only has to hold the
    // shot and take note of changes.
    Ordnance* cable = w->GetClass()->ordnanceClass->CreateOrdnance(OrdnanceDesc());
    ASSERT_NE(cable, nullptr);
    w->SetCableOut(cable);
    // Setting the same cable again is no change, so the sound count below stays at 1.
    w->SetCableOut(cable);
    EXPECT_EQ(GameSoundScope::Playing("tst_cable_out"), 1);
    EXPECT_TRUE(w->HasCable());
    EXPECT_FALSE(w->CanFire());
    w->ReleaseCable();   // not a client: the host's cable ends by itself
    EXPECT_TRUE(w->HasCable());
    // All three settings together make IsMultiplayerClient true. Only then does ReleaseCable end
    // the shot itself, which is seen below in the live count falling to 0.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    w->ReleaseCable();
    EXPECT_FALSE(w->HasCable());
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_EQ(GameSoundScope::Playing("tst_cable_in"), 1);
    // Clearing a cable that is already gone is no change either, so the second sound is not played
    // again.
    w->SetCableOut(nullptr);
    EXPECT_EQ(GameSoundScope::Playing("tst_cable_in"), 1);
}

// The classes corpus: each kind's keys with hostile values; what is read stays finite and in range.
TEST_F(VariantsTest, TheFuzzSeedsReadEveryKeyWithHostileValues) {
    struct Seed {
        // Written as the first byte of the seed file, ahead of the class chunks; it also chooses
        // between "wpnc" and "ordc" when the seed is read here.
        uint8_t kind;   // 0 weapon, 1 ordnance
        const char* base;
        const char* type;
        const char* file;
        std::vector<std::pair<uint32_t, const char*>> props;
    };
    // Must live as long as seeds, because the properties hold only a pointer to its characters.
    const std::string longWord(300, 's');
    const std::vector<Seed> seeds = {
        {0, "launcher", "tst_fuzz_launcher", "seed-weapon-launcher.bin",
         {{L::kPropLockTime, "nan"}, {L::kPropRelockEachShot, "99999999999"}, {L::kPropIgnored, ""},
          {WeaponClass::kPropOrdnance2, "tst_missile"}, {WeaponClass::kPropOrdnance, "tst_nowhere"}}},
        {0, "grapplinghookweapon", "tst_fuzz_grapple", "seed-weapon-grapple.bin",
         {{WeaponClass::kPropOrdnance2, "tst_hook"}, {WeaponCannonClass::kPropShotInterval, "-inf"}}},
        {0, "towcableweapon", "tst_fuzz_tow", "seed-weapon-towcable.bin",
         {{WeaponTowCableClass::kPropCableOutSound, longWord.c_str()}, {WeaponTowCableClass::kPropCableInSound, ""}}},
        {1, "grapplinghook", "tst_fuzz_hook", "seed-ordnance-grapple.bin",
         {{OrdnanceGrapplingHookClass::kPropPullAnimation, "tst_nowhere"}, {OrdnanceBulletClass::kPropSpeed, "1e39"}}},
    };
    std::vector<FuzzSeed> files;
    // Each seed is used twice from the same properties: as bytes for the corpus file, and wrapped
    // in a level that is read at once, so the checks below speak of what the corpus holds.
    for (const Seed& seed : seeds) {
        ChunkWriter w;
        w.StringChunk("BASE", seed.base);
        w.StringChunk("TYPE", seed.type);
        for (const auto& p : seed.props) w.HashTextChunk("PROP", p.first, p.second);
        std::vector<uint8_t> bytes{seed.kind};
        const std::vector<uint8_t> body = w.Bytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        files.push_back({"weapon_classes", seed.file, bytes});
        ChunkWriter level;
        level.Begin("ucfb");
        ClassChunk(level, seed.kind == 0 ? "wpnc" : "ordc", seed.base, seed.type, seed.props);
        level.End();
        ASSERT_TRUE(ReadLevel(level)) << seed.file;
    }
    CheckFuzzSeedFiles(files);
    auto* launcher = static_cast<WeaponLauncherClass*>(FindWeaponClass(HashName("tst_fuzz_launcher")));
    ASSERT_NE(launcher, nullptr);
    // "nan" leaves the lock time at 0, and the relock number, too large for 32 bits, ends as a
    // plain 1.
    EXPECT_EQ(launcher->lockTime, 0.0f);
    EXPECT_EQ(launcher->relockEachShot, 1);
    EXPECT_EQ(launcher->firesMissiles, 0);   // the last ordnance named is unknown
    auto* grapple = static_cast<WeaponCannonClass*>(FindWeaponClass(HashName("tst_fuzz_grapple")));
    ASSERT_NE(grapple, nullptr);
    EXPECT_TRUE(std::isfinite(grapple->shotIntervalMin));
    // A weapon of each fires and ends without harm.
    for (const char* name : {"tst_fuzz_launcher", "tst_fuzz_grapple", "tst_fuzz_tow"}) Make(FindWeaponClass(HashName(name)));
    fire_ = 3;
    Frames(3);
}

// ---- Grappling hook ----

class HookTest : public VariantsTest {
protected:
    // The parent's SetUp has to come first: it makes the hook's weapon kind and reads "tst_hook",
    // both of which are needed here.
    void SetUp() override {
        VariantsTest::SetUp();
        weapon_ = Make<WeaponGrapplingHook>(Class("grapplinghookweapon", "tst_grapple",
                                                  {{WeaponClass::kPropOrdnance2, "tst_hook"}, {HashName("RoundsPerClip"), "30"}}));
    }
    // The blocks are registered in the collision world, so they go before the parent destroys the
    // collision manager, and the ordnance goes before them because a hook may be holding one.
    void TearDown() override {
        DeleteAllOrdnance();
        blocks_.clear();
        VariantsTest::TearDown();
    }
    // A target 10 m ahead of the fire point, registered as `reg`.
    StruckTarget* Block(bool (CollisionObject::*reg)()) {
        // Either shape puts its near side at z = 10: both are centred at 10.5, the sphere with
        // radius 0.5 and the box reaching 0.5 to each side along z.
        models_.push_back(reg == &CollisionObject::RegisterAsUnit ? collision_test::SphereModel(0.5f)
                                                                  : collision_test::BoxModel(Vector3(2, 2, 0.5f)));
        blocks_.push_back(std::make_unique<StruckTarget>(cls.get(), models_.back().get(), Vector3(0, 1, 10.5f)));
        // Covers the box, whose corners lie about 2.87 from its centre, the root of 4 + 4 + 0.25.
        blocks_.back()->SetBoundRadius(3.0f);
        blocks_.back()->SetGridRadius(3.0f);
        blocks_.back()->SetTeam(2);
        EXPECT_TRUE((blocks_.back().get()->*reg)());
        return blocks_.back().get();
    }
    // The live hook (the weapon's only shot), or null once it ended.
    OrdnanceGrapplingHook* Hook() {
        if (!weapon_->IsCableOut()) return nullptr;
        return hook_;
    }
    // Fires and holds; records the hook's states frame by frame.
    std::vector<int32_t> FireAndHold(int frames, int releaseAt = -1) {
        // One entry per frame, taken after the frame has run, with -1 while no hook is out. The
        // press lasts for the first frame only and becomes a hold, so a long run is one pull of
        // the trigger.
        std::vector<int32_t> states;
        fire_ = 3;
        for (int i = 0; i < frames; ++i) {
            if (i == releaseAt) fire_ = 0;
            Frames(1);
            if (i == 0) fire_ = 1;
            if (weapon_->IsCableOut() && hook_ == nullptr) hook_ = FindHook();
            states.push_back(weapon_->IsCableOut() && hook_ != nullptr ? hook_->GetHookState() : -1);
        }
        return states;
    }
    static int Count(const std::vector<int32_t>& states, int32_t state) {
        int n = 0;
        for (int32_t s : states) n += s == state ? 1 : 0;
        return n;
    }
    // The hook made by the weapon's shot: the tether of nobody here, so found through the hook's own report.
    OrdnanceGrapplingHook* FindHook() { return static_cast<OrdnanceGrapplingHook*>(weapon_->GetHook()); }

    // Owned by weapons_ and no longer valid once that is cleared.
    WeaponGrapplingHook* weapon_ = nullptr;
    OrdnanceGrapplingHook* hook_ = nullptr;
    // The blocks hold plain pointers to these models. Members are destroyed in reverse order, so
    // keeping this above blocks_ lets the models outlive them.
    std::vector<std::unique_ptr<CollisionModel>> models_;
    std::vector<std::unique_ptr<StruckTarget>> blocks_;
};

TEST_F(HookTest, AHookStrikingASoldierTurnsBackWithoutHoldingAndEndsAtTheWeapon) {
    Block(&CollisionObject::RegisterAsUnit);
    // At 30 m/s the hook moves 1 m a frame and needs about 10 frames to reach the soldier, so 40
    // leave time for the way back, and more than 5 is a loose bound.
    std::vector<int32_t> states = FireAndHold(40);
    // Out, back, ended at the weapon (a held trigger then fires anew).
    const auto end = std::find(states.begin(), states.end(), -1);
    ASSERT_NE(end, states.end());
    states.erase(end, states.end());
    EXPECT_GT(Count(states, OrdnanceGrapplingHook::kFlyingOut), 5);
    EXPECT_GT(Count(states, OrdnanceGrapplingHook::kReturning), 5);
    EXPECT_EQ(Count(states, OrdnanceGrapplingHook::kHolding), 0);
    EXPECT_EQ(Count(states, OrdnanceGrapplingHook::kPulling), 0);
    // Relies on the order of the state values: flying out comes before returning, so a step back
    // to flying out would break the sorting.
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));   // never out again once turned
}

TEST_F(HookTest, OnAStaticObjectTheHookHoldsForFourTenthsThenPullsUntilTheButtonIsReleased) {
    StruckTarget* wall = Block(&CollisionObject::RegisterAsStatic);
    std::vector<int32_t> states = FireAndHold(40);
    EXPECT_EQ(Count(states, OrdnanceGrapplingHook::kReturning), 0);
    const int held = Count(states, OrdnanceGrapplingHook::kHolding);
    // 0.4 s is 12 frames; a 13th is allowed because the sum of rounded frame times may fall just
    // short of 0.4 at the twelfth.
    EXPECT_GE(held, 12);   // 0.4 s of 1/30 s frames
    EXPECT_LE(held, 13);
    EXPECT_EQ(states.back(), OrdnanceGrapplingHook::kPulling);
    ASSERT_NE(hook_, nullptr);
    EXPECT_EQ(hook_->GetHookedObject(), wall);
    EXPECT_NEAR(hook_->GetPosition()->z, 10.0f, 0.05f);   // on the wall's face
    fire_ = 0;
    Frames(1);
    EXPECT_FALSE(weapon_->IsCableOut());
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
}

TEST_F(HookTest, ReleasingTheButtonWhileHoldingEndsTheHookAtItsNextRunWithoutAPull) {
    Block(&CollisionObject::RegisterAsStatic);
    // About 10 frames of flight and then the first of the 12 or so spent holding, so the button is
    // let go well before a pull could begin.
    std::vector<int32_t> states = FireAndHold(12);
    ASSERT_EQ(states.back(), OrdnanceGrapplingHook::kHolding);
    fire_ = 0;
    Frames(1);
    EXPECT_FALSE(weapon_->IsCableOut());
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
}

TEST_F(HookTest, AHookLetsGoWhenItsWallIsDeletedAndAWeaponDeletedFirstIsForgotten) {
    Block(&CollisionObject::RegisterAsStatic);
    // About 10 frames of flight and 5 of holding, so the wall is deleted while the hook is fixed
    // to it and not yet pulling.
    ASSERT_EQ(FireAndHold(15).back(), OrdnanceGrapplingHook::kHolding);
    blocks_.clear();
    Frames(1);
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    // A hook whose weapon goes first ends without reporting to it (ASan: no use after free).
    fire_ = 3;
    Frames(1);
    ASSERT_EQ(Ordnance::GetLiveCount(), 1u);
    weapons_.clear();
    Frames(2);
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
}

TEST_F(HookTest, TheCableRunsFromTheHookToTheFirePointAndWavesOnlyWhileFlyingOut) {
    Block(&CollisionObject::RegisterAsStatic);
    // 5 frames carry the hook about 5 m, half way to the wall, so it is still flying when the
    // cable is measured.
    FireAndHold(5);
    ASSERT_NE(hook_, nullptr);
    ASSERT_EQ(hook_->GetHookState(), OrdnanceGrapplingHook::kFlyingOut);
    Vector3 points[kMaxHookCablePoints];
    const int n = hook_->CablePoints(points);
    // Two ends and at least one point between them, without which no wave could show. The order is
    // fixed: the hook comes first and the fire point last.
    ASSERT_GE(n, 3);
    const Vector3 gap = points[0] - *hook_->GetPosition();
    EXPECT_NEAR(D3DXVec3Length(&gap), 0.0f, 1e-4f);
    EXPECT_NEAR(points[n - 1].z, 0.0f, 1e-4f);   // the fire point of the aimer
    float off = 0.0f;
    // A straight cable would run along x = 0, y = 1, so this is the largest distance of any point
    // from that line, summed over both axes.
    for (int k = 0; k < n; ++k) off = std::fmax(off, std::fabs(points[k].x) + std::fabs(points[k].y - 1.0f));
    EXPECT_GT(off, 0.01f);   // waving
    // Each call presses the button anew, which the weapon ignores while its hook is out; between
    // presses the word stays at held, so the hook is not let go.
    for (int i = 0; i < 20 && hook_->GetHookState() != OrdnanceGrapplingHook::kHolding; ++i) FireAndHold(1);
    ASSERT_EQ(hook_->GetHookState(), OrdnanceGrapplingHook::kHolding);
    const int m = hook_->CablePoints(points);
    for (int k = 0; k < m; ++k) EXPECT_NEAR(points[k].y, 1.0f, 1e-3f) << k;   // straight once it holds
}

}  // namespace

// The heat bar travels as energy bars do: the depleted flag, then 12 bits over [0, maximum], or over
// [minimum, threshold] while depleted.
TEST_F(VariantsTest, TheHeatBarTravelsAsEnergyBarsDo) {
    WeaponClass* c = Class("cannon", "tst_hot", {});
    c->heatLimits.Set(100.0f, 40.0f);
    // With no heat per shot the weapon sends no heat bar, so its bit count is the baseline. It
    // must be written before the class is changed below, because cold shares that class with the
    // other two weapons.
    c->heatPerShot = 0.0f;
    Weapon* cold = Make<Weapon>(c);
    MemoryNetBits without;
    cold->WriteNetState(without);
    c->heatPerShot = 0.1f;
    Weapon* hot = Make<Weapon>(c);
    Weapon* reader = Make<Weapon>(c);
    ASSERT_NE(hot->GetHeatBar(), nullptr);
    struct Case {
        float value;
        bool depleted;
        // One step of the 12-bit value, which has 4095 steps: about 0.0244 over 100, or 0.0098
        // over 40. For example, 12.25 while depleted is 12.25 / 40 x 4095, about 1254.1, and step
        // 1254 reads back as about 12.249.
        float step;
    } const cases[] = {{73.5f, false, 100.0f / 4095.0f}, {12.25f, true, 40.0f / 4095.0f}};
    for (const Case& k : cases) {
        hot->GetHeatBar()->SetFromNet(k.value, k.depleted);
        MemoryNetBits bits;
        hot->WriteNetState(bits);
        EXPECT_EQ(bits.GetBitCount(), without.GetBitCount() + 13) << k.value;
        bits.Rewind();
        ASSERT_TRUE(reader->ReadNetState(bits));
        // The reader must use up exactly the bits that were written; otherwise whatever follows in
        // a shared stream would be read from the wrong place.
        EXPECT_EQ(bits.GetReadBit(), bits.GetBitCount());
        EXPECT_EQ(reader->GetHeatBar()->IsDepleted(), k.depleted);
        EXPECT_NEAR(reader->GetHeatBar()->GetValue(), k.value, k.step) << k.value;
    }
}
