// The element-kind callbacks as the scripts call them: text (keys, case,
// justification words, wide strings, the text box), flashy text, bitmaps
// and borders, model elements and their animators, and the font height.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/scene/Red3DModelAnimator.h"
#include "Source/hud/FlashyTextElement.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/ScriptModelHandles.h"
#include "Source/soldier/IFaceSoldierAnimator.h"
#include "base/NameHash.h"
#include "Source/shell/ShellScriptFixture.h"
#include "support/TestRedModels.h"

namespace {

// Builds one screen with text, flashy text, border and model elements through the shell's own Lua
// functions, then calls the callbacks on them. The handles stay in Lua globals for the scripts,
// while the tests reach the same elements by name in C++ and compare fields, or read values back
// through Lua. Steps within a test share the elements, so a refused call shows as an earlier value
// that stays. Calls with unsuitable arguments must still run without a Lua error.
class ElementCallbacks : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        // Each handle is taken between the Add and End calls of its element, because
        // ScriptCB_IFObj_GetCPointer() has no argument and refers to the object being built.
        ASSERT_EQ(RunShellScript(R"lua(
            ScriptCB_AddIFScreen("tst_screen")
            ScriptCB_AddIFText("tst_screen.text")
            text = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("text")
            ScriptCB_AddIFFlashyText("tst_screen.flashy")
            flashy = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("flashy")
            ScriptCB_AddIFBorder("tst_screen.border")
            border = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("border")
            ScriptCB_AddIFModel("tst_screen.model")
            model = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("model")
            ScriptCB_AddIFModel("tst_screen.weapon")
            weapon = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("weapon")
            ScriptCB_EndIFScreen("tst_screen")
        )lua"), 0);
        // The casts check nothing, so the names must belong to the kinds created above. A null
        // stays null through a cast, and the assertions below catch it.
        text_ = static_cast<RedTextElement*>(Element("tst_screen.text"));
        flashy_ = static_cast<FlashyTextElement*>(Element("tst_screen.flashy"));
        model_ = static_cast<Red3DModelElement*>(Element("tst_screen.model"));
        ASSERT_NE(text_, nullptr);
        ASSERT_NE(flashy_, nullptr);
        ASSERT_NE(model_, nullptr);
    }
    // A string cannot be built from a null pointer, so an element without text counts as empty.
    std::u16string Shown(const RedTextElement* t) const {
        return t->GetText() != nullptr ? std::u16string(t->GetText()) : std::u16string();
    }

    RedTextElement* text_ = nullptr;
    FlashyTextElement* flashy_ = nullptr;
    Red3DModelElement* model_ = nullptr;
};

TEST_F(ElementCallbacks, AnUnlocalizedKeyShowsItselfInTheCaseAsked) {
    struct Case {
        const char* call;
        std::u16string shown;
    };
    // The third argument picks the case: -1 for lower, 1 for upper, none for the key as written.
    // The letter after "%" is left alone, or "%S" would become another format. The last row relies
    // on the "42" set by the row before it.
    const Case cases[] = {
        {"ScriptCB_IFText_SetString(text, 'Tst.Key.%s_Ab')", u"Tst.Key.%s_Ab"},
        {"ScriptCB_IFText_SetString(text, 'Tst.Key.%S_Ab', -1)", u"tst.key.%S_ab"},   // after "%": kept
        {"ScriptCB_IFText_SetString(text, 'Tst.Key_ab', 1)", u"TST.KEY_AB"},
        {"ScriptCB_IFText_SetString(text, 42)", u"42"},
        {"ScriptCB_IFText_SetString(text, {})", u"42"},   // not a key: nothing
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.call), 0) << c.call;
        EXPECT_EQ(Shown(text_), c.shown) << c.call;
    }
}

