// Stand-in for the spectator display's pause until it is built: the call is recorded, nothing is drawn; and the record the paused displays note their calls in.
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"

namespace {
PausedDisplaysRecord s_record;
}

void NotePausedDisplay(int kind, int view, bool show) {
    if (kind < 0 || kind >= PausedDisplaysRecord::kKinds) return;
    ++s_record.calls[kind];
    s_record.lastShow[kind] = show;
    s_record.lastView = view;
}

const PausedDisplaysRecord& GetPausedDisplaysRecord() { return s_record; }
void ResetPausedDisplaysRecord() { s_record = PausedDisplaysRecord{}; }

void SpectatorDisplay::SetPaused(int view, bool show) {
    NotePausedDisplay(PausedDisplaysRecord::kSpectator, view, show);
}
