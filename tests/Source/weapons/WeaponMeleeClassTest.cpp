// Melee weapon classes from "wpnc" chunks through the level reader: colour
// texts, blades without a model and their context, the blade count, bounded
// words and finite numbers, the named combo (loaded or not) and cloning.
#include <gtest/gtest.h>

#include <string>

#include "WeaponTestFixture.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeedFiles.h"
#include "support/TestRedModels.h"

namespace {

using namespace weapon_test;
using M = WeaponMeleeClass;

// Each test starts with one registered class named "melee" and no combos. Read() feeds property
// lines through the same "wpnc" chunk path a level uses, so the tests check key parsing and the
// order of lines as well as the resulting fields.
class MeleeClassTest : public WeaponClassTest {
protected:
    // The base SetUp comes first. The "melee" class is created last because Read() names it as the
    // base of what it reads. Its pointer is not kept, since later steps refer to it by name.
    void SetUp() override {
        WeaponClassTest::SetUp();
        ClearCombos();
        new WeaponMeleeClass(HashName("melee"));
    }
    // Users go before what they use: weapon classes hold combo pointers in classCombo and
    // builtCombo, and combos refer to animation sets, so the banks are reset last.
    void TearDown() override {
        WeaponClassTest::TearDown();
        ClearCombos();
        ResetSoldierAnimationBanks();   // the combos' animation sets
    }
    // Returns null when the class is not found or is of another kind, so callers assert on the
    // result before using it. The kind check comes before the static_cast, which does no checking
    // itself. EXPECT is used because ASSERT cannot return from a function that has a result.
    M* Read(const char* name, Props props) {
        EXPECT_TRUE(ReadClass("wpnc", "melee", name, props));
        WeaponClass* c = FindWeaponClass(HashName(name));
        return c != nullptr && c->IsKindOf(M::kTypeId) ? static_cast<M*>(c) : nullptr;
    }
};

// Texts are written red, green, blue, alpha, but the bytes are stored blue first: "10 20 30 40"
// gives 30, 20, 10, 40. Decimal parts are clamped, so 300 becomes 255 and -5 becomes 0. Three
// numbers or six hex digits leave alpha at 255, while two numbers or unreadable text give four
// zeros.
TEST_F(MeleeClassTest, ColourTextsGiveBlueGreenRedAlpha) {
    struct Case {
        const char* text;
        uint8_t b, g, r, a;
    } cases[] = {
        {"255 0 0", 0, 0, 255, 255},      {"ff000080", 0, 0, 255, 128}, {"1 2", 0, 0, 0, 0},
        {"10 20 30 40", 30, 20, 10, 40},  {"300 -5 7 -1", 7, 0, 255, 0}, {"1 2 3 999", 3, 2, 1, 255},
        {"", 0, 0, 0, 0},                 {"zz", 0, 0, 0, 0},            {"00ff00", 0, 255, 0, 255},
    };
    for (const Case& c : cases) {
        // The nines show that the parser writes all four bytes even when it rejects the text: for
        // "zz" the expected result is zeros, not leftover nines.
        uint8_t out[4] = {9, 9, 9, 9};
        M::ParseColour(c.text, out);
        EXPECT_EQ(out[0], c.b) << c.text;
        EXPECT_EQ(out[1], c.g) << c.text;
        EXPECT_EQ(out[2], c.r) << c.text;
        EXPECT_EQ(out[3], c.a) << c.text;
    }
    // The colour line follows the blade line because blade keys act on the blade named most
    // recently.
    M* cls = Read("tst_blade", {{M::kPropBlade, "bone_hand 0 0 1"}, {M::kPropColour, "255 0 0"}});
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->GetBlade(0), nullptr);
    EXPECT_EQ(cls->GetBlade(0)->colour[2], 255) << "the colour line reaches the blade through the level file";
}