TEST_F(ElementCallbacks, WideStringsAreReadWithinTheirBytes) {
    // The backslashes are doubled so that Lua makes the zero bytes; a real zero in the C++ literal
    // would end the script there. The bytes pair up, low byte first, into the units H, i and the
    // terminator.
    ASSERT_EQ(Run("ScriptCB_IFText_SetUString(text, 'H\\0i\\0\\0\\0')"), 0);
    EXPECT_EQ(Shown(text_), u"Hi");
    ASSERT_EQ(Run("ScriptCB_IFText_SetUString(text, 'A\\0B')"), 0);   // an odd byte: dropped
    EXPECT_EQ(Shown(text_), u"A");
    ASSERT_EQ(Run("ScriptCB_IFText_SetUString(text, 'x\\1y\\2')"), 0);   // no terminator
    // The low byte comes first: "x" is 0x78 and 1 is the high byte, giving 0x0178; "y" with 2
    // gives 0x0279. Reading stops at the end of the string.
    EXPECT_EQ(Shown(text_), u"\u0178\u0279");
}

TEST_F(ElementCallbacks, JustifyWordsSetOnlyTheirOwnPart) {
    // Start values that are no justification, so the checks cannot pass unless GetJustify() writes
    // both.
    int h = -1, v = -1;
    ASSERT_EQ(Run("ScriptCB_IFText_SetJustify(text, 'HCenter', 'Bottom')"), 0);
    text_->GetJustify(&h, &v);
    // Horizontally 0 is left, 1 right and 2 centre; vertically 1 is bottom and 2 centre.
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 1);
    // One horizontal word must leave the vertical part at bottom.
    ASSERT_EQ(Run("ScriptCB_IFText_SetJustify(text, 'Right')"), 0);
    text_->GetJustify(&h, &v);
    EXPECT_EQ(h, 1);   // the element's right justification
    EXPECT_EQ(v, 1);
    // The words work in any position. Unknown words and numbers are passed over without ending the
    // search, since "Left" after them still applies.
    ASSERT_EQ(Run("ScriptCB_IFText_SetJustify(text, 'VCenter', 'nonsense', 7, 'Left')"), 0);
    text_->GetJustify(&h, &v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 2);
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextBreak(text, 'None')"), 0);
    EXPECT_EQ(text_->GetTextBreak(), 0);
    // An unknown word keeps the break mode that was set before.
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextBreak(text, 'Sideways')"), 0);
    EXPECT_EQ(text_->GetTextBreak(), 0);
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextStyle(text, 'Glow')"), 0);
    EXPECT_EQ(text_->GetStyle(), 1);
}

TEST_F(ElementCallbacks, TextBoxLeadingAndSpacingAreHeldToTheirFields) {
    // The sizes are held to 0 through 65535, so 70000 becomes 65535 and -5 becomes 0. The script
    // leaves w and h as Lua globals for the next line to read.
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextBox(text, 70000, -5)  w, h = ScriptCB_IFText_GetTextBox(text)"), 0);
    EXPECT_EQ(Eval("w .. ',' .. h"), "65535,0");
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextBox(text, 120.9, 40)  w, h = ScriptCB_IFText_GetTextBox(text)"), 0);
    EXPECT_EQ(Eval("w .. ',' .. h"), "120,40");
    // Leading is signed, unlike the box sizes, so -3 comes back as it was given.
    ASSERT_EQ(Run("ScriptCB_IFText_SetLeading(text, -3) ScriptCB_IFText_SetIntercharacterSpacing(text, 2)"), 0);
    EXPECT_EQ(Eval("ScriptCB_IFText_GetLeading(text) .. ',' .. ScriptCB_IFText_GetIntercharacterSpacing(text)"),
              "-3,2");
    ASSERT_EQ(Run("ScriptCB_IFText_SetTextScale(text, 1.5, 2)"), 0);
    EXPECT_EQ(Eval("ScriptCB_IFText_GetTextScaleX(text) .. ',' .. ScriptCB_IFText_GetTextScaleY(text)"), "1.5,2");
    // A text callback on a border does nothing.
    EXPECT_EQ(Eval("ScriptCB_IFText_GetLeading(border)"), "nil");
}

