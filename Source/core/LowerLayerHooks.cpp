#include "Source/core/LowerLayerHooks.h"

#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/scene/RedSwitches.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/SceneServices.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/NetServices.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/FileStream.h"
#include "base/StreamFile.h"
#include "base/ThreadScheduler.h"
#include "sound/SoundStreamFiles.h"

namespace {

// File objects go to the debug heap while a debug display that inspects them is on.
bool UseDebugFileHeap() { return RedExitSwitch() || IsCameraDebugActive() || NetNearObjectsDebug(); }

}  // namespace

void InstallLowerLayerHooks() {
    SetStreamFileServices(&Snd::SoundStreamFileServices());
    SetFileHeapDebugQuery(UseDebugFileHeap);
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
}