TEST_F(MeleeClassTest, BladesWithoutAModelTakeRunningNumbersAndTheirKeys) {
    // Order matters here: length and texture go to the first blade, width and glow texture to the
    // second. The third blade line finds both places taken and must not overwrite either of them.
    M* cls = Read("tst_twin", {
                                  {M::kPropBladeCount, "2"},
                                  {M::kPropBlade, "hp_blade 0 2 0 0.1 0.2 0.3"},
                                  {M::kPropBladeLength, "1.5"},
                                  {M::kPropTexture, "tst_blade_core"},
                                  {M::kPropBlade, "hp_blade 0 0 -1"},
                                  {M::kPropBladeWidth, "0.2"},
                                  {M::kPropGlowTexture, "tst_blade_glow"},
                                  {M::kPropBlade, "hp_blade 1 0 0"},   // a third blade in a block of two
                              });
    ASSERT_NE(cls, nullptr);
    ASSERT_EQ(cls->bladeCount, 2);
    const BladeRecord* a = cls->GetBlade(0);
    const BladeRecord* b = cls->GetBlade(1);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->model, b->model) << "one word, one model slot";
    // A blade given by a bare word has no model bone to refer to, so bone holds a running number
    // instead: 1 for the first use of "hp_blade", 2 for the second.
    EXPECT_EQ(a->bone, 1u);
    EXPECT_EQ(b->bone, 2u) << "the same word gets the next running number";
    // The line gives direction 0 2 0, which has length 2, so the stored y is 2 / 2 = 1.
    EXPECT_FLOAT_EQ(a->direction.y, 1.0f) << "normalized";
    EXPECT_FLOAT_EQ(a->base.z, 0.3f);
    EXPECT_FLOAT_EQ(a->length, 1.5f);
    // The only width line comes after the second blade, so this one keeps the default of 0.08. In
    // the same way the second blade keeps the default length of 1.0.
    EXPECT_FLOAT_EQ(a->width, 0.08f);
    EXPECT_EQ(a->texture, HashName("tst_blade_core"));
    EXPECT_EQ(a->glowTexture, BladeRecord::kDefaultGlowTexture);
    EXPECT_FLOAT_EQ(b->direction.z, -1.0f);
    EXPECT_FLOAT_EQ(b->base.x, 0.0f) << "four fields: no base";
    EXPECT_FLOAT_EQ(b->length, 1.0f);
    EXPECT_FLOAT_EQ(b->width, 0.2f);
    EXPECT_EQ(b->glowTexture, HashName("tst_blade_glow"));
    EXPECT_EQ(b->texture, 0u);
    uint32_t anchor = 0;
    Vector3 base, dir;
    // The frame reports the hash of the anchor word, not the running number in bone. Index 2 is
    // the refused third blade, so the call below returns false.
    ASSERT_TRUE(cls->GetBladeFrame(0, &anchor, &base, &dir));
    EXPECT_EQ(anchor, HashNameCrc("hp_blade"));
    EXPECT_FALSE(cls->GetBladeFrame(2, &anchor, &base, &dir));
    // One textured blade is enough: only the first has a texture, and the second one's is 0.
    EXPECT_TRUE(cls->HasTexturedBlade());
}

