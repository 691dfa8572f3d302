// The melee weapon: its button history, the combo state machine (durations,
// conditions, energy costs, the special posture), the network record, the
// blade sweeps of attack states (hit records, groups, deflecting targets) and
// the guard that turns shots. Combos are built in code on a class read from a
// level file; frames of 1/30 s run through the scheduler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/TestControllable.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboBuilder.h"
#include "Source/soldier/ComboPools.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceBeam.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/effects/LumbrandTrail.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/WeaponNetBits.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace weapon_test;
using combo_pools::SetField;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kNoVelocity[3] = {0.0f, 0.0f, 0.0f};

class MountAimer : public Aimer {
public:
    MountAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// The owner: an energy bar and posture commands that always take.
class MeleeOwner : public TestControllable {
public:
    MeleeOwner() : TestControllable(nullptr, 0) {}
    EnergyBar* GetEnergyBar() override { return bar; }
    EnergyBar* bar = nullptr;
};

// A target that may take blows itself (a guard).
class Target : public StruckTarget {
public:
    using StruckTarget::StruckTarget;
    bool WeaponQuery(Ordnance*, const Vector3&, const Vector3&) override { return guards; }
    bool guards = false;
};

// A shot that records how it was turned.
class TurnedShot : public Ordnance {
public:
    bool Run(float) override { return true; }
    void Deflect(const Vector3& point, const Vector3& direction, GameObject* newOwner) override {
        ++turns;
        at = point;
        heading = direction;
        owner = newOwner;
    }
    int turns = 0;
    Vector3 at, heading;
    GameObject* owner = nullptr;
};

// An owner whose blow and shot test asks its melee weapon's guard.
class GuardedOwner : public StruckTarget {
public:
    GuardedOwner(GameObjectClass* c, CollisionModel* m, const Vector3& p, WeaponMelee* w) : StruckTarget(c, m, p), weapon(w) {}
    bool WeaponQuery(Ordnance* shot, const Vector3& point, const Vector3& direction) override {
        return weapon->TryDeflect(shot, point, direction);
    }
    WeaponMelee* weapon;
};

// Condition words: button `b` with event kind `k`, in any window of the state.
void ButtonCondition(Combo::Condition& c, uint32_t button, uint32_t kind) {
    SetField(c.c, 4, 3, button);
    SetField(c.c, 0, 4, kind);
}

class MeleeTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        ClearCombos();
        new WeaponMeleeClass(HashName("melee"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        WeaponMelee::SetupTrails();
        limits_.Set(10.0f, 1.0f);
        model_ = collision_test::SphereModel(0.5f);
        self_ = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        self_->SetTeam(1);
        owner_.entity = self_.get();
        bar_ = EnergyBar::Create(&limits_);
        owner_.bar = bar_;
        ASSERT_TRUE(ReadClass("wpnc", "melee", "tst_blade",
                              {{WeaponMeleeClass::kPropBlade, "bone_r_hand 0 0 1"},
                               {WeaponMeleeClass::kPropTexture, "tst_blade"}}));
        meleeClass_ = static_cast<WeaponMeleeClass*>(FindWeaponClass(HashName("tst_blade")));
        ASSERT_NE(meleeClass_, nullptr);
        combo_ = ComboBuilder::Create(HashName("tst_combo"));
        ASSERT_NE(combo_, nullptr);
    }
    void TearDown() override {
        weapon_.reset();
        targets_.clear();
        ClearAllThreadSchedules();
        if (bar_ != nullptr) bar_->Release();
        self_.reset();
        DestroyCollisionManager();
        WeaponMelee::ResetTrails();
        ClearCombos();
        WeaponClassTest::TearDown();
    }

    WeaponMelee* Make(const Combo* combo = nullptr) {
        meleeClass_->classCombo = combo != nullptr ? combo : combo_;
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        d.fireButton = owner_.GetInputWord(Controllable::kInputFire0);
        Weapon* w = meleeClass_->CreateWeapon(d);
        EXPECT_NE(w, nullptr);
        EXPECT_STREQ(w->GetTypeName(), "WeaponMelee");
        weapon_.reset(static_cast<WeaponMelee*>(w));
        weapon_->Select(0, true);
        return weapon_.get();
    }
    // One frame as the soldier gives it: posture, the owner's controls, then the weapon's thread.
    void Frame(int32_t posture = 0, float dt = kDt) {
        weapon_->SetOwnerPosture(posture, 1.0f, false, false, kNoVelocity);
        weapon_->KeepOwnerAiming();
        RunThreadSchedules(false, false, dt);
    }
    void Frames(int n, int32_t posture = 0) {
        for (int i = 0; i < n; ++i) Frame(posture);
    }
    void Button(int32_t input, bool down) { *owner_.GetInputWord(input) = down ? 1u : 0u; }

    Target* Put(const Vector3& p) {
        targets_.push_back(std::make_unique<Target>(cls.get(), model_.get(), p));
        targets_.back()->SetTeam(2);
        EXPECT_TRUE(targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }
    static float Lost(const Target* t) { return 100.0f - t->GetHealth(); }

    // An attack of the state over [start, end] s (end 0: open) sweeping the blade along `direction` from the
    // owner's chest, damage `damage`, group `group`.
    Combo::Attack* Attack(int32_t state, float start, float end, uint32_t damage, uint32_t group,
                          const Vector3& direction) {
        Combo::Attack* a = ComboBuilder::AddAttack(*combo_, state);
        EXPECT_NE(a, nullptr);
        SetField(a->a, 10, 10, static_cast<uint32_t>(start * 100.0f + 0.5f));
        SetField(a->a, 20, 10, static_cast<uint32_t>(end * 100.0f + 0.5f));
        a->b = damage | group << 12;
        a->firstSample = static_cast<uint16_t>(combo_pools::Samples().used);
        a->sampleCount = 0;
        for (float t = start; t <= start + 0.3f; t += 0.1f) {
            Combo::DamageSample* s = combo_pools::Samples().Take();
            s->time = t;
            s->point = Vector3(0, 1, 0);
            s->vector = direction;
            ++a->sampleCount;
        }
        return a;
    }

    EnergyBarLimits limits_;
    EnergyBar* bar_ = nullptr;
    MeleeOwner owner_;
    MountAimer aimer_;
    std::unique_ptr<PlainObject> self_;
    std::unique_ptr<CollisionModel> model_;
    std::vector<std::unique_ptr<Target>> targets_;
    WeaponMeleeClass* meleeClass_ = nullptr;
    Combo* combo_ = nullptr;
    struct Deleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::unique_ptr<WeaponMelee, Deleter> weapon_;

    // The blade tests' combo: state 0 idle, then a swing of one open-ended attack (its index).
    int32_t SwingCombo() {
        ComboBuilder::AddState(*combo_, HashName("IDLE"), 0, 0);
        const int32_t swing = ComboBuilder::AddState(*combo_, HashName("SWING"), 0, 1);
        ComboBuilder::GetState(*combo_, swing)->t = 0;
        Attack(swing, 0.0f, 0.0f, 10, 0, Vector3(0, 0, 1));
        return swing;
    }
    // A one-blade class at the right hand of that colour, read through a level file.
    WeaponMeleeClass* BladeClass(const char* name, const char* colour) {
        EXPECT_TRUE(ReadClass("wpnc", "melee", name,
                              {{WeaponMeleeClass::kPropBlade, "bone_r_hand 0 0 1"},
                               {WeaponMeleeClass::kPropTexture, "tst_blade"},
                               {WeaponMeleeClass::kPropColour, colour}}));
        return static_cast<WeaponMeleeClass*>(FindWeaponClass(HashName(name)));
    }
    // A weapon of the class in the swing state, run one frame: its blade trails.
    std::unique_ptr<WeaponMelee, Deleter> Swinging(WeaponMeleeClass* cls, int32_t swing) {
        cls->classCombo = combo_;
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        auto* w = static_cast<WeaponMelee*>(cls->CreateWeapon(d));
        EXPECT_NE(w, nullptr);
        w->Select(0, true);
        w->SetComboState(swing, false);
        w->Run(kDt);
        EXPECT_NE(w->GetBladeMask() & 1u, 0u) << "the attack's blade trails";
        return std::unique_ptr<WeaponMelee, Deleter>(w);
    }
};

TEST_F(MeleeTest, TheHistoryRecordsLongPressesDoublePressesAndTheirReleases) {
    ComboBuilder::AddState(*combo_, HashName("IDLE"), 0, 0);
    WeaponMelee* w = Make();
    using W = WeaponMelee;
    // Held 0.33 s: a press, then a long press; the release is long.
    Button(Controllable::kInputFire0, true);
    Frames(11);
    Button(Controllable::kInputFire0, false);
    Frame();
    const W::ButtonHistory& h = w->GetHistory();
    ASSERT_EQ(h.count, 3);
    EXPECT_EQ(h.At(0).kind, 0);
    EXPECT_EQ(h.At(1).kind, W::kEventLong);
    EXPECT_NEAR(h.At(1).time - h.At(0).time, 10 * kDt, 1e-4f);
    EXPECT_EQ(h.At(2).kind, W::kEventLong | W::kEventRelease);

    // A press 0.2 s after a short release is a double press; 0.3 s after is not.
    struct Case {
        int gap;
        uint8_t kind;
    } cases[] = {{6, W::kEventDouble}, {9, 0}};
    for (const Case& c : cases) {
        w->Select(0, true);   // input reset
        Button(Controllable::kInputFire0, true);
        Frame();
        Button(Controllable::kInputFire0, false);
        Frames(c.gap);
        Button(Controllable::kInputFire0, true);
        Frame();
        Button(Controllable::kInputFire0, false);
        ASSERT_EQ(h.count, 3) << c.gap;
        EXPECT_EQ(h.At(1).kind, W::kEventRelease) << c.gap;
        EXPECT_EQ(h.At(2).kind, c.kind) << c.gap;
    }
    // A ninth event overwrites the oldest.
    for (int i = 0; i < 6; ++i) {
        Button(Controllable::kInputFire1, i % 2 == 0);
        Frame();
    }
    EXPECT_EQ(h.count, W::ButtonHistory::kSize);
    EXPECT_EQ(h.At(0).button, 1);
    EXPECT_EQ(h.At(h.count - 1).button, 2);
}

TEST_F(MeleeTest, StatesLeaveByConditionsByTimeAndNotWhileTheBarIsDepleted) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 2, 0);
    const int32_t hold = ComboBuilder::AddState(*combo_, HashName("HOLD"), 1, 0);
    const int32_t timed = ComboBuilder::AddState(*combo_, HashName("TIMED"), 1, 0);
    // Idle: a press of fire holds, a press of the second fire (cost 2.5) goes to the timed state.
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, hold)), 1, 0);
    Combo::Transition* costly = ComboBuilder::AddTransition(*combo_, idle, timed);
    costly->cost = 25;
    ButtonCondition(*ComboBuilder::AddCondition(*costly), 2, 0);
    // The held state has no duration: only a press of the second fire leaves it.
    ComboBuilder::GetState(*combo_, hold)->t = 0;
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, hold, idle)), 2, 0);
    // The timed state runs 0.5 s and ends in idle.
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, timed), 0.5f);
    ComboBuilder::AddTransition(*combo_, timed, idle);
    // The idle state loops its animation: a duration of its own never sends it to its last transition's target.
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, idle), 0.2f);
    WeaponMelee* w = Make();
    Frames(30);
    EXPECT_EQ(w->GetComboStateIndex(), idle);

    Button(Controllable::kInputFire0, true);
    Frame();
    Button(Controllable::kInputFire0, false);
    EXPECT_EQ(w->GetComboStateIndex(), hold);
    EXPECT_EQ(w->GetWeaponState(), WeaponMelee::kKindPlain);
    Frames(90);
    EXPECT_EQ(w->GetComboStateIndex(), hold) << "a state without duration never times out";
    Button(Controllable::kInputFire1, true);
    Frame();
    Button(Controllable::kInputFire1, false);
    Frame();
    EXPECT_EQ(w->GetComboStateIndex(), idle);

    // Depleted: the costly transition is not usable.
    bar_->SetFromNet(0.0f, true);
    Button(Controllable::kInputFire1, true);
    Frame();
    Button(Controllable::kInputFire1, false);
    Frames(2);
    EXPECT_EQ(w->GetComboStateIndex(), idle);
    bar_->SetFromNet(10.0f, false);
    Button(Controllable::kInputFire1, true);
    Frame();
    Button(Controllable::kInputFire1, false);
    EXPECT_EQ(w->GetComboStateIndex(), timed);
    EXPECT_NEAR(bar_->GetValue(), 7.5f, 1e-4f) << "the cost is paid";
    Frames(13);
    EXPECT_EQ(w->GetComboStateIndex(), timed);
    Frames(3);
    EXPECT_EQ(w->GetComboStateIndex(), idle) << "0.5 s: the default successor";
}

