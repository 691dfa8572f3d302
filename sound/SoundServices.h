// The sound library's refresh of every buffer's ramps after the master gain
// changed (the window losing and regaining the focus).
//
//   Snd::MasterBus().SetGain(0.0f, true);
//   Snd::RefreshBusGains();
#pragma once

#include "sound/Bus.h"
#include "sound/Engine.h"

namespace Snd {

// Every buffer's volume and frequency ramps snap, under the engine lock.
void RefreshBusGains();

}  // namespace Snd

namespace Snd {

// The switch of the engine's updates: off, the mission's end holds the
// sound where it stands through its fade and movie.
void SetUpdateEnabled(bool on);
bool IsUpdateEnabled();

}  // namespace Snd