TEST_F(ElementCallbacks, FontHeightOfTheSystemFontAndOfAnUnknownOne) {
    EXPECT_EQ(Eval("ScriptCB_GetFontHeight('systemfont')"), "21");
    // An unknown font yields a fallback height of 16, not nil, so a script can go on calculating
    // with it.
    EXPECT_EQ(Eval("ScriptCB_GetFontHeight('tst_nofont')"), "16");
}

TEST_F(ElementCallbacks, FlashySetupWithFourAndFiveValues) {
    // The first flag sets bit 0x08 and the optional second one bit 0x10; the mask 0x18 looks at
    // these two alone.
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_Setup(flashy, 0.5, true, 300)"), 0);
    EXPECT_FLOAT_EQ(flashy_->GetPhase0Time(), 0.5f);
    EXPECT_EQ(flashy_->GetFlashyFlags() & 0x18, 0x08);
    EXPECT_EQ(flashy_->GetBackgroundWidth(), 300);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_Setup(flashy, 0.25, false, 70000, true)"), 0);
    EXPECT_EQ(flashy_->GetFlashyFlags() & 0x18, 0x10);
    // The width wraps to 16 bits where the text box is clamped: 70000 - 65536 = 4464.
    EXPECT_EQ(flashy_->GetBackgroundWidth(), 70000 & 0xFFFF);
    EXPECT_EQ(flashy_->GetExtraWidth(), 0);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_Setup(flashy, 0.25, false, 10, false, 300)"), 0);
    EXPECT_EQ(flashy_->GetFlashyFlags() & 0x18, 0);
    // The extra width keeps only 8 bits: 300 - 256 = 44.
    EXPECT_EQ(flashy_->GetExtraWidth(), 300 & 0xFF);

    ASSERT_EQ(Run("ScriptCB_IFFlashyText_SetTextColor(flashy, 10, 'x', 30)"), 0);
    // The colour is packed as alpha, red, green, blue. 10 is 0x0A and 30 is 0x1E; the string in
    // place of green counts as 255, and alpha is full.
    EXPECT_EQ(flashy_->GetFlashColour(), 0xFF0AFF1Eu);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_SetTextColor(text, 1, 2, 3)"), 0);   // a plain text: its colour
    EXPECT_EQ(text_->GetColor(), 0xFF010203u);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_SetBackground(flashy, 'tst_l', 'tst_m', 5)"), 0);
    EXPECT_EQ(flashy_->GetBackgroundTexture(0), HashName("tst_l"));
    // The number 5 is not taken as a texture name, so the third texture stays unset.
    EXPECT_EQ(flashy_->GetBackgroundTexture(2), 0u);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_SetBackgroundSize(flashy, 20, 2, 'x', 4)"), 0);
    EXPECT_EQ(flashy_->GetBackgroundLayout(0), 8);
    EXPECT_EQ(flashy_->GetBackgroundLayout(2), 0);
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_SetBackgroundRightJustify(flashy, 1)"), 0);
    EXPECT_NE(flashy_->GetFlashyFlags() & 0x20, 0);
    // Setting up times, colours and backgrounds does not start the effect; that takes the call
    // below.
    EXPECT_FALSE(flashy_->IsRunning());
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_StartFlashiness(flashy)"), 0);
    EXPECT_TRUE(flashy_->IsRunning());
    ASSERT_EQ(Run("ScriptCB_IFFlashyText_StartFlashiness(text)"), 0);   // not flashy: nothing
}

TEST_F(ElementCallbacks, BorderRectAndTextureCoordinatesReportAllSixValues) {
    ASSERT_EQ(Run("ScriptCB_IFBorder_SetRect(border, 1, 2, 30, 40, 5, 6)"), 0);
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFBorder_GetRect(border)}, ',')"), "1,2,30,40,5,6");
    // One bad value refuses the whole call, so even the four good numbers before it are not
    // written.
    ASSERT_EQ(Run("ScriptCB_IFBorder_SetRect(border, 0, 0, 10, 10, 'x')"), 0);   // a fifth value that is no number
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFBorder_GetRect(border)}, ',')"), "1,2,30,40,5,6");
    ASSERT_EQ(Run("ScriptCB_IFBorder_SetRect(border, 0, 0, 10, 20)"), 0);
    // The last two values are optional and fall back to 0; the 5 and 6 from the first call do not
    // stay.
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFBorder_GetRect(border)}, ',')"), "0,0,10,20,0,0");
    ASSERT_EQ(Run("ScriptCB_IFBorder_SetTexCoords(border, 0, 0, 1, 1, 0.25, 0.5, true)"), 0);
    // 0.25 and 0.5 are exact in binary, so they print back without rounding. The trailing true is
    // not among the six values returned.
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFBorder_GetTexCoords(border)}, ',')"), "0,0,1,1,0.25,0.5");
}

