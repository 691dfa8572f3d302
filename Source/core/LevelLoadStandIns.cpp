// Stand-in for level load and unload until the level loader is built: the
// game systems start and stop (with their own stand-ins), no level file is
// read and nothing level-scoped is created beyond the camera manager.
#include "Graphics/PC/RenderDevice.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/NetStandIns.h"
#include "base/Log.h"
#include "platform/Win32.h"
#include "sound/SoundStandIns.h"

namespace GameState {

namespace {
bool s_systemsStarted = false;
}

void Init() {
    if (s_systemsStarted) return;
    s_systemsStarted = true;
    NetInit();
    CreateInputDevices();
    CreateRenderDevice();
    if (!StartSound(0, true)) SK_FATAL("Could not initialize sound engine!");
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    SetRendererClock(GetGameClock());
    SetFrameFrequency(static_cast<uint64_t>(frequency.QuadPart));
    SetUpdateRates();
}

void Shutdown() {
    if (!s_systemsStarted) return;
    s_systemsStarted = false;
    StopSound(true);
    ReleaseRenderDevice();
    ReleaseInputDevices();
}

void Load(int kind) {
    Init();
    SkipDemoTimer();
    ResetTextureTable();
    if (kind == kLoadMission) CreateCameraManager(1);
    SetDisplayMode();
    SK_LOG(LOG_INFORM, "%s load: no level file read (no level loader yet)", kind == kLoadShell ? "shell" : "mission");
}

void Unload(int kind) {
    SkipDemoTimer();
    if (kind == kLoadMission) DestroyCameraManager();
    NetShutdown();
}

}  // namespace GameState
