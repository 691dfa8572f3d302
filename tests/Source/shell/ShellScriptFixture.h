// Fixture of the shell tests: the script fixture's fresh heaps and Lua
// state with every callback table registered, the system font and glyph
// pool, a reset GUI manager; scripts run as the shell runs them (a "scr_"
// chunk read through the level loader, then DoLuaFile). Tear-down unloads
// the interface as a level unload does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedInterfaceElement.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptTestFixture.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/MemoryPool.h"

class ShellScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
        CreateSystemFont();
        CreateGlyphCache(6000);
        ResetGuiManager();
    }
    void TearDown() override {
        GuiManager::Instance().Reset();
        ClearInterfaceScreens();
        RedInterfaceElement::ClearRegistry();
        RedInterface::RemoveAllGroups();
        DestroyFonts();
        MemoryPool::ReleaseAll();
        ScriptTest::TearDown();
    }

    // Runs `body` as the shell runs its scripts; the run's status (0: it ran to its end).
    int RunShellScript(const std::string& body) {
        const std::string name = "scr_shell_" + std::to_string(++scripts_);
        ReadScripts({{name, body}});
        return DoLuaFile(name.c_str());
    }

    static RedInterfaceElement* Element(const char* name) { return RedInterfaceElement::FindByName(name); }

private:
    int scripts_ = 0;
};