TEST_F(MeleeTest, TheSpecialPostureEntersItsStateAndTheNetRecordIsBounded) {
    ComboBuilder::AddState(*combo_, HashName("IDLE"), 0, 0);
    ComboBuilder::AddState(*combo_, HashName("SWING"), 0, 0);
    const int32_t special = ComboBuilder::AddState(*combo_, Combo::kDeadHeroState, 0, 0);
    Combo* small = ComboBuilder::Create(HashName("tst_small"));
    ASSERT_NE(small, nullptr);
    ComboBuilder::AddState(*small, HashName("IDLE"), 0, 0);
    WeaponMelee* w = Make();
    Frame();
    w->SetOwnerPosture(16, 0.0f, false, false, kNoVelocity);
    EXPECT_EQ(w->GetComboStateIndex(), special);
    EXPECT_EQ(w->GetWeaponState(), WeaponMelee::kKindAttack) << "marked as attacking";

    // The record of a weapon in state 1 read by another of the same combo.
    w->SetComboState(1, true);
    MemoryNetBits bits;
    w->WriteNetState(bits);
    std::unique_ptr<WeaponMelee, Deleter> writer(weapon_.release());
    WeaponMelee* other = Make();
    ASSERT_TRUE(other->ReadNetState(bits));
    EXPECT_EQ(other->GetComboStateIndex(), 1);
    EXPECT_TRUE(other->IsMovementOverride());
    EXPECT_EQ(other->GetBladeMask() >> 4, (1u << meleeClass_->modelCount) - 1u) << "every model lit";

    // A reader whose combo has one state refuses index 2 and stays where it is.
    writer->SetComboState(2, false);
    MemoryNetBits beyond;
    writer->WriteNetState(beyond);
    WeaponMelee* one = Make(small);
    EXPECT_FALSE(one->ReadNetState(beyond));
    EXPECT_EQ(one->GetComboStateIndex(), 0);
}