TEST_F(MeleeClassTest, BladesOfModelsStartAtBonesWithAParent) {
    // Rows 0 to 2 are a bone's axes and row 3 its offset from the parent. The edge bone is a
    // quarter turn about x, so its third axis is (0, 1, 0); that axis later becomes the blade's
    // direction, and the offset its base.
    Matrix4 root = Matrix4::Identity(), edge = Matrix4::Identity();
    root.Row(3) = Vector3(0, 0.1f, 0);
    edge.Row(1) = Vector3(0, 0, -1);
    edge.Row(2) = Vector3(0, 1, 0);
    edge.Row(3) = Vector3(0, 0.1f, 0.2f);
    RedModel* hilt = LoadTestRedModel("tst_hilt", Vector3(-0.1f, -0.1f, -0.1f), Vector3(0.1f, 0.1f, 0.3f),
                                      {{"bone_root", "", root}, {"hp_edge", "bone_root", edge}});
    ASSERT_NE(hilt, nullptr);
    // A line that yields no blade also leaves the following keys without a target. Length 3 is
    // lost, 1.4 goes to the fire point blade, 0.5 is lost on the root bone, and 0.3 goes to the
    // second blade. The unknown model then clears the context, so 0.7 reaches nothing and the
    // second blade keeps 0.3.
    M* cls = Read("tst_hilted", {
                                    {M::kPropBladeCount, "2"},
                                    {M::kPropModelBlade, "tst_hilt"},   // no blade bone in it: no blade
                                    {M::kPropBladeLength, "3"},
                                    {M::kPropFirePointBlade, "hp_edge"},
                                    {M::kPropBladeLength, "1.4"},
                                    {M::kPropExtraModel, "tst_hilt"},
                                    {M::kPropBladeBone, "bone_root"},   // a root: no blade
                                    {M::kPropBladeWidth, "0.5"},
                                    {M::kPropBladeBone, "hp_edge hp_left"},
                                    {M::kPropBladeWidth, "0.3"},
                                    {M::kPropExtraModel, "tst_nowhere"},
                                    {M::kPropBladeBone, "hp_edge"},   // the context was cleared
                                    {M::kPropBladeWidth, "0.7"},
                                });
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->model, hilt) << "the base reader still takes the geometry";
    const BladeRecord* a = cls->GetBlade(0);
    const BladeRecord* b = cls->GetBlade(1);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->model, 0);
    EXPECT_EQ(a->bone, HashNameCrc("hp_edge"));
    // No anchor word was given for the first model, so it sits at the hand point. The second takes
    // "hp_left" from the second word of its blade bone line.
    EXPECT_EQ(cls->anchors[0], WeaponClass::kHandPoint);
    EXPECT_FLOAT_EQ(a->length, 1.4f);
    EXPECT_NEAR(a->base.z, 0.2f, 1e-5f) << "the bone's place in its parent";
    EXPECT_NEAR(a->direction.y, 1.0f, 1e-5f) << "the bone's third axis";
    EXPECT_EQ(b->model, 1);
    EXPECT_EQ(cls->models[0], hilt);
    EXPECT_EQ(cls->anchors[1], HashNameCrc("hp_left"));
    // The same hilt given twice takes two slots, each with its own anchor, while the unknown
    // "tst_nowhere" takes none.
    EXPECT_EQ(cls->modelCount, 2);
    EXPECT_FLOAT_EQ(b->width, 0.3f);
    ClearModelTable();
}

TEST_F(MeleeClassTest, BadBladeLinesAndCountsAreBounded) {
    const std::string longWord(64, 'w');
    const std::string longLine = longWord + " 0 0 1";
    // Numbers out of range are pulled to the nearest limit: a count of 9 becomes 4 and a time of
    // -3 becomes 0.
    M* cls = Read("tst_bounded", {
                                     {M::kPropBladeLength, "2"},   // no blade yet: nothing
                                     {M::kPropBlade, longLine.c_str()},
                                     {M::kPropBladeTime, "-3"},
                                     {M::kPropBladeCount, "9"},
                                 });
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->bladeCount, 4) << "above 4 gives 4";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cls->GetBlade(i), nullptr) << "a 64-character word ignores the line";
    EXPECT_FLOAT_EQ(cls->bladeTime, 0.0f);
    EXPECT_EQ(cls->modelCount, 1);

    // Unreadable or non-finite numbers leave the default in place instead of being clamped. The
    // length stays 1.0, the width 0.08 ("1e999" is too large for a float) and the time 0.2. A zero
    // direction cannot be normalized, so it becomes 0 0 1.
    M* odd = Read("tst_odd", {
                                 {M::kPropBlade, "hp 0 0 0 nan inf 1"},   // zero direction, unreadable base
                                 {M::kPropBladeLength, "nan"},
                                 {M::kPropBladeWidth, "1e999"},
                                 {M::kPropBladeTime, "x"},
                             });
    ASSERT_NE(odd, nullptr);
    const BladeRecord* b = odd->GetBlade(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(odd->bladeCount, 1) << "the first blade makes a block of one";
    EXPECT_FLOAT_EQ(b->direction.z, 1.0f);
    EXPECT_FLOAT_EQ(b->base.x, 0.0f);
    EXPECT_FLOAT_EQ(b->length, 1.0f);
    EXPECT_FLOAT_EQ(b->width, 0.08f);
    EXPECT_FLOAT_EQ(odd->bladeTime, 0.2f);

    // The blade line makes a block of one. Count 0 is raised to 1, which equals the present count,
    // so nothing happens; count 3 differs, so the block is replaced by an empty one. A count
    // therefore has to come before its blades, and the last length line has no blade to act on.
    M* dropped = Read("tst_dropped", {
                                         {M::kPropBlade, "hp 0 0 1"},
                                         {M::kPropBladeCount, "0"},   // below 1 gives 1: the count is unchanged
                                         {M::kPropBladeCount, "3"},
                                         {M::kPropBladeLength, "2"},
                                     });
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->bladeCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dropped->GetBlade(i), nullptr) << "a changed count drops the blades";
}

