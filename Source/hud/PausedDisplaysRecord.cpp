// The record the paused displays note the pause menu's calls in (PausedDisplays.h).
#include "Source/hud/PausedDisplays.h"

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