TEST_F(MeleeTest, AttacksHitEachObjectOncePerGroupAcrossStatesAndAGuardTakesNoBlow) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t first = ComboBuilder::AddState(*combo_, HashName("SWING1"), 1, 2);
    const int32_t second = ComboBuilder::AddState(*combo_, HashName("SWING2"), 1, 2);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, first)), 1, 0);
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, first), 0.3f);
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, second), 0.4f);
    ComboBuilder::AddTransition(*combo_, first, second);
    ComboBuilder::AddTransition(*combo_, second, idle);
    const Vector3 ahead(0, 0, 1), right(1, 0, 0);
    // Swing 1: two attacks of group 7 ahead. Swing 2: group 7 ahead and right, and an ungrouped one ahead.
    Attack(first, 0.0f, 0.2f, 30, 7, ahead);
    Attack(first, 0.1f, 0.0f, 30, 7, ahead);
    Attack(second, 0.0f, 0.3f, 20, 7, right);
    Attack(second, 0.0f, 0.3f, 5, 0, ahead);
    Target* near = Put(Vector3(0.1f, 1, 1.0f));
    Target* side = Put(Vector3(1.0f, 1, 0.1f));
    Target* far = Put(Vector3(0, 1, 6.0f));
    WeaponMelee* w = Make();

    Button(Controllable::kInputFire0, true);
    Frame();
    Button(Controllable::kInputFire0, false);
    ASSERT_EQ(w->GetComboStateIndex(), first);
    Frames(30);
    EXPECT_EQ(w->GetComboStateIndex(), idle);
    EXPECT_FLOAT_EQ(Lost(near), 35.0f) << "once by group 7, once by the ungrouped attack";
    EXPECT_FLOAT_EQ(Lost(side), 20.0f) << "a new object for group 7 in the next state";
    EXPECT_FLOAT_EQ(Lost(far), 0.0f) << "out of reach";
    EXPECT_EQ(w->GetHitRecordCount(), 0);
    EXPECT_EQ(WeaponMelee::GetFreeHitRecordCount(), WeaponMelee::kPoolSize) << "records go back to the pool";

    // A guarding target counts as hit but takes neither damage nor push.
    const float before = Lost(near);
    near->guards = true;
    near->impulses.clear();
    Button(Controllable::kInputFire0, true);
    Frame();
    Button(Controllable::kInputFire0, false);
    Frames(30);
    EXPECT_FLOAT_EQ(Lost(near), before);
    EXPECT_TRUE(near->impulses.empty());
}

