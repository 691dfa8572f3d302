// The mission displays' level hooks (HudLevelServices.h): made at mission
// start, laid out and started once the views exist, deleted at unload.
#include "Source/hud/BootDisplay.h"
#include "Source/hud/CaptureDisplay.h"
#include "Source/hud/ChangeClassDisplay.h"
#include "Source/hud/ChatMessageDisplay.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/ItemTimerServices.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/NameDisplay.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/ReticuleDisplay.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/hud/SpectatorDisplay.h"
#include "Source/hud/StatIconDisplay.h"
#include "Source/hud/StatusDisplay.h"
#include "Source/hud/TargetTracker.h"

// Objectives are cleared at the start because DestroyMissionDisplays leaves them alone, so nothing
// kept from an earlier mission carries over. The name labels, item timers, boot, capture and chat
// displays have no create call here; SetupMissionDisplays is the first of the two to touch them.
void CreateMissionDisplays() {
    ResetObjectiveDisplays();
    CreateMessageDisplays();
    CreateStatusDisplay();
    CreateStatIconDisplay();
    CreateReticuleDisplay();
    CreateScopeDisplay();
    HeroMessageDisplay::Init();
    HeroMessageDisplay::RefreshSounds();
    CreateChangeClassDisplay();
    CreateSpectatorDisplay();
    if (ScopeDisplayThread* scope = ScopeDisplayThread::Get()) scope->Reset();
}

// Runs after CreateMissionDisplays, since the Get calls look up displays made earlier and skip any
// that is null. The view count reaches only the item timers and name labels; the other InitView
// calls name view 0 alone, whatever the count.
void SetupMissionDisplays(int viewCount) {
    ItemTimerDisplay::InitViews(viewCount);
    NameDisplay::InitViews(viewCount);
    if (StatusDisplayThread* status = StatusDisplayThread::Get()) {
        // The status, boot and capture displays load their resources before their view is set up;
        // keep that order.
        status->LoadResources();
        status->InitView(0);
    }
    if (ReticuleDisplayThread* reticule = ReticuleDisplayThread::Get()) reticule->InitView(0);
    if (ScopeDisplayThread* scope = ScopeDisplayThread::Get()) scope->InitView(0);
    HeroMessageDisplay::InitView(0);
    if (BootDisplay* boot = BootDisplay::GetForViewport(0)) {
        boot->LoadResources();
        boot->InitView(0);
    }
    if (CaptureDisplay* capture = CaptureDisplay::Get()) {
        capture->LoadResources();
        capture->InitView(0);
    }
    ChatMessageDisplay::Init();
    ChatMessageDisplay::Start();
    // One display, of view 0: started once, for that view alone.
    if (SpectatorDisplay* spectator = SpectatorDisplay::Get()) {
        spectator->SetupTexts();
        spectator->Start(0);
    }
}

// The name labels and item timers are not taken down here but in ClearNameDisplaysAndItemTimers,
// so a full unload needs both calls.
void DestroyMissionDisplays() {
    DestroyTargetTrackers();
    DestroyMessageDisplays();
    DestroyChatMessageDisplay();
    DestroyStatusDisplay();
    DestroyStatIconDisplay();
    DestroyReticuleDisplay();
    DestroyScopeDisplay();
    HeroMessageDisplay::Shutdown();
    DestroyCaptureDisplay();
    DestroyChangeClassDisplay();
    DestroySpectatorDisplay();
}

// Only hides the timers; no time is passed in and none is advanced here.
void UpdateItemTimers() { ItemTimerDisplay::HideAll(); }
void ClearNameDisplaysAndItemTimers() {
    NameDisplay::Clear();
    ItemTimerDisplay::Clear();
}
