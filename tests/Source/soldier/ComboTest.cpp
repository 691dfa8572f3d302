// Melee combos read from "comb" chunks through the level reader: the packed
// fields and their edge cases, the condition tests, the deflect choice, the
// registry, level discard, and resolving against an animation bank with a
// weapon of damage points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/NameHashForge.h"
#include "base/RandomGenerator.h"
#include "support/FuzzSeedFiles.h"
#include "support/MemoryLevel.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using V = ChunkWriter::Value;
using namespace soldier_test;

// Builds small levels in memory out of "comb" chunks, has the level reader load them, and checks
// the packed Combo that results. CombWriter writes property records, and a Scope written after a
// record gives that property its nested body; the fixture wraps the chunks into a level and looks
// the combo up by name hash. The resolving tests add a weapon bank and animation clips, then call
// ResolveCombo, which makes a copy holding real durations, speeds and damage samples. Combos and
// animation banks live outside the fixture, so it clears them before and after its tests.
constexpr uint32_t kAnimation = 0xE145EE5Du;
constexpr uint32_t kSlotAnimation = 0x27D0B9E7u;
constexpr uint32_t kFifth = 0x5DCBECA7u;
constexpr uint32_t kPosture = 0xF0F686CBu;
constexpr uint32_t kDuration = 0x2FA0FD0Du;
constexpr uint32_t kStamina = 0x11B79E53u;
constexpr uint32_t kForwardScale = 0x0EC601DCu;
constexpr uint32_t kInputLock = 0xF94F0054u;
constexpr uint32_t kMovement = 0x2B43D2E9u;
constexpr uint32_t kForwardSpeed = 0xB4C88558u;
constexpr uint32_t kForwardGain = 0x1AA5CB38u;
constexpr uint32_t kGravity = 0xD209FF45u;
constexpr uint32_t kVertical = 0xAE8DC6B3u;
constexpr uint32_t kBladesOff = 0x66A4C1B6u;
constexpr uint32_t kCost = 0x495B1788u;
// This key and the next two each open a condition scope. Movement blocks take them as end
// conditions and transitions as their conditions, and each scope adds one condition to the list.
constexpr uint32_t kIf = 0x39386E06u;
constexpr uint32_t kOr = 0x5D342984u;
constexpr uint32_t kUntil = 0xBAB5214Fu;
constexpr uint32_t kBreak = 0xC9648178u;
constexpr uint32_t kWindowStart = 0xC44B98E8u;
constexpr uint32_t kWindowEnd = 0x3E693899u;
constexpr uint32_t kEnergy = 0x29CC5095u;
constexpr uint32_t kStateTime = 0x8F04CB51u;
constexpr uint32_t kButtonEvent = 0x43B27471u;
constexpr uint32_t kEitherMask = 0xBFD3C98Cu;
constexpr uint32_t kStick = 0xD0624E33u;
constexpr uint32_t kStickRange = 0x70A3CDF2u;
constexpr uint32_t kVerticalSigned = 0xB7C88A11u;
constexpr uint32_t kHorizontal = 0xC1AE1E4Cu;
constexpr uint32_t kVelocityRange = 0x82A306B7u;
constexpr uint32_t kAttackWindow = 0x13FB99F9u;
constexpr uint32_t kDamage = 0x59E94C40u;
constexpr uint32_t kDamagePoint = 0x56F6D83Cu;
constexpr uint32_t kLength = 0xC3B311DCu;
constexpr uint32_t kDeflectEntry = 0xD9AE70EEu;
constexpr uint32_t kDeflectRange = 0xE46F6FF3u;
// Unlike the property keys above, this is a word written among a property's values. It makes
// attack times count back from the animation's end, and it marks a movement speed as a multiple of
// the animation's root speed.
constexpr uint32_t kFromAnimationEnd = 0x65DB4EC0u;
// Also a value word: a duration of -1 given with it becomes 0 instead of "until the animation
// ends".
constexpr uint32_t kNoNegatives = 0x66B6CDEAu;
constexpr uint32_t kFromStateEnd = 0xFA9122BAu;

// A text of a word known by its hash.
V Word(uint32_t hash) {
    static std::deque<std::pair<uint32_t, std::string>> s_words;   // texts stay where they are
    // A hash asked for before gets its first text again, so a text is forged once per hash.
    for (const auto& w : s_words)
        if (w.first == hash) return V(w.second.c_str());
    // The reader identifies words by their hash, so a made-up text with the right hash serves as
    // well as the real word.
    s_words.emplace_back(hash, ForgeHashName("tst_", hash));
    return V(s_words.back().second.c_str());
}

// Writes property records and scopes of a "comb" chunk.
struct CombWriter {
    // A reference: the CombWriter must not outlive the ChunkWriter it was made from.
    ChunkWriter& w;
    // Without values the record holds just its key, which several properties treat as a case of
    // its own.
    void P(uint32_t key, std::vector<V> values = {}) const { w.Property(key, values.data(), values.size()); }
    void P(const char* key, std::vector<V> values = {}) const { P(HashName(key), std::move(values)); }
    template <class F>
    void Scope(F body) const {
        // The scope belongs to the property written just before it, so P must come directly before
        // Scope. The body has to close the chunks it opens, or End would close the wrong one.
        w.Begin("SCOP");
        body();
        w.End();
    }
};