TEST_F(MeleeTest, AFullHitRecordTakesNoMoreObjects) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t swing = ComboBuilder::AddState(*combo_, HashName("SWING"), 1, 1);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, swing)), 1, 0);
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, swing), 0.5f);
    ComboBuilder::AddTransition(*combo_, swing, idle);
    Combo::Attack* a = Attack(swing, 0.0f, 0.4f, 10, 0, Vector3(0, 0, 1));
    SetField(a->c, 6, 10, 300);   // three blade lengths
    std::vector<Target*> line;
    for (int i = 0; i < 10; ++i) line.push_back(Put(Vector3(0.05f * (i % 2), 1, 0.6f + 0.25f * i)));
    Make();
    Button(Controllable::kInputFire0, true);
    Frame();
    Button(Controllable::kInputFire0, false);
    Frames(20);
    int struck = 0;
    for (Target* t : line) struck += Lost(t) > 0.0f ? 1 : 0;
    EXPECT_EQ(struck, MeleeHitRecord::kMaxObjects);
}

TEST_F(MeleeTest, AGuardTurnsAShotWithTheDefenderAsOwnerAndCostsEnergy) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t guard = ComboBuilder::AddState(*combo_, HashName("GUARD"), 1, 0);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, guard)), 2, 10);
    ComboBuilder::GetState(*combo_, guard)->t = 0;
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, guard, idle)), 2, 8);
    Combo::Deflect* d = ComboBuilder::EnsureDeflect(*combo_, guard);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ComboBuilder::AddDeflectEntry(*d, 7, 1));
    SetField(d->word, 22, 10, 20);   // 2 energy a turn
    SetField(d->word, 4, 9, static_cast<uint32_t>(-90) & 0x1FFu);   // shots from the front half
    SetField(d->word, 13, 9, 90);
    WeaponMelee* w = Make();
    TurnedShot shot;
    EXPECT_FALSE(w->TryDeflect(&shot, Vector3(0, 1, 1), Vector3(0, 0, -1))) << "idle: no guard";
    Button(Controllable::kInputFire1, true);
    Frames(2);
    ASSERT_EQ(w->GetComboStateIndex(), guard);
    EXPECT_TRUE(w->IsPrimaryCapable());
    EXPECT_TRUE(w->TryDeflect(&shot, Vector3(0, 1, 1), Vector3(0, 0, -1)));
    EXPECT_EQ(shot.turns, 1);
    EXPECT_EQ(shot.owner, self_.get());
    EXPECT_NEAR(D3DXVec3Length(&shot.heading), 1.0f, 1e-4f);
    EXPECT_GT(shot.heading.z, 0.9f) << "back along the aim";
    EXPECT_EQ(w->GetAnimation(), 7);
    EXPECT_NEAR(bar_->GetValue(), 8.0f, 1e-4f);
    // A shot from behind finds no entry; a depleted bar refuses.
    EXPECT_FALSE(w->TryDeflect(&shot, Vector3(0, 1, -1), Vector3(0, 0, 1)));
    bar_->SetFromNet(0.0f, true);
    EXPECT_FALSE(w->TryDeflect(&shot, Vector3(0, 1, 1), Vector3(0, 0, -1)));
    EXPECT_EQ(w->GetAnimation(), ComboBuilder::GetState(*combo_, guard)->animation);
    EXPECT_EQ(shot.turns, 1);
    Button(Controllable::kInputFire1, false);
    Frames(2);
    EXPECT_EQ(w->GetComboStateIndex(), idle);
}

