// Stand-in for the front-end shell state until it is built: entering reads "shell.lvl" and runs the front-end script "shell_interface"; each frame the controllers and the GUI manager update, the scheduler runs both passes and the frame is drawn. Nothing else of the shell's entry, exit or deferred message is done.
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/Shell.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/ThreadScheduler.h"
#include "platform/win32/Win32Files.h"

void EnterShell() {
    if (!ReadLevelFile("shell.lvl", nullptr, 0))
        SK_LOG(LOG_WARNING, "shell.lvl could not be read: %s", PlatformLastOpenErrorText());
    OpenLuaState();
    DoLuaFile("shell_interface");
    MissionList::PublishTeamNames();
}

// The mouse cursor is shown.
void FinishEnterShell() { ShowMouseCursor(); }

void UpdateShell(float gameDt) {
    OvInputManager::UpdateControllers(gameDt);
    GuiManager::Instance().Update(gameDt);
    RunThreadSchedules(false, false, gameDt);
    RunThreadSchedules(true, false, gameDt);
    // What the display device keeps of a frame (its names of textures and
    // buffers) outlives the front end's level: the frame draws with the
    // application heap current.
    const int previous = MemHeapSelect(kHeapApplication);
    RenderFrame();
    MemHeapSelect(previous);
}

void LeaveShell() {}