TEST_F(ElementCallbacks, ModelScaleRotationAndAttachment) {
    ASSERT_EQ(Run("ScriptCB_IFModel_SetScale(model, 2)"), 0);
    EXPECT_FLOAT_EQ(model_->GetDepth(), 0.00225f);
    // The getter does not return the number that was set: after 2 it reports 1.
    EXPECT_EQ(Eval("ScriptCB_IFModel_GetScale(model)"), "1");
    // Zero and negative scales are refused, so the depth from the first call stays.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetScale(model, 0) ScriptCB_IFModel_SetScale(model, -1)"), 0);
    EXPECT_FLOAT_EQ(model_->GetDepth(), 0.00225f);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetRotation(model, 0.5, 0.25, 0.125, 1)"), 0);
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFModel_GetRotation(model)}, ',')"), "0.5,0.25,0.125,1");
    // The script passes w first, so 0.5 lands in w and not in x.
    EXPECT_FLOAT_EQ(model_->GetRotation().w, 0.5f);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetTranslation(model, 1, 2, 3) ScriptCB_IFModel_SetOmegaY(model, 4)"), 0);
    EXPECT_EQ(Eval("table.concat({ScriptCB_IFModel_GetTranslation(model)}, ',')"), "1,2,3");
    EXPECT_FLOAT_EQ(model_->GetSpinRate(), 4.0f);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetLighting(model, 1)"), 0);
    EXPECT_TRUE(model_->IsLit());

    ASSERT_EQ(Run("ScriptCB_IFModel_AttachModel(model, text, 'hand')"), 0);   // not a model: nothing
    EXPECT_EQ(model_->GetAttached(), nullptr);
    ASSERT_EQ(Run("ScriptCB_IFModel_AttachModel(model, weapon, 'bone_r_hand')"), 0);
    EXPECT_EQ(model_->GetAttached(), Element("tst_screen.weapon"));
    // Bones are looked up by HashNameCrc, as animations are, while textures, banks and models use
    // HashName. The two hashes cannot stand in for each other.
    EXPECT_EQ(model_->GetAttachBone(), HashNameCrc("bone_r_hand"));
}

TEST_F(ElementCallbacks, SetModelTakesOnlyModelsOfTheTable) {
    // Loaded through the helper so that it is in the model table, which is what SetModel checks a
    // pointer against.
    RedModel* listedModel = LoadTestRedModel("tst_listed", Vector3(-1, 0, -1), Vector3(1, 2, 1));
    ASSERT_NE(listedModel, nullptr);
    RedModel& listed = *listedModel;
    RedModel unlisted;   // never read into the model table
    lua_State* state = GetLuaState();
    PushScriptModel(state, &listed);
    lua_setglobal(state, "listed");
    // A light userdata is a bare address without a type, so the callback has to look it up in the
    // table before using it as a model.
    lua_pushlightuserdata(state, &unlisted);
    lua_setglobal(state, "unlisted");

    ASSERT_EQ(Run("ScriptCB_IFModel_SetModel(model, unlisted)"), 0);
    EXPECT_EQ(model_->GetModel(), nullptr);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetModel(model, listed)"), 0);
    EXPECT_EQ(model_->GetModel(), &listed);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetModel(model, nil)"), 0);
    EXPECT_EQ(model_->GetModel(), nullptr);
    // A string is kept as the hash of the model's name, so the check is on the name and not on a
    // pointer.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetModel(model, 'tst_listed')"), 0);
    EXPECT_EQ(model_->GetModelName(), HashName("tst_listed"));

    // Once it has left the table, the handed-out model is refused too.
    ClearModelTable();
    // The nil comes first to clear the element, so a model found afterwards could only have come
    // from the old handle.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetModel(model, nil) ScriptCB_IFModel_SetModel(model, listed)"), 0);
    EXPECT_EQ(model_->GetModel(), nullptr);
    ClearScriptModels();
}