TEST_F(MeleeTest, AttacksPushUnlessEitherSuppressBitIsSet) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t swing = ComboBuilder::AddState(*combo_, HashName("SWING"), 1, 1);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, swing)), 1, 0);
    ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo_, swing), 0.4f);
    ComboBuilder::AddTransition(*combo_, swing, idle);
    Combo::Attack* a = Attack(swing, 0.0f, 0.3f, 10, 0, Vector3(0, 0, 1));
    SetField(a->c, 24, 8, 40);   // a push of 4
    Target* t = Put(Vector3(0.1f, 1, 1.0f));
    Make();
    const struct {
        uint32_t bits;
        bool pushes;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SetField(a->a, 30, 2, c.bits);
        t->impulses.clear();
        const float before = Lost(t);
        Button(Controllable::kInputFire0, true);
        Frame();
        Button(Controllable::kInputFire0, false);
        Frames(20);
        EXPECT_FLOAT_EQ(Lost(t) - before, 10.0f) << "bits " << c.bits << ": damage either way";
        ASSERT_EQ(t->impulses.size(), c.pushes ? 1u : 0u) << "bits " << c.bits;
        if (c.pushes) EXPECT_NEAR(D3DXVec3Length(&t->impulses[0]), 4.0f, 1e-4f);
    }
}

TEST_F(MeleeTest, AGuardMeetsTheShotOnTheBladeOfTheCachedDeflectPose) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t guard = ComboBuilder::AddState(*combo_, HashName("GUARD"), 1, 0);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, guard)), 2, 10);
    ComboBuilder::GetState(*combo_, guard)->t = 0;
    Combo::Deflect* d = ComboBuilder::EnsureDeflect(*combo_, guard);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ComboBuilder::AddDeflectEntry(*d, 7, 1));
    SetField(d->word, 4, 9, static_cast<uint32_t>(-90) & 0x1FFu);   // shots from the front half
    SetField(d->word, 13, 9, 90);
    WeaponMelee* w = Make();
    // Without soldier animations nothing is cached: the shot turns at its hit point.
    EXPECT_EQ(meleeClass_->deflectPoseCount, 0);
    Button(Controllable::kInputFire1, true);
    Frames(2);
    ASSERT_EQ(w->GetComboStateIndex(), guard);
    TurnedShot shot;
    ASSERT_TRUE(w->TryDeflect(&shot, Vector3(0.1f, 1.2f, 0.8f), Vector3(0, 0, -1)));
    EXPECT_NEAR(shot.at.z, 0.8f, 1e-5f);

    // The hand's pose in animation 7: 1.2 m up, 0.3 m ahead, turned a quarter about y (blade along +x).
    const BladeRecord* blade = meleeClass_->GetBlade(0);
    ASSERT_NE(blade, nullptr);
    Matrix4 pose = Matrix4::Identity();
    pose.Row(0) = Vector3(0, 0, -1);
    pose.Row(2) = Vector3(1, 0, 0);
    pose.Row(3) = Vector3(0, 1.2f, 0.3f);
    meleeClass_->deflectPoses = new Matrix4[1]{pose};
    meleeClass_->deflectPoseCount = 1;
    meleeClass_->deflectPoseAnimation[0] = 7;
    meleeClass_->deflectPoseModel[0] = static_cast<uint8_t>(blade->model);
    const struct {
        Vector3 hit, expected;
    } cases[] = {
        {Vector3(0.5f, 1.3f, 0.2f), Vector3(0.75f, 1.2f, 0.3f)},   // p = 0.5: t = 0.75 along the blade
        {Vector3(-2, 1.2f, 0.3f), Vector3(0, 1.2f, 0.3f)},        // behind the base: clamped to it
        {Vector3(4, 1.2f, 0.3f), Vector3(1, 1.2f, 0.3f)},         // past the tip: clamped to it
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(w->TryDeflect(&shot, c.hit, Vector3(0, 0, -1)));
        EXPECT_NEAR(shot.at.x, c.expected.x, 1e-4f) << c.hit.x;
        EXPECT_NEAR(shot.at.y, c.expected.y, 1e-4f) << c.hit.x;
        EXPECT_NEAR(shot.at.z, c.expected.z, 1e-4f) << c.hit.x;
    }
    // A model slot without blades: the anchor itself.
    meleeClass_->deflectPoseModel[0] = 3;
    ASSERT_TRUE(w->TryDeflect(&shot, Vector3(0.5f, 1.3f, 0.2f), Vector3(0, 0, -1)));
    EXPECT_NEAR(shot.at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(shot.at.z, 0.3f, 1e-4f);
}