TEST_F(MeleeClassTest, ImpactEffectsSoundsAndExplosion) {
    M* cls = Read("tst_fx", {
                                {M::kPropAddImpactEffect, "a"}, {M::kPropAddImpactEffect, "b"},
                                {M::kPropAddImpactEffect, "c"}, {M::kPropAddImpactEffect, "d"},
                                {M::kPropAddImpactEffect, "e"}, {M::kPropAddImpactEffect, "f"},
                                {M::kPropOnSound, "tst_blade_on defer"}, {M::kPropDeflectEffect, "tst_spark"},
                                {M::kPropExplosion, "nothing_of_that_name"},
                            });
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->impactEffectCount, 5) << "a sixth effect is ignored";
    // Index 4 still holds "e", so the sixth line was dropped and did not replace the last entry.
    EXPECT_EQ(cls->impactEffects[4], HashName("e"));
    EXPECT_EQ(cls->deflectEffect, HashName("tst_spark"));
    EXPECT_EQ(cls->explosion, nullptr);
    EXPECT_TRUE(cls->onSound.IsSet());
    // The plain impact effect key replaces the list where the add key appends to it: after "a" and
    // then "z" only "z" is left.
    M* one = Read("tst_fx1", {{M::kPropAddImpactEffect, "a"}, {M::kPropImpactEffect, "z"}});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->impactEffectCount, 1);
    EXPECT_EQ(one->impactEffects[0], HashName("z"));
}