// Reads combos from chunks in memory and gives the tests named access to the result. The combos
// belong to the global registry, so references to them hold until it is cleared or the level heaps
// are laid out anew.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearCombos();
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
    }
    // Clears what SetUp clears and also frees the animation parameters and the name table, which
    // the resolving tests fill.
    void TearDown() override {
        ClearCombos();
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
        FreeSoldierAnimationParams();
        DestroySoldierAnimationNameTable();
    }

    // A level of "comb" chunks, one per (name, body), read by the level reader.
    bool ReadCombos(const std::vector<std::pair<const char*, std::function<void(const CombWriter&)>>>& combos) {
        ChunkWriter w;
        w.Begin("ucfb");
        for (const auto& [name, body] : combos) {
            w.Begin("comb");
            // A null name leaves the NAME chunk out, which gives a combo without a name.
            if (name != nullptr) w.StringChunk("NAME", name);
            body(CombWriter{w});
            w.End();
        }
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // Loads a level with the single combo "tst_combo" and returns it. If it is missing, a failure
    // is recorded and an empty static combo is returned, so the caller goes on without a null
    // reference.
    const Combo& Read(std::function<void(const CombWriter&)> body) {
        EXPECT_TRUE(ReadCombos({{"tst_combo", std::move(body)}}));
        const Combo* c = FindCombo(HashName("tst_combo"));
        EXPECT_NE(c, nullptr);
        static const Combo none;
        return c != nullptr ? *c : none;
    }
    // Looks a state up by the hash of its name. A missing state records a failure and yields an
    // empty static one, so the checks that follow fail instead of crashing.
    static const Combo::State& StateOf(const Combo& c, const char* name) {
        static const Combo::State none;
        const int32_t i = c.FindState(HashName(name));
        EXPECT_GE(i, 0) << name;
        return i >= 0 ? *c.GetState(i) : none;
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(ComboTest, StateFieldsPackAsTheChunkSays) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P(kSlotAnimation, {V("tst_idle")});                  // every slot
        w.P(kSlotAnimation, {V("tst_swing"), V("charge")});   // slots 3 and 4
        // Later records overwrite earlier ones slot by slot: after these three, slots 1 and 2 hold
        // tst_idle, slot 3 tst_swing and slot 4 tst_reload. Slots 0 and 5 stay empty.
        w.P(kSlotAnimation, {V("tst_reload_upper"), V("reload")});
        w.P(kFifth, {V("tst_special")});
        w.P("State", {V("tst_a")});
        w.Scope([&] {
            w.P(kAnimation, {V("tst_swing")});
            w.P("Sound", {V("tst_swish"), V(0.5f)});
            // The words apply from left to right: "all" sets the bits, the next word clears bit 0,
            // and the unknown one changes nothing, which leaves 0xFE.
            w.P(kPosture, {V("all"), Word(0xB837312Cu), V("tst_unknown")});   // all but stand
            w.P(kStamina, {V(-2.0f)});
            w.P(kForwardScale, {V(0.5f)});
            // The first value is the lock's time, the words after it name the buttons: jump is bit
            // 3 (8) and crouch bit 5 (32).
            w.P(kInputLock, {V(0.25f), V("jump"), V("crouch")});
            w.P(kGravity, {V(0.5f)});
            w.P(kVertical, {V(-3.0f), V("tst_none")});
            w.P(kBladesOff, {V(1.0f), V(3.0f)});
        });
        w.P("State", {V("tst_b")});
        w.Scope([&] {
            w.P("Sound", {V("tst_swish"), V(0.5f), V("frames")});
            w.P(kDuration, {V(0.29f)});
            w.P(kStamina);
            w.P(kBladesOff);
            w.P(kInputLock, {V("all")});
        });
        w.P("State", {V("tst_c")});
        // The same -1 is written here and in the next state, there with the word that forbids
        // negatives. The first stays -1, the second becomes 0.
        w.Scope([&] { w.P(kDuration, {V(-1.0f)}); });
        w.P("State", {V("tst_d")});
        w.Scope([&] { w.P(kDuration, {V(-1.0f), Word(kNoNegatives)}); });
        w.P("State", {V("tst_e")});
        w.Scope([&] { w.P(kDuration, {V(0.5f), Word(kFromAnimationEnd)}); });
        w.P("State", {V("tst_f")});
        w.Scope([&] { w.P(kDuration, {V(45.0f), V("frames")}); });
    });
    ASSERT_EQ(c.StateCount(), 7) << "the initial state and six";
    // State 0 exists in a combo before any "State" record is read, so the first state written is
    // number 1.
    EXPECT_EQ(c.GetState(0)->nameHash, Combo::kInitialState);
    EXPECT_FALSE(c.GetState(0)->HasStaminaRate());
    const uint8_t swing = c.GetAnimationSlot(3);
    EXPECT_NE(swing, Combo::kNoAnimation);
    EXPECT_EQ(c.GetAnimationSlot(1), c.GetAnimationSlot(2));
    EXPECT_NE(c.GetAnimationSlot(1), swing);
    EXPECT_NE(c.GetAnimationSlot(4), swing) << "the reload level overwrote slot 4";
    EXPECT_EQ(c.GetAnimationSlot(0), Combo::kNoAnimation);
    EXPECT_EQ(c.GetAnimationSlot(5), Combo::kNoAnimation);
    EXPECT_STREQ(GetComboAnimationName(c.GetAnimationSlot(4))->name, "tst_reload") << "the suffix names a half";
    EXPECT_NE(c.fifthAnimation, Combo::kNoAnimation);

    const Combo::State& a = StateOf(c, "tst_a");
    EXPECT_EQ(a.animation, swing);
    // The field t packs two times in hundredths of a second: the duration in bits 0 to 9 and the
    // sound's time in bits 10 to 19.
    EXPECT_EQ(a.t >> 10 & 0x3FFu, 50u) << "Sound 0.5 s";
    EXPECT_FLOAT_EQ(a.Duration(), -1.0f);
    EXPECT_EQ(a.postureMask, 0xFE) << "all, then stand cleared";
    EXPECT_FLOAT_EQ(a.StaminaRate(), -2.0f);
    EXPECT_TRUE(a.StaminaRateReplaces());
    EXPECT_FLOAT_EQ(a.AxisScale(0), 0.5f);
    EXPECT_FLOAT_EQ(a.AxisScale(1), 1.0f);
    EXPECT_EQ(a.InputLockMask(), 8 | 32);
    EXPECT_FLOAT_EQ(a.InputLockTime(), 0.25f);
    EXPECT_FLOAT_EQ(a.GravityScale(), 0.5f);
    EXPECT_TRUE(a.HasVerticalSpeed());
    EXPECT_FLOAT_EQ(a.VerticalSpeed(), -3.0f);
    EXPECT_EQ(a.BladesOff(), (1 << 1) | (1 << 3));

    const Combo::State& b = StateOf(c, "tst_b");
    // Half a frame is 0.5 / 30 = 0.0167 s, or 1.67 hundredths. The fraction is dropped, so 1 is
    // stored and not 2.
    EXPECT_EQ(b.t >> 10 & 0x3FFu, 1u) << "Sound 0.5 frames";
    EXPECT_EQ(b.t & 0x3FFu, 29u);
    EXPECT_FALSE(b.HasStaminaRate()) << "no value: the owner's own rate";
    EXPECT_EQ(b.BladesOff(), 0xF) << "none listed: all four";
    EXPECT_EQ(b.InputLockMask(), 0x7F);
    EXPECT_FLOAT_EQ(b.GravityScale(), 1.0f);
    EXPECT_FALSE(b.HasVerticalSpeed());
    EXPECT_EQ(b.animation, Combo::kNoAnimation);
    EXPECT_FLOAT_EQ(StateOf(c, "tst_c").Duration(), -1.0f) << "a negative duration: until the animation ends";
    EXPECT_FLOAT_EQ(StateOf(c, "tst_d").Duration(), 0.0f);
    EXPECT_FLOAT_EQ(StateOf(c, "tst_e").Duration(), -1.0f);
    // 45 frames at 30 a second are 1.5 s.
    EXPECT_FLOAT_EQ(StateOf(c, "tst_f").Duration(), 1.5f);
    CheckFuzzSeedFiles({{"comb", "seed-states.bin", bytes_}});
}