TEST_F(MeleeTest, TheFirstWeaponSamplesTheGuardClipsHandPoseForTheDeflectCache) {
    // The guard's two entries: a clip the bank has, and one it lacks.
    const int32_t set = combo_->comboSet;
    const int32_t guardClip = AddComboAnimationIndex(set, AddComboAnimationName(set, "tst_guard"));
    const int32_t missingClip = AddComboAnimationIndex(set, AddComboAnimationName(set, "tst_nowhere"));
    ASSERT_GE(guardClip, 0);
    ASSERT_GE(missingClip, 0);
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t guard = ComboBuilder::AddState(*combo_, HashName("GUARD"), 1, 0);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, guard)), 2, 10);
    Combo::Deflect* d = ComboBuilder::EnsureDeflect(*combo_, guard);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ComboBuilder::AddDeflectEntry(*d, static_cast<uint8_t>(missingClip), 1));
    ASSERT_TRUE(ComboBuilder::AddDeflectEntry(*d, static_cast<uint8_t>(guardClip), 1));
    // The class names the combo's bank; the soldier skeleton and the bank's clips are loaded as a level does.
    ASSERT_TRUE(ReadClass("wpnc", "melee", "tst_guardblade",
                          {{WeaponMeleeClass::kPropCombo, "tst_saber melee tst_combo"},
                           {WeaponMeleeClass::kPropBlade, "bone_r_hand 0 0 1"}}));
    meleeClass_ = static_cast<WeaponMeleeClass*>(FindWeaponClass(HashName("tst_guardblade")));
    ASSERT_NE(meleeClass_, nullptr);
    ASSERT_EQ(meleeClass_->classCombo, combo_);
    const int32_t weaponBank = RegisterComboWeaponBank("tst_saber", "melee", "tst_combo");
    ASSERT_GE(AddSoldierAnimationBank(0, weaponBank), 0);
    // The skeleton carries the hand point a blade without a model grows from, 0.1 m ahead of the hand.
    std::vector<AnimationChunkWriter::Joint> joints = soldier_test::SoldierSkeletonJoints();
    joints.push_back({WeaponClass::kHandPoint, soldier_test::kHand, {}, {0, 0, 0.1f}});
    ASSERT_TRUE(LoadTestSkeletonBank("human", joints));
    ASSERT_TRUE(soldier_test::LoadSoldierClips("human_saber", {soldier_test::SoldierClip("human_saber_tst_guard_full", 31)}));
    ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_stand_idle_emote", 31)}));

    Make(combo_);
    ASSERT_EQ(meleeClass_->deflectPoseCount, 1) << "the entry without a clip is skipped";
    EXPECT_EQ(meleeClass_->deflectPoseAnimation[0], guardClip);
    EXPECT_EQ(meleeClass_->deflectPoseModel[0], 0);
    // The hand point of the still clip stands where the skeleton's bind pose puts it.
    const Vector3 hand = meleeClass_->deflectPoses[0].Row(3);
    EXPECT_NEAR(hand.x, -0.3f, 1e-4f);
    EXPECT_NEAR(hand.y, 1.15f, 1e-4f);
    EXPECT_NEAR(hand.z, 0.3f, 1e-4f);
    const Matrix4* cached = meleeClass_->deflectPoses;
    Make(combo_);
    EXPECT_EQ(meleeClass_->deflectPoses, cached) << "sampled once, at the class's first weapon";
    weapon_.reset();
    soldier_test::UnloadSoldierAnimations();
    ResetSoldierAnimationBanks();
}

TEST_F(MeleeTest, AGuardTurnsABeamIntoOneChildBeamThatTurnsTheSameWayAtTheSameTime) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t guard = ComboBuilder::AddState(*combo_, HashName("GUARD"), 1, 0);
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, guard)), 2, 10);
    ComboBuilder::GetState(*combo_, guard)->t = 0;
    ComboBuilder::AddTransition(*combo_, guard, idle);
    ASSERT_TRUE(ComboBuilder::AddDeflectEntry(*ComboBuilder::EnsureDeflect(*combo_, guard), 7, 1));
    WeaponMelee* w = Make();
    // The owner stands 5 m down +z facing the beam; its blow test asks the guard, as a soldier's does.
    GuardedOwner defender(cls.get(), model_.get(), Vector3(0, 1, 5), w);
    ASSERT_TRUE(defender.RegisterAsUnit());
    owner_.entity = &defender;
    Matrix4 facing = Matrix4::Identity();
    facing.Row(0) = Vector3(-1, 0, 0);
    facing.Row(2) = Vector3(0, 0, -1);
    facing.Row(3) = Vector3(0, 1, 5);
    defender.SetMatrix(facing);
    aimer_.SetAimPoints(Vector3(0, 1, 5), Vector3(0, 0, -1));
    Button(Controllable::kInputFire1, true);
    Frames(2);
    ASSERT_EQ(w->GetComboStateIndex(), guard);

    new OrdnanceBeamClass(HashName("beam"));
    ASSERT_TRUE(ReadClass("ordc", "beam", "tst_beam", {{OrdnanceClass::kPropLifetime, "3"}, {HashName("damage"), "50"}}));
    OrdnanceDesc d;
    d.position = Vector3(0, 1, 0);
    d.direction = Vector3(0, 0, 1);
    d.owner = self_.get();
    auto* beam = static_cast<OrdnanceBeam*>(FindOrdnanceClass(HashName("tst_beam"))->CreateOrdnance(d));
    ASSERT_NE(beam, nullptr);
    Frame();
    EXPECT_FLOAT_EQ(defender.GetHealth(), 100.0f) << "the guard takes the beam";
    OrdnanceBeam* child = beam->GetChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetOwner(), &defender);
    EXPECT_LT(child->GetDirection().z, -0.9f) << "back along the defender's aim";
    Frames(3);
    EXPECT_EQ(beam->GetChild(), child) << "one child, moved";
    // Once the guard's focus has settled, two turns at the same state time leave the same way.
    for (int i = 0; i < 20; ++i) w->TryDeflect(beam, Vector3(0, 1, 4.5f), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(w->GetDeflectFocus(), 0.0f);
    Vector3 turns[2];
    for (Vector3& t : turns) {
        beam->Deflect(Vector3(0, 1, 4.5f), Vector3(0, 0, -1), &defender);
        ASSERT_TRUE(w->TryDeflect(beam, Vector3(0, 1, 4.5f), Vector3(0, 0, 1)));
        t = beam->GetChild()->GetDirection();
    }
    EXPECT_NEAR(turns[0].x, turns[1].x, 1e-6f);
    EXPECT_NEAR(turns[0].y, turns[1].y, 1e-6f);
    // Another beam of the same shooter at the same state time: the beam's own identity turns it elsewhere.
    auto* second = static_cast<OrdnanceBeam*>(FindOrdnanceClass(HashName("tst_beam"))->CreateOrdnance(d));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(w->TryDeflect(second, Vector3(0, 1, 4.5f), Vector3(0, 0, 1)));
    ASSERT_NE(second->GetChild(), nullptr);
    const Vector3 other = second->GetChild()->GetDirection();
    EXPECT_GT(std::fabs(other.x - turns[0].x) + std::fabs(other.y - turns[0].y), 1e-3f);
    owner_.entity = self_.get();
    DeleteAllOrdnance();
}

