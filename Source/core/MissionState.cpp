#include "Source/core/MissionState.h"

#include <algorithm>

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/ClothBudget.h"
#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSubState.h"
#include "Source/core/PlayerProfile.h"
#include "sound/SoundStandIns.h"

namespace GameState {

namespace {
constexpr uint32_t kFadeBus = 0x985C8F54u;
}

void MissionState::Enter() {
    Load(kLoadMission);
    StartMission();
    FinishMissionLoad();
    CameraManager* cameras = GetCameraManager();
    const int views = cameras != nullptr ? cameras->GetViewCount() : 0;
    for (int view = 0; view < views; ++view) {
        const int device = OvInputManager::GetPrimaryDevice(view);
        if (device < 0) continue;
        if (PlayerProfile* profile = GetProfile(device)) profile->ApplyVoiceOptions();
    }
    if (PlayerProfile* profile = GetCurrentProfile()) profile->ApplyVideoDetail();
    ResetFrameTimers();
    if (cameras != nullptr) cameras->SetViewsEnabled(true);
    SetPlayState(kPlayId);
    ApplyClothBudget();
    if (Snd::Bus* bus = Snd::FindBus(kFadeBus)) {
        bus->FadeTo(2.0f, 1.0f, -1.0f);
        if (Snd::Bus* master = Snd::GetMasterBus()) master->Update(0.1f, false);
    }
}

void MissionState::Update(float gameDt, float realDt) {
    if (MissionState::State* play = GetPlayState()) play->Update(gameDt, realDt);
}

void MissionState::Exit() {
    SetPlayState(0);
    if (CameraManager* cameras = GetCameraManager()) cameras->SetViewsEnabled(false);
    EndMission();
    Unload(kLoadMission);
}

}  // namespace GameState
