// Stand-in for the pause and spawn-screen state of the in-game displays until they are built: each call is recorded; nothing is drawn either way.
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"

namespace {
PausedDisplaysRecord s_record;
bool s_bootHidden[2] = {};
}

void NotePausedDisplay(int kind, int view, bool show) {
    if (kind < 0 || kind >= PausedDisplaysRecord::kKinds) return;
    ++s_record.calls[kind];
    s_record.lastShow[kind] = show;
    s_record.lastView = view;
}

const PausedDisplaysRecord& GetPausedDisplaysRecord() { return s_record; }
void ResetPausedDisplaysRecord() { s_record = PausedDisplaysRecord{}; }

void CaptureDisplay::SetPaused(int view, bool show) { NotePausedDisplay(PausedDisplaysRecord::kCapture, view, show); }
void BootDisplay::SetPaused(int view, bool show) { NotePausedDisplay(PausedDisplaysRecord::kBoot, view, show); }
void SpectatorDisplay::SetPaused(int view, bool show) {
    NotePausedDisplay(PausedDisplaysRecord::kSpectator, view, show);
}
void BootDisplay::SetHidden(int view, bool hidden) {
    if (view == 0 || view == 1) s_bootHidden[view] = hidden;
}
bool BootDisplay::IsHidden(int view) { return (view == 0 || view == 1) && s_bootHidden[view]; }
