/*
 * Brings a mission up in a fixed order and takes it down in roughly the reverse one. The play
 * sub-state becomes current only after loading, starting and applying the profiles. Exit drops it
 * first, so the mission is not updated while it is being ended and unloaded.
 */
#include "Source/core/MissionState.h"

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/ClothBudget.h"
#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/PlayerProfile.h"

namespace GameState {

void MissionState::Enter() {
    Load(kLoadMission);
    StartMission();
    FinishMissionLoad();
    CameraManager* cameras = GetCameraManager();
    const int views = cameras != nullptr ? cameras->GetViewCount() : 0;
    for (int view = 0; view < views; ++view) {
        const int device = OvInputManager::GetPrimaryDevice(view);
        // A view without a device has no profile to look up, since profiles are found by device
        // number.
        if (device < 0) continue;
        if (PlayerProfile* profile = GetProfile(device)) profile->ApplyVoiceOptions();
    }
    if (PlayerProfile* profile = GetCurrentProfile()) profile->ApplyVideoDetail();
    ResetFrameTimers();
    if (cameras != nullptr) cameras->SetViewsEnabled(true);
    SetPlayState(kPlayId);
    ApplyClothBudget();
    FadeSoundBusOnEntry(2.0f);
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