TEST_F(ComboTest, TheEdgeCasesOfTheFormat) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_move")});
        w.Scope([&] { w.P(kMovement); });   // no scope: root speeds, no stick, to the state's end
        w.P("State", {V("tst_still")});
        w.Scope([&] {
            // A movement value of 0 turns movement off and has the following scope skipped, so the
            // speed of 3 in it must not show up in the state.
            w.P(kMovement, {V(0.0f)});
            w.Scope([&] { w.P(kForwardSpeed, {V(3.0f)}); });
        });
        w.P("State", {V("tst_run")});
        w.Scope([&] {
            w.P(kMovement);
            w.Scope([&] {
                w.P(kForwardSpeed, {V(2.5f)});   // metres a second, no longer marked
                w.P(kForwardGain, {V(0.3f)});
                // Each of these two scopes becomes an end condition, although the keys differ. The
                // first gives no break time and so reads as 0.
                w.P(kUntil);
                w.Scope([&] { w.P(kEnergy, {V("<"), V(1.0f)}); });
                w.P(kIf);
                w.Scope([&] { w.P(kBreak, {V(0.2f)}); });
            });
            w.P("Transition", {V("tst_nowhere")});
            w.Scope([&] {
                w.P(kCost, {V(2.5f)});
                w.P(kIf);
                w.Scope([&] {});
            });
            w.P("Transition", {V("tst_move")});
            w.P("Transition", {V("tst_run")});   // only other states are targets
            w.P("Attack");
            // The unknown word leaves the times as plain seconds from the start. The end lies
            // before the start and is kept as written; nothing swaps or clamps the pair.
            w.Scope([&] { w.P(kAttackWindow, {V(0.2f), V(0.1f), V("tst_unit")}); });
            w.P("Attack");
            // With an animation of 1 s, the window runs from 1 - 0.2 = 0.8 to 1 - 0.1 = 0.9.
            w.Scope([&] { w.P(kAttackWindow, {V(0.2f), V(0.1f), Word(kFromAnimationEnd)}); });
        });
    });
    const Combo::State& move = StateOf(c, "tst_move");
    EXPECT_TRUE(move.MovementOn());
    EXPECT_FLOAT_EQ(move.ForwardSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(move.SideSpeed(), 1.0f);
    EXPECT_TRUE(move.ForwardSpeedMarked() && move.SideSpeedMarked()) << "multiples of the root speeds";
    EXPECT_EQ(move.ForwardGain(), 0.0f);
    EXPECT_EQ(move.SideGain(), 0.0f);
    EXPECT_EQ(move.EndConditionCount(), 0);
    EXPECT_FALSE(StateOf(c, "tst_still").MovementOn());
    EXPECT_FLOAT_EQ(StateOf(c, "tst_still").ForwardSpeed(), 0.0f) << "the block's scope is not read";

    const Combo::State& run = StateOf(c, "tst_run");
    EXPECT_FLOAT_EQ(run.ForwardSpeed(), 2.5f);
    EXPECT_FALSE(run.ForwardSpeedMarked());
    EXPECT_TRUE(run.SideSpeedMarked());
    EXPECT_FLOAT_EQ(run.ForwardGain(), 0.3f);
    ASSERT_EQ(run.EndConditionCount(), 2);
    EXPECT_TRUE(run.GetEndCondition(0)->HasBreakTime());
    EXPECT_FLOAT_EQ(run.GetEndCondition(0)->BreakTime(), 0.0f) << "no break: looked at from the start";
    EXPECT_FLOAT_EQ(run.GetEndCondition(1)->BreakTime(), 0.2f);
    ASSERT_EQ(run.TransitionCount(), 3);
    EXPECT_EQ(run.GetTransition(0)->target, 0u) << "an unknown target is state 0";
    EXPECT_FLOAT_EQ(run.GetTransition(0)->EnergyCost(), 2.5f);
    EXPECT_EQ(run.GetTransition(0)->ConditionCount(), 1);
    EXPECT_EQ(run.GetTransition(1)->target, static_cast<uint32_t>(c.FindState(HashName("tst_move"))));
    // A transition to its own state is still counted, but its target falls back to 0 as an unknown
    // name does.
    EXPECT_EQ(run.GetTransition(2)->target, 0u);
    ASSERT_EQ(run.AttackCount(), 2);
    float s = 0, e = 0;
    // The first argument is the animation's length, needed to turn times counted from the end into
    // times from the start.
    run.GetAttack(0)->Window(1.0f, &s, &e);
    EXPECT_FLOAT_EQ(s, 0.2f);
    EXPECT_FLOAT_EQ(e, 0.1f);
    run.GetAttack(1)->Window(1.0f, &s, &e);
    EXPECT_NEAR(s, 0.8f, 1e-6f);
    EXPECT_NEAR(e, 0.9f, 1e-6f) << "ends 0.1 s before the animation's end";
}