TEST_F(MeleeTest, AStateThatUpdatesOnEntryEndsTheFrameItIsEnteredIn) {
    for (const bool onEntry : {false, true}) {
        SCOPED_TRACE(onEntry ? "updates on entry" : "loops on");
        ClearCombos();
        combo_ = ComboBuilder::Create(HashName("tst_combo"));
        ASSERT_NE(combo_, nullptr);
        const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
        const int32_t lunge = ComboBuilder::AddState(*combo_, HashName("LUNGE"), 1, 0);
        const int32_t recover = ComboBuilder::AddState(*combo_, HashName("RECOVER"), 1, 0);
        ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, lunge)), 1, 0);
        // The lunge leaves at once by a condition with no test; the recovery holds.
        ComboBuilder::GetState(*combo_, lunge)->t = 0;
        ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, lunge, recover));
        SetField(ComboBuilder::GetState(*combo_, lunge)->f, 18, 1, onEntry ? 1u : 0u);
        ComboBuilder::GetState(*combo_, recover)->t = 0;
        WeaponMelee* w = Make();
        Frames(2);
        Button(Controllable::kInputFire0, true);
        Frame();
        Button(Controllable::kInputFire0, false);
        EXPECT_EQ(w->GetComboStateIndex(), onEntry ? lunge : recover);
        Frame();
        EXPECT_EQ(w->GetComboStateIndex(), recover);
        weapon_.reset();
    }
}

// A thrown-melee weapon as the held one sees it: only its flags.
class ThrownBlade : public WeaponMeleeThrow {
public:
    void Set(uint8_t flags) { throwFlags_ = flags; }
};

TEST_F(MeleeTest, WhileTheLinkedBladeIsAwayTheComboRestsAndACatchEntersTheCatchState) {
    const int32_t idle = ComboBuilder::AddState(*combo_, HashName("IDLE"), 1, 0);
    const int32_t hold = ComboBuilder::AddState(*combo_, HashName("HOLD"), 0, 0);
    const int32_t caught = ComboBuilder::AddState(*combo_, Combo::kCatchState, 0, 0);
    ComboBuilder::GetState(*combo_, hold)->t = 0;   // held until something moves it
    ButtonCondition(*ComboBuilder::AddCondition(*ComboBuilder::AddTransition(*combo_, idle, hold)), 1, 0);
    WeaponMelee* w = Make();
    ThrownBlade blade;
    w->SetThrownWeapon(&blade);
    Button(Controllable::kInputFire0, true);
    Frame();
    Button(Controllable::kInputFire0, false);
    ASSERT_EQ(w->GetComboStateIndex(), hold);

    blade.Set(WeaponMeleeThrow::kReleased | WeaponMeleeThrow::kAway);
    const float clock = w->GetClock();
    Frame();
    EXPECT_EQ(w->GetComboStateIndex(), idle) << "the combo rests in state 0 while the blade flies";
    EXPECT_NEAR(w->GetClock(), clock + kDt, 1e-6f);
    Button(Controllable::kInputFire0, true);
    Frames(3);
    Button(Controllable::kInputFire0, false);
    EXPECT_EQ(w->GetComboStateIndex(), idle) << "nothing else runs while it is away";

    blade.Set(WeaponMeleeThrow::kCaught);
    Frame(2);   // a posture other than standing or crouching: no catch state
    EXPECT_EQ(blade.GetThrowFlags(), 0) << "the report is cleared";
    EXPECT_EQ(w->GetComboStateIndex(), idle);
    blade.Set(WeaponMeleeThrow::kCaught);
    Frame(1);
    EXPECT_EQ(w->GetComboStateIndex(), caught);
    EXPECT_EQ(blade.GetThrowFlags(), 0);
}

int s_stripParticles = 0;
void CountParticle(const ParticleRecord&, const ParticleBatch&) { ++s_stripParticles; }

