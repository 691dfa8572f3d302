// The shell's utility callbacks: files confined to the data folder, screen
// metrics, entity classes, the interface lighting; the 150 rows of the
// interface table in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/script/ScriptTables.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// Evaluates Lua expressions in the fixture's script state and compares the text of the answers, or
// runs a chunk and then looks at the engine objects it should have changed. Eval turns a result
// into text, so a Lua nil arrives as "nil", while Run gives a status in which 0 means success. The
// tests that change the screen size or the interface lights end by resetting them, since both are
// held outside the test object.
class ShellUtilityCallbacks : public ShellScriptTest {};

TEST_F(ShellUtilityCallbacks, FileTestsStayInsideTheDataFolder) {
    // The tests run in their build folder: a file of its own under data/_lvl_pc/.
    std::filesystem::create_directories("data/_lvl_pc/tst_dir");
    { std::FILE* f = std::fopen("data/_lvl_pc/tst_dir/tst_exists.txt", "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    { std::FILE* f = std::fopen("tst_outside.txt", "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    struct Case {
        const char* call;
        const char* answer;
    };
    // Both climbing paths end at tst_outside.txt, which exists: data/_lvl_pc/tst_dir plus three
    // steps up is the build folder. Their "0" therefore shows a refusal and not a missing file.
    // The four backslashes reach Lua as two, which its string syntax reads as one.
    const Case cases[] = {
        {"ScriptCB_IsFileExist('tst_dir/tst_exists.txt')", "1"},
        {"ScriptCB_IsFileExist('tst_dir\\\\tst_exists.txt')", "1"},
        {"ScriptCB_IsFileExist('tst_dir/tst_missing.txt')", "0"},
        {"ScriptCB_IsFileExist('../../tst_outside.txt')", "0"},
        {"ScriptCB_IsFileExist('tst_dir/../../../tst_outside.txt')", "0"},
        {"ScriptCB_IsFileExist('/etc/hostname')", "0"},
        {"ScriptCB_IsFileExist('C:tst_dir/tst_exists.txt')", "0"},
        {"ScriptCB_IsFileExist(12)", "nil"},
        {"ScriptCB_IsFileExist('a', 'b')", "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.answer) << c.call;
    // A failed EXPECT does not leave the test, so the removal is reached whatever the rows
    // answered.
    std::filesystem::remove_all("data/_lvl_pc/tst_dir");
    std::remove("tst_outside.txt");
}

TEST_F(ShellUtilityCallbacks, ScreenInfoIsTheInterfaceRootsSizeAndSafeZone) {
    RedInterface::Screen().SetScreenSize(800, 600);
    RedInterface::Screen().SetSafeZone(0.9f);
    ASSERT_EQ(Run("w, h, s = ScriptCB_GetScreenInfo() sw, sh, one = ScriptCB_GetSafeScreenInfo()"), 0);
    EXPECT_EQ(Eval("w .. ',' .. h .. ',' .. s"), "800,600,1");
    // 0.9f is not exactly 0.9, so the products may lie a hair beside 720 and 540; they are rounded
    // before the texts are compared.
    EXPECT_EQ(Eval("math.floor(sw + 0.5) .. ',' .. math.floor(sh + 0.5) .. ',' .. one"), "720,540,1");
    RedInterface::Screen().SetScreenSize(0, 0);
}

TEST_F(ShellUtilityCallbacks, EntityQueriesOfAnUnknownClassAnswerNil) {
    EXPECT_EQ(Eval("ScriptCB_GetEntityMesh('tst_noclass')"), "nil");
    EXPECT_EQ(Eval("ScriptCB_GetEntityWeaponMesh('tst_noclass')"), "nil");
    EXPECT_EQ(Eval("ScriptCB_GetEntityLabel('tst_noclass')"), "nil");
    EXPECT_EQ(Eval("ScriptCB_GetEntityMesh(3)"), "nil");
}

TEST_F(ShellUtilityCallbacks, LightingTablesChangeOnlyTheComponentsGiven) {
    ASSERT_EQ(Run("ScriptCB_SetSunlight()"), 0);
    // A reference, not a copy: the checks after later scripts read the current values through it.
    const LightSetAmbient& ambient = GetInterfaceLightSet()->ambient;
    EXPECT_FLOAT_EQ(ambient.topColour.x, 0.0f);
    EXPECT_FLOAT_EQ(GetInterfaceLight(0).Color().x, 255.0f);
    const Vector3& sun = GetInterfaceLight(0).direction_;   // (1, -1, -1), as the light keeps it
    EXPECT_GT(sun.x, 0.0f);
    // Comparing the components with each other leaves the vector's length open, so the check holds
    // for a direction of any scale.
    EXPECT_FLOAT_EQ(sun.y, -sun.x);
    EXPECT_FLOAT_EQ(sun.z, -sun.x);

    ASSERT_EQ(Run("ScriptCB_SetIFaceLighting({ambient = {top = {red = 0.5}}})"), 0);
    EXPECT_FLOAT_EQ(ambient.topColour.x, 0.5f);
    EXPECT_FLOAT_EQ(ambient.topColour.y, 0.0f);
    // Top red is 0.5 and bottom red 0, so the mean is (0.5 + 0) / 2 = 0.25.
    EXPECT_FLOAT_EQ(ambient.colour.x, 0.25f);   // the mean, recomputed
    EXPECT_FLOAT_EQ(ambient.colour.w, 1.0f);

    // Lua counts the lights from 1, so entry 2 is GetInterfaceLight(1).
    ASSERT_EQ(Run("ScriptCB_SetIFaceLighting({directional = {[2] = {color = {green = 0.75}, direction = {z = 1}}}})"), 0);
    EXPECT_FLOAT_EQ(GetInterfaceLight(1).Color().y, 0.75f);
    ASSERT_EQ(Run("t = ScriptCB_GetIFaceLighting()"), 0);
    EXPECT_EQ(Eval("t.ambient.top.red .. ',' .. t.ambient.bottom.blue"), "0.5,0");
    EXPECT_EQ(Eval("t.directional[2].color.green"), "0.75");
    EXPECT_EQ(Eval("t.directional[1].color.red"), "255");
    EXPECT_EQ(Eval("t.directional[1].color.alpha"), "nil");
    // Arguments that are not tables are accepted without an error and leave the lights as they
    // were.
    ASSERT_EQ(Run("ScriptCB_SetIFaceLighting(nil) ScriptCB_SetIFaceLighting(7)"), 0);
    EXPECT_FLOAT_EQ(ambient.topColour.x, 0.5f);
    ResetInterfaceLightSet();
}

TEST_F(ShellUtilityCallbacks, TheInterfaceTableHoldsItsRowsInOrder) {
    int rows = 0;
    const ScriptFunctionRow* table = GetScriptTable(ScriptTable::Interface, &rows);
    ASSERT_EQ(rows, 150);
    EXPECT_STREQ(table[0].name, "ScriptCB_AddIFText");
    EXPECT_STREQ(table[149].name, "ScriptCB_SetInputRepeat");
    int built = 0;
    for (int i = 0; i < rows; ++i)
        if (table[i].function != nullptr) ++built;
    EXPECT_EQ(built, 150 - 1);   // the cursor waits
}

}  // namespace
