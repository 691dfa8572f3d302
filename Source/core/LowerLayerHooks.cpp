#include "Source/core/LowerLayerHooks.h"

#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/scene/RedShadowProxy.h"
#include "Graphics/scene/RedSwitches.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/SceneRegions.h"
#include "Graphics/scene/SceneServices.h"
#include "Source/collision/Chunk.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/SaveList.h"
#include "Source/core/Shell.h"
#include "Source/core/UpdateRates.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PathProps.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedReflectionRegionFactory.h"
#include "Source/world/RedShadowRegionFactory.h"
#include "Source/world/TerrainHeightField.h"
#include "base/FileStream.h"
#include "base/StreamFile.h"
#include "base/ThreadScheduler.h"
#include "sound/SoundStreamFiles.h"

namespace {

// File objects go to the debug heap while a debug display that inspects them is on.
bool UseDebugFileHeap() { return RedExitSwitch() || IsCameraDebugActive() || NetNearObjectsDebug(); }

// Models attached at a bone draw the first model of their game model.
RedModel* FindDrawnGameModel(uint32_t nameHash) {
    const GameModel* model = FindGameModel(nameHash);
    return model != nullptr ? model->firstModel : nullptr;
}

// The renderer's view of the level's regions (lights bound to regions, ambient regions).
bool RegionOutline(const RedRegion& region, SceneRegionOutline* out) {
    out->shape = region.GetShape();
    out->frame = region.GetMatrix();
    if (out->shape == REGION_SHAPE_CYLINDER_X || out->shape == REGION_SHAPE_CYLINDER_Z)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out->frame.m[r][c] = region.GetMatrix().m[c][r];
    out->halfSize = region.GetSize();
    out->radius = region.GetRadius();
    return true;
}

}  // namespace

void InstallLowerLayerHooks() {
    SceneRegionHooks regions;
    regions.find = &FindRegionById;
    regions.isVisible = [](const RedRegion& r, const RedCamera& camera, float margin) { return r.IsVisible(camera, margin); };
    regions.edgeWeight = [](const RedRegion& r, const Vector3& p, float width) { return r.GetEdgeWeight(p, width); };
    regions.outline = &RegionOutline;
    regions.bound = [](const RedRegion& r) { return &r.GetEdgeBound(); };
    SetSceneRegionHooks(regions);
    InstallShadowRegionFactoryHooks();
    InstallReflectionRegionFactoryHooks();
    SetShadowProxyTerrainRayCast(&TerrainRayCast);
    SetStreamFileServices(&Snd::SoundStreamFileServices());
    SetFileHeapDebugQuery(UseDebugFileHeap);
    // The video-mode cache goes where the saves go when the data folder cannot take it.
    SetVideoModeUserFolderHook(&MakeSaveStorageFolder);
    SetGameModelQuery(FindDrawnGameModel);
    ThreadSchedulerHooks scheduler;
    scheduler.isNetworkGame = IsNetworkGame;
    scheduler.isMultiplayerClient = IsMultiplayerClient;
    scheduler.defaultPoll = PollUpdateRates;
    SetThreadSchedulerHooks(scheduler);
    FrameMovieHooks movie;
    movie.isInGameMoviePlaying = &GameMovie::IsInGameMoviePlaying;
    movie.updateInGameMovie = &GameMovie::UpdateInGameMovie;
    movie.isFrameReady = &GameMovie::IsFrameReady;
    movie.renderFrame = &GameMovie::RenderFrame;
    InstallFrameMovieHooks(movie);
    SetOutsideLevelSectionQuery(&IsOutsideLevelSection);
    // The prop chunk's path props are objects of their classes.
    PathPropHooks paths;
    paths.findClass = [](uint32_t name) -> void* { return FindEntityClass(name); };
    paths.create = [](void* cls, const Matrix4& frame) {
        EntityDesc desc;
        desc.placement = frame;
        return static_cast<EntityClass*>(cls)->CreateObject(desc) != nullptr;
    };
    SetPathPropHooks(paths);
    // Debris: its impact, flight and rest effects, and the game object a fast piece crushes.
    ChunkHooks debris;
    debris.spawnEffect = [](uint32_t effectClass, const Matrix4& at) {
        OvEffectClass* c = OvEffectClass::Find(effectClass);
        OvEffectObject* instance = c != nullptr ? c->CreateInstance() : nullptr;
        if (instance != nullptr) instance->PlaceAtPoint(&at, false);
    };
    debris.startEffect = [](uint32_t effectClass, const Matrix4* frame, const Matrix4* local) -> KtlHandled* {
        OvEffectClass* c = OvEffectClass::Find(effectClass);
        OvEffectObject* instance = c != nullptr ? c->CreateInstance() : nullptr;
        if (instance != nullptr) instance->PlaceAtPointWithOffset(frame, local != nullptr ? local : &IdentityMatrix, true);
        return instance;
    };
    // The piece's matrices may go before the effect's last step: it stops following them first.
    debris.removeEffect = [](KtlHandled* effect) {
        auto* e = static_cast<OvEffectObject*>(effect);
        e->StopFollowing();
        e->Remove();
    };
    debris.crush = [](CollisionObject* other) {
        GameObject* g = other != nullptr ? other->AsGameObject() : nullptr;
        if (g == nullptr) return false;
        const DamageOwner none;
        g->Kill(&none, true);
        return true;
    };
    SetChunkHooks(debris);
    // A level animation held while its object has a team asks the object's team.
    SetAnimatedObjectTeamQuery([](const CollisionObject& object) {
        const GameObject* g = object.AsGameObject();
        return g != nullptr ? g->GetTeam() : 0;
    });
    // The online code's return to the shell with an error is the shell's message when settled.
    SetOnlineReturnToShellHook([](int code, const char* key) { ShowShellMessageWhenSettled(code, key); });
}
