#include "Source/core/ShellState.h"

#include "Source/core/GameState.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/Shell.h"
#include "Source/hud/LoadDisplay.h"
#include "sound/SoundStandIns.h"

namespace GameState {

namespace {
constexpr uint32_t kFadeBus = 0x985C8F54u;
}

void ShellState::Enter() {
    Load(kLoadShell);
    EnterShell();
    ResolveDeferredSoundRefs();
    if (Snd::Bus* bus = Snd::FindBus(kFadeBus)) {
        bus->FadeTo(0.0f, 1.0f, -1.0f);
        if (Snd::Bus* master = Snd::GetMasterBus()) master->Update(0.1f, false);
    }
    LoadDisplay::Hide();
    FinishEnterShell();
    if (PlayerProfile* profile = GetCurrentProfile()) profile->ApplyVideoDetail();
    ResetFrameTimers();
}

void ShellState::Update(float gameDt, float) { UpdateShell(gameDt); }

void ShellState::Exit() {
    LeaveShell();
    Unload(kLoadShell);
}

}  // namespace GameState