TEST_F(ComboTest, ConditionTestsAsTheirThresholdsAndRangesSay) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_s")});
        w.Scope([&] {
            w.P("Transition", {V("tst_s2")});
            w.Scope([&] {
                // Writes one condition scope. Conditions are numbered in the order of these calls,
                // and the checks below address them by that number, so a new one belongs at the
                // end.
                auto condition = [&](std::function<void()> body) {
                    w.P(kOr);
                    w.Scope(body);
                };
                condition([&] { w.P(kEnergy, {V("<"), V(10.0f)}); });                  // 0
                condition([&] { w.P(kEnergy, {V(">"), V(10.0f)}); });                  // 1
                condition([&] { w.P(kStickRange, {V(-90.0f), V(90.0f)}); });           // 2
                condition([&] { w.P(kStickRange, {V(90.0f), V(-90.0f)}); });           // 3
                // 30 and 390 degrees are the same direction. Equal ends stand for the full circle,
                // not for a single angle.
                condition([&] { w.P(kStickRange, {V(30.0f), V(390.0f)}); });           // 4: equal ends
                condition([&] {                                                        // 5
                    w.P(kPosture, {V("jump"), Word(0xD7E330F4u)});
                    w.P(kStateTime, {V("<="), V(0.5f)});
                });
                condition([&] { w.P(kStick, {V(">"), V(0.5f)}); });                    // 6
                condition([&] {                                                        // 7
                    w.P(kVerticalSigned, {V("<"), V(-2.0f)});
                    w.P(kHorizontal, {V(">="), V(1.0f)});
                    w.P(kVelocityRange, {V(-45.0f), V(45.0f)});
                });
                condition([&] {                                                        // 8
                    w.P(kWindowStart, {V(0.1f)});
                    w.P(kWindowEnd, {V(-0.2f), Word(kFromStateEnd)});
                    w.P(kButtonEvent, {V("tap"), V("jump")});
                    w.P(kEitherMask, {V("all"), V("tst_unknown"), Word(0x19D9D4A0u)});
                });
                condition([&] { w.P(kWindowEnd, {V(6.0f)}); });                        // 9: clamped
            });
            w.P("Transition", {V("tst_s2")});
        });
        w.P("State", {V("tst_s2")});
        w.Scope([] {});
    });
    const Combo::State& s = StateOf(c, "tst_s");
    ASSERT_EQ(s.TransitionCount(), 2);
    const Combo::Transition& t = *s.GetTransition(0);
    ASSERT_EQ(t.ConditionCount(), 10);
    // tst_s2 was named as a target before its state was read, yet it resolves to 2: the initial
    // state is 0 and tst_s is 1.
    EXPECT_EQ(t.target, 2u);
    auto at = [&](int i) { return *t.GetCondition(i); };
    struct Case {
        int condition;
        float energy, forward, strafe;
        bool passes;
    };
    // Energy limits include their own value: 10.0 passes both "<" and ">". Stick angles start at
    // straight ahead, so (0, 1) is 90 degrees and (-1, 0.1) about 174. That fails -90 to 90 but
    // passes 90 to -90, which runs through 180. Condition 6 takes the stick's length: 0.3 and 0.3
    // give 0.42, below 0.5.
    const Case cases[] = {
        {0, 10.0f, 0, 0, true},   {0, 10.1f, 0, 0, false}, {1, 10.0f, 0, 0, true},  {1, 9.9f, 0, 0, false},
        {2, 0, 1, 0, true},       {2, 0, 0, 1, true},      {2, 0, 1, -1, true},     {2, 0, -1, 0.1f, false},
        {3, 0, 1, 0, false},      {3, 0, 0, 1, true},      {3, 0, -1, 0.1f, true},  {3, 0, -1, -0.1f, true},
        {4, 0, -1, 0, true},      {6, 0, 0.6f, 0, true},   {6, 0, 0.3f, 0.3f, false},
    };
    // Conditions 0 and 1 are energy tests and the rest are stick tests, so each row uses one part
    // of its numbers and leaves the other at 0.
    for (const Case& k : cases)
        EXPECT_EQ(k.condition <= 1 ? at(k.condition).PassesEnergy(k.energy) : at(k.condition).PassesStick(k.forward, k.strafe),
                  k.passes)
            << "condition " << k.condition << " energy " << k.energy << " stick " << k.forward << ", " << k.strafe;
    EXPECT_TRUE(at(2).PassesEnergy(0.0f)) << "no energy test";

    EXPECT_TRUE(at(5).PassesPosture(SoldierState::Jump, 0.5f));
    EXPECT_TRUE(at(5).PassesPosture(SoldierState::Fall, 0.1f)) << "Fall counts as Jump";
    EXPECT_TRUE(at(5).PassesPosture(SoldierState::JetHover, 0.0f)) << "JetHover counts as JetJump";
    EXPECT_FALSE(at(5).PassesPosture(SoldierState::Jump, 0.6f));
    EXPECT_FALSE(at(5).PassesPosture(SoldierState::Stand, 0.1f));
    // A condition without a posture list or a time limit lets any posture and time through.
    EXPECT_TRUE(at(0).PassesPosture(SoldierState::Prone, 9.0f));

    // It falls at 3, beyond the limit of 2; its level speed is the root of 0.25 + 1, about 1.12,
    // so at least 1; and its direction is about 27 degrees, inside 45. Each of the next three
    // vectors breaks one of these.
    EXPECT_TRUE(at(7).PassesVelocity(Vector3(0.5f, -3.0f, 1.0f)));
    EXPECT_FALSE(at(7).PassesVelocity(Vector3(0.5f, -1.0f, 1.0f))) << "not falling fast enough";
    EXPECT_FALSE(at(7).PassesVelocity(Vector3(0.5f, -3.0f, 0.5f))) << "too slow";
    // The level speed of 1.8 is enough, but the direction is about -56 degrees.
    EXPECT_FALSE(at(7).PassesVelocity(Vector3(-1.5f, -3.0f, 1.0f))) << "outside the direction range";
    EXPECT_TRUE(at(0).PassesVelocity(Vector3(9, 9, 9)));

    EXPECT_FLOAT_EQ(at(8).WindowStart(), 0.1f);
    EXPECT_FALSE(at(8).WindowStartFromEnd());
    EXPECT_FLOAT_EQ(at(8).WindowEnd(), -0.2f);
    EXPECT_TRUE(at(8).WindowEndFromEnd());
    EXPECT_EQ(at(8).Event(), 1);
    EXPECT_EQ(at(8).Button(), 3);
    EXPECT_EQ(at(8).EitherStateMask(), 0x3C) << "all six bits but bit 0 and the cleared bit 1";
    EXPECT_FALSE(at(9).WindowEndFromEnd()) << "cleared without the word";
    // The stored time ends at 511 hundredths of a second, so 6.0 is held at 5.11 instead of
    // wrapping round to a small value.
    EXPECT_FLOAT_EQ(at(9).WindowEnd(), 5.11f);
    EXPECT_FALSE(at(9).HasBreakTime());
}

