// The HUD editor on keys through the real input layer (DirectInput over SDL,
// the key-event chain, controller 0's state) and the HUD manager's step:
// with the developer option on, E pauses and switches it on, the arrows and
// Page Up reach a property, Right steps an enumeration round, Insert writes
// the layout as text that the level builder compiles back to the same
// layout; with the option off E does nothing. Held
// keys repeat an integer's step as the editor times them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/PlayerInputBlock.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/hud/HudEditor.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudManager.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "platform/win32/Win32.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

constexpr char kLayout[] =
    "FileInfo(\"tst_edit\")\n"
    "{\n"
    "    Viewports(1)\n"
    "}\n"
    "Bitmap(\"tst_edit_icon\")\n"
    "{\n"
    "    Bitmap(\"white\")\n"
    "    BitmapWidthHeight(32.0, 16.0)\n"
    "}\n"
    "BitmapMasked(\"tst_edit_masked\")\n"
    "{\n"
    "    Bitmap(\"white\")\n"
    "    Mask(\"white\")\n"
    "}\n";

class HudEditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Entered());
        g_startupOptions = StartupOptions{};
        InitInputDevices();
        OvInputManager::ResetForLevel();
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        ASSERT_TRUE(LoadLayout(kLayout));
        ResumeGame();
        Frame();
    }
    void TearDown() override {
        HudEditorSwitch() = 0;
        HUD::Manager::Teardown();
        DestroyCameraManager();
        RedInterface::Screen().SetScreenSize(0, 0);
        Pump();
        ShutdownInputDevices();
        ResumeGame();
        g_startupOptions = StartupOptions{};
    }
    // Builds a layout text with the level builder and reads its chunk through the HUD manager.
    bool LoadLayout(const std::string& text) {
        dir_.Write("src/layout.hud", text);
        LevelBuilder b(dir_.At("src"));
        if (!b.BuildText("hud \"layout.hud\"\n", "t.lvl.txt")) {
            ADD_FAILURE() << b.Log().Text();
            return false;
        }
        bytes_.assign(b.Output().Bytes().begin() + 8, b.Output().Bytes().end());
        FileStream stream;
        stream.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk chunk;
        return chunk.Open(stream, "t.lvl") && HUD::Manager::LoadChunk(chunk);
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // One game frame: input polled (key events dispatched), then the HUD's editor step.
    static void Frame(float dt = 1.0f / 30.0f) {
        Pump();
        OvInputManager::UpdateControllers(dt);
        HUD::Manager::UpdateEditor(dt);
    }
    static void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A press and release, a frame each.
    static void Tap(SDL_Scancode sc) {
        Key(sc, true);
        Frame();
        Key(sc, false);
        Frame();
    }
    HUD::Editor& Editor() { return *HUD::Manager::GetEditor(); }
    std::string SelectedProperty() {
        const HUD::PropertyDesc* d = Editor().GetSelectedProperty();
        return d != nullptr && d->GetName() != nullptr ? d->GetName() : "";
    }
    // Down through the properties until `name` is selected (false when the list ends first).
    bool SelectPropertyNamed(const char* name) {
        for (int i = 0; i < 64; ++i) {
            if (SelectedProperty() == name) return true;
            Tap(SDL_SCANCODE_DOWN);
        }
        return false;
    }

    TempFolder dir_{"sk_hud_editor", TempFolder::kEnterAsLevelRoot};
    std::vector<uint8_t> bytes_;
};

TEST_F(HudEditorKeys, WithoutTheDeveloperOptionEDoesNothingAndASecondEEndsEditing) {
    ASSERT_NE(HUD::Manager::GetEditor(), nullptr);
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(Editor().GetMode(), HUD::Editor::kModeOff);
    EXPECT_FALSE(IsGamePaused());
    EXPECT_FALSE(dir_.Exists("data/tst_edit.hud"));
    HudEditorSwitch() = 1;
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(Editor().GetMode(), HUD::Editor::kModeElement);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_EQ(PlayerInputBlockMask(), 0u) << "every player's input is off";
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(Editor().GetMode(), HUD::Editor::kModeOff) << "E again switches it off";
    EXPECT_FALSE(IsGamePaused());
    EXPECT_EQ(PlayerInputBlockMask(), ~0u);
}

