// The host-side world of a network session: built at session start, torn down at session end.
#include "Source/net/NetSessionServices.h"

#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedShadowProxy.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/hud/MapModel.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/ThreadScheduler.h"

namespace {

bool s_built = false;

}  // namespace

bool IsHostWorldBuilt() { return s_built; }

// The teams' client copy and the client spawn manager are made by the mission load before the
// session starts; the objective lists and the map model are reset there too, before the
// level's script and objects fill them, so they are not emptied again here.
// A participant with two worlds draws only what its client world adds to the scene.
void BuildHostWorld() {
    const bool drawsClientWorld = IsNetParticipant() && !IsSingleWorldNet();
    SelectClientViewThreadSchedules();
    SetNetClientViewActive(true);
    CreateSecondaryCollisionManager();
    SetNetClientViewActive(false);
    CreateSecondaryChunkClusterManager(false);
    s_built = true;
    if (drawsClientWorld) SetSceneAcceptsObjects(false);
    RestartCameraManager();
    RestartTriggerRegionManager();
    SelectMainThreadSchedules();
    if (SpawnDisplay* display = SpawnDisplay::GetInstance(); display != nullptr && display->IsRunning())
        display->RestartInClientView();
    RemoveShadowProxiesFromScene();
    NetBeginClientView();
    AddShadowProxiesToScene();
    NetEndClientView();
    // Presentation objects belong to the view that is presented.
    if (drawsClientWorld) {
        MoveGrassPatchesToClientView();
        MoveDustEffectsToClientView();
    }
    // The presentation-only leaves and leaf patches belong to the view presented.
    RestartLeafParticlesForClient();
    RestartLeafPatchesForClient();
}

void TearDownHostWorld() {
    NetBeginClientView();
    DestroySecondaryChunkClusterManager();
    DestroySecondaryCollisionManager();
    if (!IsSingleWorldNet()) ClearClientMarkerTable();
    NetEndClientView();
    s_built = false;
    SetSceneAcceptsObjects(true);
}