TEST_F(ComboTest, TheDeflectChoiceBySectorAndRange) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_block")});
        w.Scope([&] {
            w.P("Deflect");
            w.Scope([&] {
                w.P(kDeflectEntry, {V("tst_block_back"), V("back"), Word(0xAF2A6B67u)});
                w.P(kCost, {V(1.5f)});
            });
        });
        w.P("State", {V("tst_guard")});
        w.Scope([&] {
            w.P("Deflect");
            w.Scope([&] {
                w.P(kDeflectEntry, {V("tst_block_front1"), V("forward")});
                w.P(kDeflectEntry, {V("tst_block_front2"), V("forward")});
                w.P(kDeflectEntry, {V("tst_block_left"), V("all"), Word(0x936E62B1u)});   // all but front
                w.P(kDeflectRange, {V(-60.0f), V(60.0f)});
            });
        });
        w.P("State", {V("tst_none")});
        w.Scope([&] {
            w.P("Deflect");
            w.Scope([] {});
        });
    });
    const Combo::Deflect* back = StateOf(c, "tst_block").GetDeflect();
    const Combo::Deflect* guard = StateOf(c, "tst_guard").GetDeflect();
    const Combo::Deflect* none = StateOf(c, "tst_none").GetDeflect();
    ASSERT_TRUE(back != nullptr && guard != nullptr && none != nullptr);
    EXPECT_FLOAT_EQ(back->EnergyCost(), 1.5f);
    // The low six bits hold the sector mask, here 32 for the back, and the two bits above them
    // hold the value 2 that the extra word gave: 32 + 128 = 160.
    EXPECT_EQ(back->bits[0], 32 | 2 << 6);
    EXPECT_EQ(guard->bits[2], 0x3E);

    const Matrix4 defender = Matrix4::Identity();   // forward +z, right +x
    const Vector3 facing(0, 0, 1);
    const Vector3 fromAhead(0, 0, -1);   // the attack travels toward the defender's front
    uint8_t animation = 0;
    // The entry is for attacks from the back and this one comes from the front. It is still
    // chosen, because the search falls back to wider masks when no sector fits. The 77 is the
    // animation to use if there are no entries at all.
    ASSERT_TRUE(back->Choose(defender, facing, fromAhead, 77, &animation));
    EXPECT_EQ(animation, back->animation[0]) << "the last mask takes every entry";
    EXPECT_TRUE(none->Choose(defender, facing, fromAhead, 77, &animation));
    EXPECT_EQ(animation, 77) << "no entries: the default animation";

    int picked[2] = {0, 0};
    // Two entries fit the front equally well and one is drawn at random. The fixed seed makes the
    // 64 draws repeatable, and each entry should come up about 32 times, so more than 16 leaves
    // wide room.
    g_GameRandom.Seed(7);
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(guard->Choose(defender, facing, fromAhead, 77, &animation));
        ASSERT_TRUE(animation == guard->animation[0] || animation == guard->animation[1]);
        ++picked[animation == guard->animation[0] ? 0 : 1];
    }
    EXPECT_GT(picked[0], 16);
    EXPECT_GT(picked[1], 16);
    // The vector is the attack's travel, so its source lies the opposite way: (-0.3, 0, 1) is
    // about 17 degrees off the front. In the next check the source (1, 0, 0.2) is about 79 degrees
    // off, beyond the 60 allowed.
    ASSERT_TRUE(guard->Choose(defender, facing, Vector3(0.3f, 0, -1), 77, &animation)) << "within 60 degrees";
    EXPECT_FALSE(guard->Choose(defender, facing, Vector3(-1, 0, -0.2f), 77, &animation)) << "from the right side";
    // The range is measured from the defender's matrix, the sector from the facing vector. The
    // attack comes from straight ahead of the body, so it passes the range, while for a facing to
    // the right it lands in the left sector.
    ASSERT_TRUE(guard->Choose(defender, Vector3(1, 0, 0), Vector3(0, 0, -1), 77, &animation))
        << "facing right, hit on the left side";
    EXPECT_EQ(animation, guard->animation[2]);
}