TEST_F(HudEditorKeys, RightStepsAnEnumerationRoundAndInsertWritesALayoutTheBuilderReadsBack) {
    HudEditorSwitch() = 1;
    Tap(SDL_SCANCODE_E);
    ASSERT_EQ(Editor().GetMode(), HUD::Editor::kModeElement);
    ASSERT_NE(Editor().GetSelectedElement(), nullptr);
    EXPECT_STREQ(Editor().GetSelectedElement()->GetLabel(), "tst_edit_icon");
    EXPECT_EQ(std::u16string(Editor().GetLabel().GetText()), u"tst_edit_icon") << "the label names the element";
    Tap(SDL_SCANCODE_PAGEUP);
    ASSERT_EQ(Editor().GetMode(), HUD::Editor::kModeProperty);
    ASSERT_TRUE(SelectPropertyNamed("BitmapStyle"));
    Tap(SDL_SCANCODE_PAGEUP);
    ASSERT_EQ(Editor().GetMode(), HUD::Editor::kModeValue);
    char text[128];
    ASSERT_TRUE(Editor().FormatValue(Editor().GetSelectedProperty(), text, sizeof text));
    const std::string before = text;
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Editor().GetValue().i, 1);
    ASSERT_TRUE(Editor().FormatValue(Editor().GetSelectedProperty(), text, sizeof text));
    EXPECT_NE(std::string(text), before);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Editor().GetValue().i, 0) << "Right on the highest index wraps to 0";
    Tap(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(Editor().GetValue().i, 1);
    Tap(SDL_SCANCODE_PAGEDOWN);
    EXPECT_TRUE(Editor().IsOutlineShown());
    Tap(SDL_SCANCODE_PAGEDOWN);
    EXPECT_FALSE(Editor().IsOutlineShown());

    Tap(SDL_SCANCODE_INSERT);
    ASSERT_TRUE(dir_.Exists("data/tst_edit.hud"));
    const std::string saved = ReadTextFile(dir_.At("data/tst_edit.hud"));
    EXPECT_NE(saved.find("BitmapMasked(\"tst_edit_masked\")"), std::string::npos) << saved;
    EXPECT_NE(saved.find("BitmapStyle("), std::string::npos) << "the edited value is written: " << saved;
    // The builder compiles the text back to a layout that saves the same text.
    Tap(SDL_SCANCODE_E);
    HUD::Manager::Teardown();
    HUD::Manager::Setup();
    ASSERT_TRUE(LoadLayout(saved));
    TempFolder again("sk_hud_editor_again");
    ASSERT_TRUE(HUD::Manager::SaveFilesIn(again.Path().c_str()));
    EXPECT_EQ(ReadTextFile(again.At("tst_edit.hud")), saved);
}

TEST_F(HudEditorKeys, HoldingRightStepsAnIntegerAtOnceThenAfterHalfASecondFasterWithTime) {
    HudEditorSwitch() = 1;
    Tap(SDL_SCANCODE_E);
    Tap(SDL_SCANCODE_PAGEUP);
    ASSERT_TRUE(SelectPropertyNamed("ZOrder"));
    ASSERT_EQ(Editor().GetSelectedProperty()->GetType(), HUD::kPropertyInt);
    Tap(SDL_SCANCODE_PAGEUP);
    ASSERT_EQ(Editor().GetMode(), HUD::Editor::kModeValue);
    const int start = Editor().GetValue().i;
    // Held for 40 frames of 1/30 s: +1 at once, nothing below 0.5 s, then int(2 x held) each frame.
    Key(SDL_SCANCODE_RIGHT, true);
    std::vector<int> values;
    for (int i = 0; i < 40; ++i) {
        Frame();
        values.push_back(Editor().GetValue().i - start);
    }
    Key(SDL_SCANCODE_RIGHT, false);
    Frame();
    ASSERT_LE(start + 40, Editor().GetSelectedProperty()->GetIntMax()) << "room for the steps";
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[13], 1) << "nothing more before half a second";
    EXPECT_GT(values[17], values[13]);
    EXPECT_GE(values[39] - values[38], 2) << "two a step after a second";
}

}  // namespace