TEST_F(ElementCallbacks, AnimatorsFollowThePlainOrTwoHalfRequests) {
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimationBanks(model, 'bank_a', 'bank_b')"), 0);
    // Naming banks must leave the model with an animator, before any animation is asked for.
    Red3DModelAnimator* plain = model_->GetAnimator();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBank(0), HashName("bank_a"));
    EXPECT_EQ(plain->GetBank(1), HashName("bank_b"));
    EXPECT_EQ(plain->GetBank(2), 0u);
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimationBanks(model, 'a', 'b', 'c', 'd', 'e', 'f')"), 0);   // six: nothing
    // The call with six names is dropped as a whole; the first five are not taken either.
    EXPECT_EQ(plain->GetBank(0), HashName("bank_a"));
    EXPECT_EQ(plain->GetBank(4), 0u);

    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimation(model, 'stand_idle', 0.5)"), 0);
    // A further plain request keeps the same animator object, so the pointer fetched above is
    // still the right one.
    EXPECT_EQ(model_->GetAnimator(), plain);
    EXPECT_EQ(plain->GetAnimation(), HashNameCrc("stand_idle"));
    EXPECT_FLOAT_EQ(plain->GetTime(), 0.5f);
    ASSERT_EQ(Run("ScriptCB_IFModel_QueueAnimation(model, 'wave')"), 0);
    EXPECT_EQ(plain->GetQueuedAnimation(), HashNameCrc("wave"));

    // A table asks for separate upper and lower halves, which needs another kind of animator. The
    // pointer is fetched again and the old one is not used after this.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimation(model, {upper = 'aim', lower = 'walk'})"), 0);
    Red3DModelAnimator* a = model_->GetAnimator();
    ASSERT_NE(a, nullptr);
    // The kind is checked first because the static_cast below would accept any animator.
    ASSERT_TRUE(a->IsKindOf(IFaceSoldierAnimator::kTypeId));
    auto* soldier = static_cast<IFaceSoldierAnimator*>(a);
    EXPECT_EQ(soldier->GetUpperAnimation(), HashNameCrc("aim"));
    EXPECT_EQ(soldier->GetLowerAnimation(), HashNameCrc("walk"));
    // The banks were set on the plain animator and must be carried over to the one that replaces
    // it.
    EXPECT_EQ(soldier->GetBank(1), HashName("bank_b"));
    ASSERT_EQ(Run("ScriptCB_IFModel_QueueAnimation(model, {upper = 'fire', lower = 'run'})"), 0);
    EXPECT_EQ(soldier->GetQueuedLowerAnimation(), HashNameCrc("run"));
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimation(model, {upper = 'only'})"), 0);   // a half missing: nothing
    EXPECT_EQ(soldier->GetUpperAnimation(), HashNameCrc("aim"));

    // The animator is replaced once more, so the soldier pointer is not used from here on.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimation(model, 'stand')"), 0);   // a plain one again, banks kept
    Red3DModelAnimator* back = model_->GetAnimator();
    EXPECT_FALSE(back->IsKindOf(IFaceSoldierAnimator::kTypeId));
    EXPECT_EQ(back->GetBank(0), HashName("bank_a"));
    // Here 0 counts as false, although Lua itself treats the number 0 as true.
    ASSERT_EQ(Run("ScriptCB_IFModel_SetAnimationLooping(model, 0) ScriptCB_IFModel_SetAnimationTime(model, 2)"), 0);
    EXPECT_FALSE(back->IsLooping());
    EXPECT_FLOAT_EQ(back->GetTime(), 2.0f);
}

}  // namespace