TEST_F(ComboTest, CountsClampAndPoolsRunOut) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_many")});
        w.Scope([&] {
            // A state holds at most 15 attacks and 63 transitions. What goes beyond that is
            // dropped and takes no room in the pools, as the use counts below show.
            for (int i = 0; i < 17; ++i) w.P("Attack");
            for (int i = 0; i < 66; ++i) w.P("Transition", {V("tst_many")});
            w.P("Transition");   // no target: no transition
        });
        w.P("State", {V("tst_many")});   // the same state again: its runs grow where they are
        w.Scope([&] { w.P("Attack"); });
        // A state without a name is not created, and its scope is not read into the state before
        // it, so the attack inside adds nothing.
        w.P("State");
        w.Scope([&] { w.P("Attack"); });
        w.P(HashName("tst_stray"), {V(1.0f)});
        // The scope is opened by hand because it follows a property that takes none. The reader
        // must skip it whole, so tst_hidden must not become a state.
        w.w.Begin("SCOP");   // a scope no property takes
        w.P("State", {V("tst_hidden")});
        w.w.End();
    });
    EXPECT_EQ(c.StateCount(), 2);
    const Combo::State& many = StateOf(c, "tst_many");
    EXPECT_EQ(many.AttackCount(), 15);
    EXPECT_EQ(many.TransitionCount(), 63);
    EXPECT_EQ(c.FindState(HashName("tst_hidden")), -1);
    const ComboPoolUse use = GetComboPoolUse();
    EXPECT_EQ(use.attacks, 15);
    EXPECT_EQ(use.transitions, 63);

    // More combos than the pool holds; the first of a name holds.
    std::vector<std::pair<const char*, std::function<void(const CombWriter&)>>> combos;
    // The vector keeps bare pointers, so the names need storage that stays in place until
    // ReadCombos has run.
    static char names[40][24];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(names[i], sizeof names[i], "tst_c%d", i);
        combos.emplace_back(names[i], [i](const CombWriter& w) {
            w.P("State", {V(i == 0 ? "tst_first" : "tst_other")});
            w.Scope([] {});
        });
    }
    combos.emplace_back("tst_c0", [](const CombWriter& w) {
        w.P("State", {V("tst_second")});
        w.Scope([] {});
    });
    combos.emplace_back(nullptr, [](const CombWriter&) {});
    EXPECT_TRUE(ReadCombos(combos));
    // tst_combo from the first read still takes one of the 32 places, which leaves 31 for tst_c0
    // to tst_c30. tst_c31 is the first to be refused.
    EXPECT_EQ(GetComboCount(), 32);
    ASSERT_NE(FindCombo(HashName("tst_c0")), nullptr);
    EXPECT_GE(FindCombo(HashName("tst_c0"))->FindState(HashName("tst_first")), 0);
    EXPECT_NE(FindCombo(HashName("tst_c30")), nullptr);
    EXPECT_EQ(FindCombo(HashName("tst_c31")), nullptr);
    // Each combo held has two states, the initial one and its own: tst_combo has tst_many, and
    // each of the others has the single state written for it.
    EXPECT_EQ(GetComboPoolUse().states, 2 * 32) << "no states for a combo the pool refused";

    // The level's heaps go: so do the combos.
    SetupLevelHeaps(false);   // once laid out, the next layout discards them
    SetupLevelHeaps(false);
    EXPECT_EQ(GetComboCount(), 0);
    EXPECT_EQ(FindCombo(HashName("tst_c0")), nullptr);
    EXPECT_EQ(GetComboPoolUse().states, 0);
}

// A clip of the soldier skeleton turning its back (and so the hand) about the up axis by `turns` full
// turns over its frames, its root in place.
AnimationChunkWriter::Animation SwingClip(const char* name, uint16_t frames, float turns) {
    AnimationChunkWriter::Animation a = SoldierClip(name, frames);
    // Replaces the rotations of the back joint alone; the other channels keep those of
    // SoldierClip.
    for (AnimationChunkWriter::Channel& c : a.channels) {
        if (c.joint != kBack) continue;
        c.rotations.clear();
        for (int f = 0; f < frames; ++f) {
            // The last frame completes the turns, hence frames - 1, so the clip needs at least two
            // frames. With 31 frames and 5 turns each frame adds 60 degrees, less than the half
            // turn at which the direction between two keys would become ambiguous.
            const float angle = 6.2831853f * turns * f / (frames - 1);
            // A quaternion takes half the angle; with the sine in y, the turn is about the up
            // axis.
            c.rotations.push_back(Quaternion(0, std::sin(angle / 2), 0, std::cos(angle / 2)));
        }
    }
    return a;
}

