/*
 * Brings the front end up and down around the shell's per-frame update, loading its level first on
 * entry and unloading it last on exit.
 */
#include "Source/core/ShellState.h"

#include "Graphics/scene/RedSceneManager.h"
#include "Source/core/GameState.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/Shell.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/gamesound/SoundRef.h"

namespace GameState {

void ShellState::Enter() {
    Load(kLoadShell);
    EnterShell();
    ResolveDeferredSoundRefs();
    FadeSoundBusOnEntry(0.0f);
    LoadDisplay::Hide();
    FinishEnterShell();
    BuildSceneTree();
    if (PlayerProfile* profile = GetCurrentProfile()) profile->ApplyVideoDetail();
    ResetFrameTimers();
}

// The real-time step is ignored; the shell runs on game time.
void ShellState::Update(float gameDt, float) { UpdateShell(gameDt); }

void ShellState::Exit() {
    LeaveShell();
    Unload(kLoadShell);
}

}  // namespace GameState
