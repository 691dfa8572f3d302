/*
 * Compares the performance counter with the last accepted stamp and, once more than a thirtieth of
 * a second has passed, runs voice chat, the network step and the first controller's keyboard poll,
 * in that order.
 */
#include "Source/core/UpdateRates.h"

#include "Source/control/OvInputManager.h"
#include "Source/control/RedKeyboard.h"
#include "Source/core/GameState.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetServices.h"

namespace {
uint64_t s_period = 10000000 / 30;
uint64_t s_lastStamp = 0;
float s_secondsPerTick = 1.0f / 10000000.0f;
}  // namespace

uint64_t ReadPerformanceCounter() { return GameState::ReadCounter(); }

void SetUpdateRates() {
    const uint64_t frequency = GameState::GetFrameFrequency();
    s_period = frequency / 30;
    s_secondsPerTick = 1.0f / static_cast<float>(frequency);
}

void PollUpdateRates() {
    const uint64_t counter = ReadPerformanceCounter();
    const uint32_t ticks = static_cast<uint32_t>(counter - s_lastStamp);
    // Returning before the stamp moves lets short frames add up until together they exceed the
    // period.
    if (ticks <= static_cast<uint32_t>(s_period)) return;
    s_lastStamp = counter;
    const float dt = static_cast<float>(ticks) * s_secondsPerTick;
    VoiceChatStep(dt);
    NetPeriodicStep();
    if (RawControllerInputs* state = OvInputManager::GetControllerState(0))
        if (RedKeyboard* keyboard = state->Keyboard()) keyboard->Poll(dt);
}
