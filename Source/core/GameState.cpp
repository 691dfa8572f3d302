/*
 * Runs a state machine with two levels: a top-level state, shell or mission, and a play sub-state
 * beneath it. SetState only records a request; Frame carries it out through SwitchPending, then
 * measures the step and passes both lengths to the current state's Update. SetPlayState, by
 * contrast, switches on the spot. Everything works on the same static pointers, without locks.
 */
#include "Source/core/GameState.h"

#include "Source/core/MissionListServices.h"
#include "Source/core/MissionState.h"
#include "Source/core/PlayState.h"
#include "Source/core/ShellState.h"
#include "Source/core/UpdateRates.h"
#include "sound/SoundServices.h"

namespace GameState {

namespace {

ShellState s_shellState;
MissionState s_missionState;
MissionState::PlayState s_playState;

State* s_shell = &s_shellState;
State* s_mission = &s_missionState;

State* s_current = nullptr;
uint32_t s_currentId = 0;
State* s_pending = nullptr;
uint32_t s_pendingId = 0;
// Kept apart from s_pending because null is a real request there: SetState(0) asks to quit, which
// differs from nothing being asked.
bool s_switchRequested = false;

MissionState::State* s_playSubState = nullptr;

}  // namespace

void SetState(uint32_t id) {
    s_switchRequested = true;
    switch (id) {
    case 0:
        s_pending = nullptr;
        s_pendingId = 0;
        break;
    case kShellId:
        s_pending = s_shell;
        s_pendingId = id;
        break;
    case kMissionId:
        s_pending = s_mission;
        s_pendingId = id;
        break;
    default:
        // An unknown id cancels a request made earlier in the same frame.
        s_switchRequested = false;
        break;
    }
}

uint32_t GetCurrentId() { return s_currentId; }

void SwitchPending() {
    if (s_current != nullptr) s_current->Exit();
    // The new state and its id are in place before Enter runs, so GetCurrentId gives the old id
    // inside Exit and the new one inside Enter.
    s_current = s_pending;
    s_currentId = s_pendingId;
    s_pendingId = 0;
    if (s_current != nullptr) s_current->Enter();
}

bool Frame() {
    if (s_switchRequested) {
        SwitchPending();
        // Requests made inside that Exit or Enter are dropped.
        s_switchRequested = false;
        s_pending = nullptr;
        s_pendingId = 0;
    }
    if (s_current == nullptr) return false;
    PollUpdateRates();
    // Has to come before Update, whose two arguments are the lengths measured here.
    FrameStep();
    s_current->Update(GetGameDt(), GetRealDt());
    return true;
}

void SetPlayState(uint32_t id) {
    MissionState::State* next;
    if (id == 0)
        next = nullptr;
    else if (id == kPlayId)
        next = &s_playState;
    else
        return;
    // Asking for the sub-state that is already current does nothing, so it is not exited and
    // entered again.
    if (next == s_playSubState) return;
    if (s_playSubState != nullptr) s_playSubState->Exit();
    s_playSubState = next;
    if (s_playSubState != nullptr) s_playSubState->Enter();
}

// Changes only what a later SetState picks up; a state already current or pending stays. The
// pointer is kept, so the caller's object must outlive its use.
bool SetStateInstance(uint32_t id, State* state) {
    if (id == kShellId) {
        s_shell = state != nullptr ? state : &s_shellState;
        return true;
    }
    if (id == kMissionId) {
        s_mission = state != nullptr ? state : &s_missionState;
        return true;
    }
    return false;
}

void ResetStateMachine() {
    s_current = nullptr;
    s_currentId = 0;
    s_pending = nullptr;
    s_pendingId = 0;
    s_switchRequested = false;
    s_playSubState = nullptr;
}

// The play sub-state made current by SetPlayState (null for none).
MissionState::State* GetPlayState() { return s_playSubState; }

void FadeSoundBusOnEntry(float level) {
    Snd::Bus* bus = Snd::FindBus(kFadeBusId);
    if (bus == nullptr) return;
    bus->FadeTo(level, 1.0f, -1.0f);
    Snd::MasterBus().Update(0.1f, false);
}

}  // namespace GameState

bool IsShellStateCurrent() { return GameState::GetCurrentId() == GameState::kShellId; }

void RequestMissionState() { GameState::SetState(GameState::kMissionId); }
