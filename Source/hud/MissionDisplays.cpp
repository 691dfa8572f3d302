// The mission displays' level hooks (HudLevelServices.h): made at mission
// start, laid out and started once the views exist, deleted at unload.
#include "Source/hud/ChatMessageDisplay.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/StatusDisplay.h"
#include "Source/hud/TargetTracker.h"

void CreateMissionDisplays() {
    ResetObjectiveDisplays();
    CreateMessageDisplays();
    CreateStatusDisplay();
}

void SetupMissionDisplays(int) {
    if (StatusDisplayThread* status = StatusDisplayThread::Get()) {
        status->LoadResources();
        status->InitView(0);
    }
    ChatMessageDisplay::Init();
    ChatMessageDisplay::Start();
}

void DestroyMissionDisplays() {
    DestroyTargetTrackers();
    DestroyMessageDisplays();
    DestroyChatMessageDisplay();
    DestroyStatusDisplay();
}