TEST_F(MeleeClassTest, ANamedComboIsTheLoadedOneOrNoneWithOneLine) {
    ChunkWriter w;
    w.Begin("ucfb");
    // The combo chunk stands ahead of the classes in the same level, so it is already registered
    // when "tst_loaded" looks it up by the last word of its combo line.
    w.Begin("comb");
    w.StringChunk("NAME", "tst_blade_combo");
    w.End();
    ClassChunk(w, "wpnc", "melee", "tst_loaded", Props{{M::kPropCombo, "human melee tst_blade_combo"}});
    ClassChunk(w, "wpnc", "melee", "tst_missing", Props{{M::kPropCombo, "human melee tst_never_loaded"}});
    w.End();
    // Capture has to begin before the level is read, since the missing combo is reported during
    // reading. The read itself still succeeds.
    CapturedLog log;
    ASSERT_TRUE(ReadLevel(w));
    auto* loaded = static_cast<M*>(FindWeaponClass(HashName("tst_loaded")));
    auto* missing = static_cast<M*>(FindWeaponClass(HashName("tst_missing")));
    ASSERT_TRUE(loaded != nullptr && missing != nullptr);
    EXPECT_EQ(loaded->classCombo, FindCombo(HashName("tst_blade_combo")));
    // Without this check the comparison above would also pass if both pointers were null.
    EXPECT_NE(loaded->classCombo, nullptr);
    // builtCombo is set for a class that builds its own combo; one that refers to a loaded combo
    // leaves it null.
    EXPECT_EQ(loaded->builtCombo, nullptr);
    EXPECT_EQ(missing->classCombo, nullptr);
    EXPECT_EQ(missing->animationBank, -1);
    int lines = 0;
    // Counts occurrences of the name in the log. The step past each match keeps find() from
    // returning the same place forever.
    for (size_t at = 0; (at = log.All().find("tst_never_loaded", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1) << log.All();
}

TEST_F(MeleeClassTest, ADerivedClassCopiesTheBladesDeeply) {
    M* parent = Read("tst_parent", {{M::kPropBlade, "hp 0 0 1"}, {M::kPropBladeLength, "1.3"}});
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(ReadClass("wpnc", "tst_parent", "tst_kid", Props{{M::kPropBladeLength, "2"}}));
    auto* child = static_cast<M*>(FindWeaponClass(HashName("tst_kid")));
    ASSERT_NE(child, nullptr);
    // The arrays must be separate, or a blade key read for the child would change the parent's
    // blade as well.
    ASSERT_NE(child->blades, parent->blades);
    EXPECT_EQ(child->poseBank, -1);
    EXPECT_EQ(child->builtCombo, nullptr);
    EXPECT_FLOAT_EQ(parent->GetBlade(0)->length, 1.3f);
    ASSERT_NE(child->GetBlade(0), nullptr);
    EXPECT_FLOAT_EQ(child->GetBlade(0)->length, 1.3f)
        << "a new class's context has no blade until a blade line names one";
}

TEST_F(MeleeClassTest, AttackPairsBuildTheClassesOwnCombo) {
    // Attack keys act on the current pair of attack and recovery, and the build line has to come
    // first, as the ignored opening line shows. The second attack line fills pair one, the empty
    // add line opens pair two, and the later keys act from there.
    M* cls = Read("tst_sword", {
                                   {M::kPropAttack, "0.5 0.1 tst_swish defer"},   // before a bank: nothing
                                   {M::kPropBuildCombo, "human melee"},
                                   {M::kPropAttack, "0.5 0.1 tst_swish defer"},
                                   {M::kPropAttackDamage, "-5"},
                                   {M::kPropAddAttack, ""},
                                   {M::kPropAttackDamage, "9999"},
                                   {M::kPropAttackLength, "x"},
                                   {M::kPropRecoverMove, "0.25"},
                                   {M::kPropComboWindow, "0.1 0.2"},
                               });
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->builtCombo, nullptr);
    const Combo* c = cls->classCombo;
    ASSERT_EQ(c, cls->builtCombo);
    EXPECT_EQ(FindCombo(c->nameHash), c) << "registered under the bank's name";
    // One idle state plus two per pair gives 1 + 2 x 2 = 5. Attacks sit at odd indices with their
    // recovery right behind, and the transition targets below are these indices.
    ASSERT_EQ(c->StateCount(), 5);
    const char* names[] = {"IDLE", "ATTACK1", "RECOVER1", "ATTACK2", "RECOVER2"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c->GetState(i)->nameHash, HashName(names[i])) << names[i];
    EXPECT_EQ(HashName("IDLE"), Combo::kInitialState);

    const Combo::State& idle = *c->GetState(0);
    EXPECT_EQ(idle.InputLockMask(), 0x38) << "buttons 3, 4 and 5";
    EXPECT_FLOAT_EQ(idle.InputLockTime(), 0.15f);
    ASSERT_EQ(idle.TransitionCount(), 1);
    EXPECT_EQ(idle.GetTransition(0)->target, 1u);
    const Combo::Condition* start = idle.GetTransition(0)->GetCondition(0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Button(), 1);
    EXPECT_EQ(start->Event(), 1) << "short release";
    EXPECT_TRUE(start->PassesPosture(SoldierState::Crouch, 0.0f));
    EXPECT_FALSE(start->PassesPosture(SoldierState::Prone, 0.0f));
    // The start button is worked out from the idle state's transition, so it has to agree with the
    // button in the condition above.
    EXPECT_EQ(c->ComputeStartButton(), 1);

    const Combo::State& a1 = *c->GetState(1);
    // An attack with a successor has two ways out: the chain to the next attack at index 0 and its
    // own recovery at index 1. The last attack has only the recovery.
    ASSERT_EQ(a1.TransitionCount(), 2);
    EXPECT_EQ(a1.GetTransition(0)->target, 3u) << "the first attack chains into the second";
    ASSERT_NE(a1.GetTransition(0)->GetCondition(0), nullptr);
    EXPECT_EQ(a1.GetTransition(0)->GetCondition(0)->Event(), 0);
    EXPECT_FLOAT_EQ(a1.GetTransition(0)->GetCondition(0)->WindowStart(), 0.1f);
    EXPECT_TRUE(a1.GetTransition(0)->GetCondition(0)->WindowEndFromEnd());
    EXPECT_EQ(a1.GetTransition(1)->target, 2u);
    EXPECT_FLOAT_EQ(a1.Duration(), 0.5f);
    EXPECT_EQ(a1.InputLockMask(), 0x7F);
    EXPECT_EQ(a1.postureMask, 1);
    EXPECT_TRUE(a1.sound.IsSet());
    ASSERT_EQ(a1.AttackCount(), 1);
    EXPECT_EQ(a1.GetAttack(0)->WindowStartHundredths(), 10u);
    // With start 0.1 and duration 0.5 the end is 0.1 + 0.2 x 0.5 = 0.2 seconds, stored as 20
    // hundredths.
    EXPECT_EQ(a1.GetAttack(0)->WindowEndHundredths(), 20u) << "start + 0.2 x duration";
    EXPECT_EQ(a1.GetAttack(0)->DamageSetting(), 0u) << "negative damage gives 0";
    EXPECT_NE(c->GetState(2)->animation, c->GetState(3)->animation) << "the second pair swings the other way";

    const Combo::State& a2 = *c->GetState(3);
    EXPECT_EQ(a2.Duration(), -1.0f) << "no times: the animation's length";
    ASSERT_EQ(a2.AttackCount(), 1);
    // The setting stops at 4095, the largest value that fits in 12 bits, so 9999 is cut to that.
    EXPECT_EQ(a2.GetAttack(0)->DamageSetting(), 4095u);
    // The unreadable "x" leaves the default of 1.2, which counts as a multiple and not as a plain
    // length.
    EXPECT_FLOAT_EQ(a2.GetAttack(0)->Length(), 1.2f);
    EXPECT_TRUE(a2.GetAttack(0)->LengthIsMultiple());
    ASSERT_EQ(a2.TransitionCount(), 1);
    EXPECT_EQ(a2.GetTransition(0)->target, 4u);
    const Combo::State& r2 = *c->GetState(4);
    // This transition comes from the recover move key, which was read while pair two was current.
    // It opens at 0.25 and needs the stick pushed beyond 0.5. The first recovery had no such key
    // and so has no transition.
    ASSERT_EQ(r2.TransitionCount(), 1);
    EXPECT_EQ(r2.GetTransition(0)->target, 0u);
    const Combo::Condition* leave = r2.GetTransition(0)->GetCondition(0);
    ASSERT_NE(leave, nullptr);
    EXPECT_FLOAT_EQ(leave->WindowStart(), 0.25f);
    EXPECT_FALSE(leave->PassesStick(0.5f, 0.0f));
    EXPECT_TRUE(leave->PassesStick(0.6f, 0.0f));
    EXPECT_EQ(c->GetState(2)->TransitionCount(), 0) << "a recovery ends in state 0 by itself";
}

TEST_F(MeleeClassTest, AFourthPairIsRefusedAndLoadedCombosTakeNoBuiltKeys) {
    M* cls = Read("tst_four", {
                                  {M::kPropBuildCombo, "human melee"},
                                  {M::kPropAddAttack, ""},
                                  {M::kPropAddAttack, ""},
                                  {M::kPropAddAttack, ""},
                                  {M::kPropAddAttack, ""},
                                  {M::kPropBlocks, "1"},
                              });
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->classCombo, nullptr);
    // Three pairs are the limit: 1 + 2 x 3 = 7 states, and the fourth add line changes nothing.
    EXPECT_EQ(cls->classCombo->StateCount(), 7);
    EXPECT_EQ(cls->classCombo->GetState(5)->nameHash, HashName("ATTACK3"));
    // The third attack uses the first one's animation again, so the swings alternate.
    EXPECT_EQ(cls->classCombo->GetState(5)->animation, cls->classCombo->GetState(1)->animation);
    const Combo::Deflect* blocks = cls->classCombo->GetState(0)->GetDeflect();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->EntryCount(), 8);
    EXPECT_EQ(blocks->bits[2] & 0x3F, 2);

    // The copy shares its parent's combo but has a null builtCombo, which marks it as not the
    // builder. Its add line must not extend the shared combo, and the unchanged number of pool
    // states shows that none was taken.
    const ComboPoolUse before = GetComboPoolUse();
    ASSERT_TRUE(ReadClass("wpnc", "tst_four", "tst_four_copy", Props{{M::kPropAddAttack, ""}}));
    auto* copy = static_cast<M*>(FindWeaponClass(HashName("tst_four_copy")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->classCombo, cls->classCombo);
    EXPECT_EQ(copy->builtCombo, nullptr);
    const ComboPoolUse after = GetComboPoolUse();
    EXPECT_EQ(after.states, before.states) << "built-combo keys on a clone do nothing";
}

