/*
 * Counts a named timer down as a task and raises its elapse event, while the constructor and
 * destructor keep the timer table and the name pool in step.
 */
#include "Source/objects/Timer.h"

#include "Source/hud/HudGameEventServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/MissionTimers.h"
#include "Source/script/GameEventServices.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

Timer::Timer(const char* name) : name_(HashName(name)) {
    InternName(name_, name);
    RegisterTimer(this);
}

Timer::~Timer() {
    if (GetHudTimer() == this) SetHudTimer(nullptr);
    UnregisterTimer(this);
    StringPool::Remove(name_);
}

const char* Timer::GetName() const {
    const char* text = FindPooledName(name_);
    return text != nullptr ? text : "";
}

void Timer::Start() {
    if (!IsRunning()) Thread::Start(kPriority, kGroup);
}

bool Timer::Run(float timeStep) {
    if (IsNetworkGame() && IsPreGameCountdownActive()) return true;
    // A value of 30 at rate 2 lasts 15 seconds.
    value_ -= rate_ * timeStep;
    if (value_ > 0.0f) return true;
    // Stopped before the event, so a restart made by a handler is not undone here.
    Stop();
    FireTimerElapse(this);
    return true;
}