// A melee weapon class of the tests: damage point 0 on the hand (a blade along +z), 1 on a bone the
// skeleton lacks.
class TestBlade : public ComboWeaponFace {
public:
    explicit TestBlade(int32_t bank) : bank_(bank) {}
    int32_t GetOwnerAnimationBank() const override { return bank_; }
    bool GetDamagePoint(int32_t index, uint32_t* bone, Vector3* base, Vector3* vector, float* size1,
                        float* size2) const override {
        // Refuses an index above 1 before writing to any of the outputs, so the caller's values
        // stay as they were.
        if (index > 1) return false;
        *bone = index == 0 ? kHand : HashNameCrc("tst_missing");
        *base = Vector3(0, 0, 0);
        *vector = Vector3(0, 0, 1);
        *size1 = 0.8f;
        *size2 = 0.1f;
        return true;
    }

private:
    // The bank that ResolveCombo asks the weapon for; 99 in the last check of the resolving test
    // names none that exists.
    int32_t bank_;
};

TEST_F(ComboTest, ResolvingTakesTheBanksAnimationsAndSamplesTheSwing) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_lunge")});
        w.Scope([&] {
            w.P(kAnimation, {V("tst_lunge")});
            w.P(kMovement);
            w.Scope([&] { w.P(kForwardSpeed, {V(1.5f), Word(kFromAnimationEnd)}); });
            w.P("Attack");
            w.Scope([&] {
                // Both times 0 stand for the whole animation, not for an empty window.
                w.P(kAttackWindow, {V(0.0f), V(0.0f)});   // the whole animation
                w.P(kLength, {V(-1.0f)});                 // the damage point's length
                w.P(kDamage, {V(120.0f)});
            });
            w.P("Attack");
            w.Scope([&] { w.P(kDamagePoint, {V(1.0f)}); });   // its bone is missing: no samples
        });
        w.P("State", {V("tst_long")});
        w.Scope([&] {
            w.P(kAnimation, {V("tst_long")});
            w.P("Attack");
            w.Scope([&] { w.P(kAttackWindow, {V(0.0f), V(0.0f)}); });
        });
        w.P("State", {V("tst_fixed")});
        w.Scope([&] { w.P(kDuration, {V(0.4f)}); });
    });
    // The combo's name links the weapon bank to the combo read above, and the bank number from
    // here goes into AddSoldierAnimationBank, so the two calls cannot change places.
    const int32_t weaponBank = RegisterComboWeaponBank("tst_saber", "melee", "tst_combo");
    ASSERT_GE(weaponBank, 0);
    const int32_t bank = AddSoldierAnimationBank(0, weaponBank);
    ASSERT_GE(bank, 0);
    // The lunge runs its root forward at 2 m/s over 31 frames; the long swing walks 301 frames at 4 m/s.
    ASSERT_TRUE(LoadSoldierClips("human_saber", {SoldierClip("human_saber_tst_lunge_full", 31, 2.0f),
                                                 SoldierClip("human_saber_tst_long_full", 301, 4.0f)}));
    ASSERT_TRUE(BuildSoldierTables({SoldierClip("human_rifle_stand_idle_emote", 31)}));

    const TestBlade blade(bank);
    const Combo* r = ResolveCombo(c, blade);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ResolveCombo(c, blade), r) << "resolved once a bank";
    // The copy is registered under the combo's name joined with the bank's, which is how a second
    // call can find it again. Its data member points back to the combo it was made from, and that
    // one keeps bank -1.
    EXPECT_EQ(FindCombo(HashName("tst_combo_human_saber")), r);
    EXPECT_EQ(r->data, &c);
    EXPECT_EQ(r->bank, bank);
    EXPECT_EQ(c.bank, -1);

    const Combo::State& lunge = StateOf(*r, "tst_lunge");
    EXPECT_FLOAT_EQ(lunge.Duration(), 1.0f) << "(31 - 1) / 30";
    EXPECT_NEAR(lunge.ForwardSpeed(), 3.0f, 0.03f) << "1.5 times the root speed of 2";
    EXPECT_FLOAT_EQ(lunge.SideSpeed(), 0.0f) << "1.0 times a root speed of 0";
    EXPECT_FALSE(lunge.ForwardSpeedMarked() || lunge.SideSpeedMarked());
    // Resolving must not write into the source: another bank with other root speeds has to start
    // from the marks and not from numbers already multiplied.
    EXPECT_TRUE(StateOf(c, "tst_lunge").ForwardSpeedMarked()) << "the read combo keeps its marks";
    EXPECT_FLOAT_EQ(StateOf(c, "tst_lunge").Duration(), -1.0f);
    EXPECT_FLOAT_EQ(StateOf(*r, "tst_fixed").Duration(), 0.4f);

    ASSERT_EQ(lunge.AttackCount(), 2);
    const Combo::Attack& swing = *lunge.GetAttack(0);
    EXPECT_EQ(swing.DamageSetting(), 120u);
    // 30 steps of 1/30 s fill the second, and both ends get a sample, which makes 31.
    ASSERT_EQ(swing.SampleCount(), 31) << "steps of 1/30 s over 1 s";
    EXPECT_FLOAT_EQ(swing.GetSample(0)->time, 0.0f);
    EXPECT_NEAR(swing.GetSample(30)->time, 1.0f, 1e-5f);
    // In model space: the hand at (-0.3, 1.15, 0.2) of the bind pose, wherever the root walks.
    for (int32_t i : {0, 30}) {
        EXPECT_NEAR(swing.GetSample(i)->point.x, -0.3f, 1e-4f);
        EXPECT_NEAR(swing.GetSample(i)->point.y, 1.15f, 1e-4f);
        EXPECT_NEAR(swing.GetSample(i)->point.z, 0.2f, 1e-4f);
        EXPECT_NEAR(swing.GetSample(i)->vector.z, 1.0f, 1e-4f);
    }
    // The attack itself stays in the copy; a bone that the skeleton lacks costs it just its
    // samples.
    EXPECT_EQ(lunge.GetAttack(1)->SampleCount(), 0);
    EXPECT_EQ(StateOf(c, "tst_lunge").GetAttack(0)->SampleCount(), 0) << "samples belong to the copy";

    const Combo::Attack& longSwing = *StateOf(*r, "tst_long").GetAttack(0);
    // The clip lasts (301 - 1) / 30 = 10 s and would need 301 samples at steps of 1/30 s, more
    // than an attack can hold.
    EXPECT_EQ(longSwing.SampleCount(), 255) << "at most 255 samples";
    EXPECT_FLOAT_EQ(StateOf(*r, "tst_long").Duration(), 10.0f);

    // Another bank of the same skeleton is another copy; a bank that does not exist resolves nothing.
    EXPECT_EQ(ResolveCombo(c, TestBlade(99)), nullptr);
    UnloadSoldierAnimations();
}