// While the linked blade flies (drawn on its owner) or its catch is not yet handled, the hand's blade is neither
// drawn nor trailed; back in hand it is both.
TEST_F(MeleeTest, AThrownBladeIsNotDrawnInTheHandNorTrailedUntilItIsBack) {
    const int32_t swing = SwingCombo();
    WeaponMeleeClass* cls = BladeClass("tst_thrown_blade", "255 0 0");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<WeaponMelee, Deleter> w = Swinging(cls, swing);
    ASSERT_NE(w, nullptr);
    ThrownBlade blade;
    w->SetThrownWeapon(&blade);
    BoneMatrixTable bones;
    const Matrix4 hand = At(Vector3(0.2f, 1.2f, 0.3f));
    bones.SetBone(HashNameCrc("bone_r_hand"), hand);
    RedParticleRenderer::Shutdown();   // no batches left by other tests (no renderables here)
    RedParticleRenderer::SetParticleHook(&CountParticle);
    struct Case {
        uint8_t flags;
        bool ownerNodes;
    } cases[] = {
        {WeaponMeleeThrow::kReleased | WeaponMeleeThrow::kAway, true},
        {WeaponMeleeThrow::kCaught, true},
        {WeaponMeleeThrow::kCaught, false},
    };
    for (const Case& c : cases) {
        blade.Set(c.flags);
        s_stripParticles = 0;
        w->UpdateModel(Matrix4::Identity(), c.ownerNodes ? &bones : nullptr, true, 0, true);
        EXPECT_EQ(s_stripParticles, 0) << int(c.flags) << " " << c.ownerNodes;
        if (c.ownerNodes) EXPECT_EQ(w->GetTrailCount(), 0) << int(c.flags);
    }
    blade.Set(0);
    s_stripParticles = 0;
    w->UpdateModel(Matrix4::Identity(), &bones, true, 0, true);
    EXPECT_EQ(s_stripParticles, 4) << "back in hand: the blade and its glow";
    EXPECT_EQ(w->GetTrailCount(), 1);
    RedParticleRenderer::SetParticleHook(nullptr);
    RedParticleRenderer::Shutdown();
    w.reset();
}

TEST_F(MeleeTest, AClassWithoutACombosIdlesAndTheAIGuardHoldsTheBlockButton) {
    meleeClass_->classCombo = nullptr;
    WeaponDesc d;
    d.owner = &owner_;
    d.aimer = &aimer_;
    weapon_.reset(static_cast<WeaponMelee*>(meleeClass_->CreateWeapon(d)));
    ASSERT_NE(weapon_, nullptr);
    Button(Controllable::kInputFire0, true);
    Frames(10);
    EXPECT_EQ(weapon_->GetCombo(), nullptr);
    EXPECT_EQ(weapon_->GetComboStateIndex(), 0);
    EXPECT_FALSE(weapon_->TryDeflect(nullptr, Vector3(0, 1, 1), Vector3(0, 0, -1)));
    WeaponMelee::SetGuard(*weapon_, true);
    EXPECT_NE(weapon_->GetMeleeFlags() & WeaponMelee::kBlockForced, 0);
    WeaponMelee::SetGuard(*weapon_, false);
    EXPECT_EQ(weapon_->GetMeleeFlags() & WeaponMelee::kBlockForced, 0);
}

TEST_F(MeleeTest, SwingingBladesTrailInAtMostSixteenSlotsOnceAFrameAndClearOnesNever) {
    // Trails take their samples with the frame's step: a running game's.
    LumbrandTrail::SetStepSource([] { return 1.0f / 30.0f; });
    struct StepBack {
        ~StepBack() { LumbrandTrail::SetStepSource(nullptr); }
    } stepBack;
    const int32_t swing = SwingCombo();
    WeaponMeleeClass* trailing = BladeClass("tst_trail_blade", "255 0 0");
    WeaponMeleeClass* clear = BladeClass("tst_clear_blade", "255 0 0 0");
    ASSERT_TRUE(trailing != nullptr && clear != nullptr);
    BoneMatrixTable bones;
    const Matrix4 hand = At(Vector3(0.2f, 1.2f, 0.3f));
    bones.SetBone(HashNameCrc("bone_r_hand"), hand);
    const Matrix4 mount = Matrix4::Identity();
    auto swingingWeapon = [&](WeaponMeleeClass* cls) { return Swinging(cls, swing); };
    std::vector<std::unique_ptr<WeaponMelee, Deleter>> weapons;
    for (int i = 0; i < WeaponMelee::kPoolSize + 1; ++i) {
        weapons.push_back(swingingWeapon(trailing));
        weapons.back()->UpdateModel(mount, &bones, true, 0, true);
    }
    int trails = 0;
    for (const auto& w : weapons) trails += w->GetTrailCount();
    EXPECT_EQ(trails, WeaponMelee::kPoolSize);
    EXPECT_EQ(WeaponMelee::GetFreeTrailSlotCount(), 0);
    EXPECT_EQ(weapons.back()->GetTrailCount(), 0) << "every slot in use: no new trail";

    // Drawn twice in a frame (a reflection), a trail is fed once: the second draw's stopped blade is not taken.
    WeaponMelee& first = *weapons.front();
    first.SetComboState(0, false);
    first.UpdateModel(mount, &bones, true, 0, true);
    EXPECT_EQ(first.GetTrailCount(), 1);
    // Without the normal draw's flag, or with the no-trail flag, nothing trails.
    weapons.pop_back();
    weapons.pop_back();
    auto noTrail = swingingWeapon(trailing);
    noTrail->UpdateModel(mount, &bones, true, 1u << 8, true);
    noTrail->UpdateModel(mount, &bones, true, 0, false);
    EXPECT_EQ(noTrail->GetTrailCount(), 0);
    // A blade of alpha 0 never trails.
    auto seeThrough = swingingWeapon(clear);
    seeThrough->UpdateModel(mount, &bones, true, 0, true);
    EXPECT_EQ(seeThrough->GetTrailCount(), 0);
    noTrail.reset();
    seeThrough.reset();
    weapons.clear();
    EXPECT_EQ(WeaponMelee::GetFreeTrailSlotCount(), WeaponMelee::kPoolSize) << "a weapon's slots go back with it";
}

}  // namespace
