// The soldier animation registries and slot names: base entries after the
// reset, parent rules, capacities, the depth-first walks, combo sets and the
// part names with their table.
#include <gtest/gtest.h>

#include <string>

#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/NameHash.h"

namespace {

// Exercises registries that the whole process shares: banks, combo sets and the slot name table.
// The exact indices expected here, such as 5 for the first added weapon bank, hold only because
// SetUp first drops whatever an earlier test registered. TearDown also frees the parameter records
// and the name table that a test may have built.
class SoldierAnimationBanksTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSoldierAnimationBanks(); }
    void TearDown() override {
        FreeSoldierAnimationParams();
        DestroySoldierAnimationNameTable();
        ResetSoldierAnimationBanks();
    }
};

TEST_F(SoldierAnimationBanksTest, TheResetLeavesTheBaseEntries) {
    RegisterSkeletonBank("tst_beast", nullptr);
    AddSoldierAnimationBank(1, 2);
    RegisterWeaponBank("tst_smg", "rifle", nullptr);
    ResetSoldierAnimationBanks();
    EXPECT_EQ(GetSkeletonBankCount(), 1);
    EXPECT_STREQ(GetSkeletonBank(0)->name, "human");
    EXPECT_EQ(GetLowResSkeletonBank(0), 0);
    EXPECT_STREQ(GetLowResSkeletonRecord(0)->name, "humanlz");
    EXPECT_EQ(GetWeaponBankCount(), 5);
    EXPECT_EQ(FindSoldierAnimationBank(0, 2), 2);
    EXPECT_EQ(FindSoldierAnimationBank(0, 5), -1);
    EXPECT_EQ(FindSoldierAnimationBank(1, 2), -1);
    EXPECT_EQ(GetAnimationBankNameCount(), 0);
    EXPECT_EQ(GetComboAnimationNameCount(), 0);
}

TEST_F(SoldierAnimationBanksTest, WeaponBanksDropTheirPrefixAndTakeTheParentsAlert) {
    EXPECT_EQ(RegisterWeaponBank("x_rifle", "tool", nullptr), 0) << "the base bank, whatever the parent";
    EXPECT_EQ(RegisterWeaponBank("tst_smg", nullptr, nullptr), -1) << "no parent, no default";
    EXPECT_EQ(RegisterWeaponBank("tst_smg", "tst_absent", nullptr), -1);
    // Loud is neither of the alert words, so the flag comes from the parent. A parent may be given
    // with a prefix, as here, or without one.
    const int32_t other = RegisterWeaponBank("tst_blaster", "human_pistol", "Loud");
    const int32_t quiet = RegisterWeaponBank("tst_knife", "pistol", "NoAlert");
    const int32_t loud = RegisterWeaponBank("tst_spear", "tool", "ALERT");
    ASSERT_GE(other, 5);
    EXPECT_STREQ(GetWeaponBank(other)->name, "blaster");
    EXPECT_EQ(GetWeaponBank(other)->parent, 3);
    EXPECT_EQ(GetWeaponBank(other)->alert, 1) << "pistol's";
    EXPECT_EQ(GetWeaponBank(quiet)->alert, 0);
    EXPECT_EQ(GetWeaponBank(loud)->alert, 1);
    EXPECT_EQ(GetBaseAnimationBank(other), 3);
    const int32_t root = RegisterWeaponBank("tst_own", "root", nullptr);
    EXPECT_EQ(GetWeaponBank(root)->parent, root);
    EXPECT_EQ(GetBaseAnimationBank(root), root);
    // The variable melee holds the index of the new club bank, not the base bank at 4. bigclub
    // climbs two steps, to club and then to 4.
    const int32_t melee = RegisterWeaponBank("tst_club", "melee", nullptr);
    const int32_t grand = RegisterWeaponBank("tst_bigclub", "club", nullptr);
    EXPECT_EQ(GetBaseAnimationBank(grand), 4);
    EXPECT_EQ(GetWeaponBank(grand)->parent, melee);
    EXPECT_EQ(RegisterWeaponBank("tst_blaster", "rifle", "alert"), other) << "found again, parent ignored";
}

TEST_F(SoldierAnimationBanksTest, ComboBanksNeedAMeleeBase) {
    // The parent chain of a combo bank must end at melee, index 4; rifle ends at 0 and is refused.
    EXPECT_EQ(RegisterComboWeaponBank("tst_saber", "rifle", "tst_combo"), -1);
    const int32_t saber = RegisterComboWeaponBank("tst_saber", "melee", "tst_combo");
    ASSERT_GE(saber, 5);
    EXPECT_EQ(GetWeaponBank(saber)->comboSet, 0);
    EXPECT_EQ(GetWeaponBank(saber)->alert, 0);
    // A known name and set are found before the parent's base is judged, so rifle is accepted
    // here. A null parent is refused even for a known bank, as the last check shows.
    EXPECT_EQ(RegisterComboWeaponBank("other_saber", "rifle", "tst_combo"), saber) << "same name and set";
    EXPECT_EQ(FindWeaponBank("saber"), -1) << "not an ordinary bank";
    EXPECT_EQ(FindWeaponBankAnyByHash(HashName("saber")), saber);
    // saber can be a parent although FindWeaponBank skips combo banks. The new bank climbs through
    // it to melee, 4.
    const int32_t second = RegisterComboWeaponBank("tst_saber", "saber", "tst_combo2");
    EXPECT_NE(second, saber) << "another set: another bank";
    EXPECT_EQ(GetBaseAnimationBank(second), 4);
    EXPECT_EQ(RegisterComboWeaponBank("tst_saber", nullptr, "tst_combo"), -1);
}