TEST_F(ComboTest, AFastSwingShrinksItsSteps) {
    const Combo& c = Read([](const CombWriter& w) {
        w.P("State", {V("tst_dash")});
        w.Scope([&] {
            w.P(kAnimation, {V("tst_dash")});
            w.P("Attack");
            // The window is 0.3 s long, so plain steps of 1/30 s would give 9 steps and 10
            // samples.
            w.Scope([&] { w.P(kAttackWindow, {V(0.2f), V(0.5f)}); });
        });
    });
    const int32_t bank = AddSoldierAnimationBank(0, RegisterComboWeaponBank("tst_saber", "melee", "tst_combo"));
    // Five turns a second: the blade's tip, 1 m from the back's axis, moves about 1 m a frame.
    ASSERT_TRUE(LoadSoldierClips("human_saber", {SwingClip("human_saber_tst_dash_full", 31, 5.0f)}));
    ASSERT_TRUE(BuildSoldierTables({}));
    const Combo* r = ResolveCombo(c, TestBlade(bank));
    ASSERT_NE(r, nullptr);
    // State 0 is the initial state, so tst_dash is number 1.
    const Combo::Attack& a = *r->GetState(1)->GetAttack(0);
    ASSERT_GT(a.SampleCount(), 20) << "more than 1/30 s steps give";
    EXPECT_FLOAT_EQ(a.GetSample(0)->time, 0.2f);
    EXPECT_NEAR(a.GetSample(a.SampleCount() - 1)->time, 0.5f, 1e-5f);
    // The tip lies 0.8 along the blade from its base, the length that TestBlade reports for this
    // damage point.
    auto tip = [](const Combo::DamageSample& x) {
        return Vector3(x.point.x + 0.8f * x.vector.x, x.point.y + 0.8f * x.vector.y, x.point.z + 0.8f * x.vector.z);
    };
    for (int32_t i = 1; i < a.SampleCount(); ++i) {
        const Combo::DamageSample& p = *a.GetSample(i - 1);
        const Combo::DamageSample& q = *a.GetSample(i);
        const Vector3 tp = tip(p), tq = tip(q);
        // The squared distance between two neighbouring tips. The limit of 0.25 below therefore
        // means half a metre a step.
        const float moved = (tq.x - tp.x) * (tq.x - tp.x) + (tq.y - tp.y) * (tq.y - tp.y) + (tq.z - tp.z) * (tq.z - tp.z);
        EXPECT_LE(moved, 0.25f) << "sample " << i;
        EXPECT_LT(q.time - p.time, 1.0f / 30.0f) << "sample " << i;
        // The steps also have a lower bound of 1/300 s; the small allowance covers the rounding of
        // the stored times.
        EXPECT_GE(q.time - p.time, 1.0f / 300.0f - 1e-6f);
    }
    UnloadSoldierAnimations();
}

TEST_F(ComboTest, TheStartButtonComesFromTheInitialStatesWayIntoTheFirstAttack) {
    ASSERT_TRUE(ReadCombos({{"tst_combo", [](const CombWriter& w) {
                                 // The text hashes to the initial state's name, so the record adds
                                 // to state 0 instead of creating a new one. That leaves three
                                 // states in all: initial, guard and swing.
                                 w.P("State", {V(Word(Combo::kInitialState).text)});
                                 w.Scope([&] {
                                     // This way leads to a state without an attack, so it must not
                                     // supply the button. The next transition reaches tst_swing,
                                     // which has one.
                                     w.P("Transition", {V("tst_guard")});
                                     w.P("Transition", {V("tst_swing")});
                                     w.Scope([&] {
                                         // The first condition tests energy and names no button,
                                         // so the search has to go on to the second, whose
                                         // "sprint" is button 4.
                                         w.P(kIf);
                                         w.Scope([&] { w.P(kEnergy, {V(">"), V(1.0f)}); });
                                         w.P(kOr);
                                         w.Scope([&] { w.P(kButtonEvent, {V("down"), V("sprint")}); });
                                     });
                                 });
                                 w.P("State", {V("tst_guard")});
                                 w.Scope([] {});
                                 w.P("State", {V("tst_swing")});
                                 w.Scope([&] { w.P("Attack"); });
                             }},
                            {"tst_idle", [](const CombWriter&) {}}}));
    // Start buttons are worked out in a pass of their own after the level is read, as it needs the
    // transitions with their targets resolved and the attacks of the states they lead to.
    ComputeComboStartButtons();
    EXPECT_EQ(FindCombo(HashName("tst_combo"))->GetStartButton(), 4);
    EXPECT_EQ(FindCombo(HashName("tst_combo"))->StateCount(), 3) << "the initial state found by its name";
    // With no transition out of the initial state there is no button to find, and the answer is 0.
    EXPECT_EQ(FindCombo(HashName("tst_idle"))->GetStartButton(), 0);
    EXPECT_EQ(FindCombo(HashName("tst_idle"))->StateCount(), 1);
}

}  // namespace