TEST_F(MeleeClassTest, TheFuzzSeedReadsEveryKey) {
    const std::string longWord(70, 'w');
    // Mixes valid lines with overlong, non-finite and negative ones. The missing named combo does
    // not keep the later build line from making one.
    const Props props = {
        {M::kPropBladeCount, "2"},       {M::kPropBlade, "hp_blade 0 1 0 0 0 0.1"},
        {M::kPropBladeLength, "1.1"},    {M::kPropBladeWidth2, "0.1"},
        {M::kPropTexture, "tst_core"},   {M::kPropGlowTexture, "tst_glow"},
        {M::kPropColour, "40ff40c0"},    {M::kPropBlade, longWord.c_str()},
        {M::kPropAddImpactEffect, "tst_spark"}, {M::kPropHitSound, "tst_hit defer"},
        {M::kPropBladeTime, "nan"},      {M::kPropCombo, "human melee tst_nowhere"},
        {M::kPropBuildCombo, "human melee"}, {M::kPropAttack, "0.6 -1 tst_swish"},
        {M::kPropAttackWindow, "-0.5"},  {M::kPropAttackLength, "-3"},
        {M::kPropAddAttack, ""},         {M::kPropRecoverDuration, "x"},
        {M::kPropRecoverMove, "0.2"},    {M::kPropComboWindow, "1e30 -1e30"},
        {M::kPropBlocks, "1"},           {M::kPropAddAttack, ""},
        {M::kPropAddAttack, ""},
    };
    // The body has the class's base, its name and then one chunk per property, in the order of
    // props. Editing a key above therefore changes the seed bytes too.
    ChunkWriter w;
    w.StringChunk("BASE", "melee");
    w.StringChunk("TYPE", "tst_fuzz_saber");
    for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
    std::vector<uint8_t> seed{0};   // the weapon class kind
    const std::vector<uint8_t> body = w.Bytes();
    seed.insert(seed.end(), body.begin(), body.end());
    CheckFuzzSeedFiles({{"weapon_classes", "seed-melee.bin", seed}});

    // Reads the same properties the usual way, which shows that the seed's content gets as far as
    // a built combo and a coloured blade.
    ASSERT_TRUE(ReadClass("wpnc", "melee", "tst_fuzz_saber", props));
    auto* c = static_cast<M*>(FindWeaponClass(HashName("tst_fuzz_saber")));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->classCombo, nullptr);
    // The attack line fills pair one and three add lines follow. The last of them would open a
    // fourth pair and is refused, which leaves 7 states.
    EXPECT_EQ(c->classCombo->StateCount(), 7);
    EXPECT_EQ(c->GetBlade(0)->colour[3], 0xC0);
    // The count made room for two blades, but the 70-character word voids the second blade line,
    // so this place stays empty.
    EXPECT_EQ(c->GetBlade(1), nullptr);
}

}  // namespace