TEST_F(SoldierAnimationBanksTest, RegistriesRefuseWhenFull) {
    for (int i = 1; i < 16; ++i) ASSERT_EQ(RegisterSkeletonBank(("tst_s" + std::to_string(i)).c_str(), nullptr), i);
    EXPECT_EQ(RegisterSkeletonBank("tst_s16", nullptr), -1) << "the 17th skeleton";
    for (int i = 5; i < 20; ++i)
        ASSERT_EQ(RegisterWeaponBank(("tst_w" + std::to_string(i)).c_str(), "rifle", nullptr), i);
    EXPECT_EQ(RegisterWeaponBank("tst_w20", "rifle", nullptr), -1) << "the 21st weapon bank";
    // Five base pairs and 25 more make 30. The weapon index runs to 29 although only 20 weapon
    // banks exist, so a pair does not need a registered bank.
    for (int i = 5; i < 30; ++i) ASSERT_EQ(AddSoldierAnimationBank(1, i), i);
    EXPECT_EQ(AddSoldierAnimationBank(2, 0), -1) << "the 31st pair";
    // Known entries are searched for before the capacity matters, here and for the names below, so
    // a full registry still answers for them.
    EXPECT_EQ(AddSoldierAnimationBank(1, 7), 7) << "a known pair is still found";
    for (int i = 0; i < 10; ++i) ASSERT_EQ(RegisterAnimationBankName(("tst_n" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(RegisterAnimationBankName("tst_n10"), -1) << "the 11th extra name";
    EXPECT_EQ(RegisterAnimationBankName("tst_n3"), 3);
}

TEST_F(SoldierAnimationBanksTest, SkeletonParentsAndTheDepthFirstWalk) {
    // A refused bank uses up no index: the next four get 1 to 4, and the long name at the end gets
    // 5.
    EXPECT_EQ(RegisterSkeletonBank("tst_a", "tst_absent"), -1);
    const int32_t a = RegisterSkeletonBank("tst_a", nullptr);   // under "human"
    const int32_t b = RegisterSkeletonBank("tst_b", "tst_b");   // its own root
    const int32_t c = RegisterSkeletonBank("tst_c", "tst_a");
    const int32_t d = RegisterSkeletonBank("tst_d", "human");
    EXPECT_EQ(GetSkeletonBank(a)->parent, 0);
    EXPECT_EQ(GetSkeletonBank(b)->parent, b);
    std::vector<int32_t> walk;
    // The size limit ends the loop if the links ever form a cycle. The expected order is 0, 1, 3,
    // 4, 2: c follows its parent a before a's sibling d, and the separate root b comes last
    // although it was registered before both.
    for (int32_t i = FirstSkeletonBank(); i >= 0 && walk.size() < 10; i = NextSkeletonBank(i)) walk.push_back(i);
    EXPECT_EQ(walk, (std::vector<int32_t>{0, a, c, d, b}));
    walk.clear();
    for (int32_t i = FirstWeaponBank(); i >= 0 && walk.size() < 10; i = NextWeaponBank(i)) walk.push_back(i);
    EXPECT_EQ(walk, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SetLowResSkeletonBank(a, "tst_alz", nullptr), 1);
    EXPECT_EQ(GetLowResSkeletonRecord(1)->parent, 0) << "humanlz by default";
    EXPECT_EQ(GetLowResSkeletonBank(a), 1);
    EXPECT_EQ(SetLowResSkeletonBank(99, "tst_alz", nullptr), -1);
    EXPECT_EQ(RegisterSkeletonBank("tst_a_name_longer_than_thirty_one_characters", nullptr), 5);
    // Cut to 31 characters; unlike weapon banks, skeletons keep their prefix.
    EXPECT_STREQ(GetSkeletonBank(5)->name, "tst_a_name_longer_than_thirty_o");
}

TEST_F(SoldierAnimationBanksTest, ComboSetsGrowOnlyAtTheEnd) {
    // Each set is one unbroken run in a shared list of name indices, so only the set whose run is
    // last can take a new entry.
    const int32_t one = FindOrAddComboSet(HashName("tst_one"));
    EXPECT_EQ(AddComboAnimationName(one, "stand_attack1a"), 0);
    EXPECT_EQ(AddComboAnimationName(one, "stand_attack1b"), 1);
    EXPECT_EQ(AddComboAnimationName(one, "stand_attack1a"), 0);
    const int32_t two = FindOrAddComboSet(HashName("tst_two"));
    // The result is the index of the name, not its place in the set: the name is 1 overall but
    // stands at place 0 in set two.
    EXPECT_EQ(AddComboAnimationName(two, "stand_attack1b"), 1) << "a known name joins the set";
    EXPECT_EQ(AddComboAnimationName(one, "stand_attack2"), -1) << "set one's run is no longer last";
    EXPECT_EQ(ComboIndexPosition(two, 1), 0);
    EXPECT_EQ(ComboIndexPosition(two, 0), 1) << "absent: the count";
    // Adding by index returns the place in the set instead, so name 0 lands at place 1. Set one
    // can still answer for index 1 below, since nothing has to grow.
    EXPECT_EQ(AddComboAnimationIndex(two, 0), 1);
    EXPECT_EQ(GetComboSetEntry(two, 1), 0);
    EXPECT_EQ(AddComboAnimationIndex(one, 1), 1) << "already listed";
    EXPECT_EQ(FindOrAddComboSet(HashName("tst_one")), one);
}

TEST_F(SoldierAnimationBanksTest, SlotNames) {
    const int32_t set = FindOrAddComboSet(HashName("tst_set"));
    AddComboAnimationName(set, "stand_attack1a");
    struct Case {
        int slot, part;
        const char* name;
    } cases[] = {
        {99, 0, "crouchalert_walkright_upper"},   // 38 + 4 x 13 + 9
        {92, 2, "crouchalert_idle_takeknee"},
        {53, 1, "crouch_idle_takeknee_lower"},
        {40, 2, "stand_idle_lookaround"},
        {118, 2, "stand_shoot_secondary"},
        {44, 1, "stand_runforward_lower"},
        {1, 2, "jump"},
        {37, 0, "stand_hitright_upper"},
        {134, 0, "stand_attack1a_upper"},
        {135, 1, "[INVALID_COMBO_ANIMATION]_lower"},
        {200, 0, "[INVALID]"},
        {164, 2, "[INVALID]"},
    };
    // Part 0 appends _upper, 1 appends _lower and 2 nothing. A combo slot without a name, such as
    // 135, still gets its suffix, while slots from 164 up give [INVALID] alone.
    for (const Case& c : cases) EXPECT_EQ(SoldierAnimationName(c.slot, c.part), c.name) << c.slot;
    EXPECT_EQ(SlotPosture(99), 4);
    EXPECT_EQ(SlotNumber(99), 9);
    // By 38 + 13 x posture + number, 118 would be posture 6. It lies past that grid, where the
    // postures count from 0 again.
    EXPECT_EQ(SlotPosture(118), 0);
    EXPECT_EQ(SlotNumber(118), 2);
    EXPECT_EQ(SlotNumber(136), 2);
    EXPECT_EQ(SlotNumber(164), 0);
    EXPECT_EQ(ComboSlotToIndex(136), 2);
    EXPECT_EQ(ComboSlotToIndex(133), -1);
}

TEST_F(SoldierAnimationBanksTest, TheNameTableFindsPartsAndCombos) {
    EXPECT_EQ(FindSoldierAnimationPart(HashName("stand_runforward_lower")), nullptr) << "no table";
    BuildDefaultSoldierAnimationParams(false);
    // 134 fixed slots with two parts each; combo slots follow from 134 on.
    EXPECT_EQ(GetSoldierAnimationNameCount(), 268);
    const SoldierAnimationParams* p = FindSoldierAnimationPart(HashName("stand_runforward_lower"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->slot, 44);
    EXPECT_EQ(p->part, 1);
    EXPECT_EQ(FindSoldierAnimationPart(HashName("stand_runforward")), nullptr) << "a part needs its suffix";
    const int32_t set = FindOrAddComboSet(HashName("tst_set"));
    AddComboAnimationName(set, "stand_attack1a");
    // Registering a combo name does not enter it in an existing table. AddComboNamesToNameTable
    // adds both parts, hence 270. Records are numbered slot x 2 + part, so this one is 268.
    EXPECT_EQ(FindSoldierAnimationPart(HashName("stand_attack1a_upper")), nullptr);
    AddComboNamesToNameTable();
    EXPECT_EQ(GetSoldierAnimationNameCount(), 270);
    EXPECT_EQ(FindSoldierAnimationPart(HashName("stand_attack1a_upper")), GetSoldierAnimationParams(134 * 2));
    AddComboAnimationName(set, "stand_attack1b");
    // Asking for a combo part enters its name on demand, so the next lookup succeeds without
    // another AddComboNamesToNameTable. Combo index 1 is slot 135, which makes its lower part
    // record 271.
    EXPECT_EQ(ComboAnimationPart(1, 1), GetSoldierAnimationParams(135 * 2 + 1));
    EXPECT_EQ(FindSoldierAnimationPartNumber(HashName("stand_attack1b_lower")), 135 * 2 + 1) << "entered";
    EXPECT_EQ(ComboAnimationPart(-1, 0), nullptr);
    DestroySoldierAnimationNameTable();
    EXPECT_EQ(FindSoldierAnimationPart(HashName("stand_runforward_lower")), nullptr);
    // The combo name is still registered, but without the table no part is handed out.
    EXPECT_EQ(ComboAnimationPart(0, 0), nullptr);
}

}  // namespace
