// The game's control of movie playback (GameMovie, ShellLevelServices.h).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedMovie.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/ConfinedPath.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PerfCounter.h"
#include "Source/core/ProcessStart.h"
#include "sound/Bus.h"

namespace {

// A fresh press of accept (a click), back or start on controller 0 skips an in-game movie.
bool SkipPressed() {
    // A press counts only when the raw value crosses 0.125 in this record: 0.0 to 0.5 is fresh,
    // while a button held at 0.5 is not. The output must reach the threshold as well.
    const InterfaceControlRecord* r = OvInputManager::GetControllerAnalog(0);
    if (r == nullptr) return false;
    for (int control : {0, 1, 2})
        if (r->output[control] >= 0.125f && r->previousRaw[control] < 0.125f && r->raw[control] >= 0.125f) return true;
    return false;
}

constexpr uint32_t kInGameBus = HashName("shellmovies");
// StopInGameMovie ignores requests until more than this time has passed since PlayInGameMovie.
constexpr double kStopGuardSeconds = 2.0;
constexpr int kPlayAfterFrames = 4;
constexpr int kMaxLocalPlayers = 2;

// The one state behind all functions here, for shell movies and in-game movies alike. An in-game
// movie uses the same movie object, path and open flag as a shell movie, so only one file is open
// at a time.
struct MovieState {
    RedMovie* movie = nullptr;
    // The heap the movie was made on, selected again to delete it; -1 while there is no movie.
    int movieHeap = -1;
    char path[GameMovie::kMaxPath + 1] = {};
    char name[64] = {};
    bool open = false;
    int frameHeap = -1;
    int bufferHeap = -1;
    uint32_t openFailures = 0;
    // 0 none, 1 requested, 2 file opened and waiting a few frames, 3 playing. PlayInGameMovie sets
    // 1, UpdateInGameMovie moves it on, and StopInGameMovie returns it to 0.
    int inGameState = 0;
    int inGameFrames = 0;
    char inGamePath[GameMovie::kMaxPath + 1] = {};
    char inGameDefinition[64] = {};
    double inGameStart = 0.0;
    bool inGameActive = false;
    // Which players' spawn displays HideGameViews closed, so that only those are opened again.
    bool spawnWasOpen[kMaxLocalPlayers] = {};
    float updatedSeconds = 0.0f;
    // Clock value of the last step in state 3; 0 means there was none yet.
    double lastStep = 0.0;
};

MovieState s_state;

double PerformanceSeconds() { return double(PerfCounterNow()) / double(PerfCounterFrequency()); }
double (*s_clock)() = &PerformanceSeconds;

bool MoviesOff() { return g_startupOptions.moviesOff; }

void CopyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

}  // namespace

// Makes a checked data path from a script's file name. A leading "dc:" in any case selects the
// add-on folder and is cut off first, so the later checks see the bare name and "dc:" alone is
// refused as empty.
bool BuildMoviePath(const char* fileName, char* out, int size) {
    if (fileName == nullptr || out == nullptr || size <= 0) return false;
    bool addOn = false;
    if (strncasecmp(fileName, "dc:", 3) == 0) {
        addOn = true;
        fileName += 3;
    }
    if (fileName[0] == 0 || std::strlen(fileName) > size_t(GameMovie::kMaxPath) || !IsPathInsideWorkingFolder(fileName)) {
        SK_LOG(LOG_WARNING, "Movie file name '%.140s' refused: it leaves the data folder or is too long", fileName);
        return false;
    }
    // Larger than the permitted 127 characters, so a path that is too long can be built, measured
    // and refused.
    char path[256];
    if (!BuildDataPath(fileName, kDataPathOther, path, sizeof path, addOn) || std::strlen(path) > size_t(GameMovie::kMaxPath)) {
        SK_LOG(LOG_WARNING, "Movie file name '%.140s' refused: the path is longer than 127 characters", fileName);
        return false;
    }
    CopyText(out, size_t(size), path);
    return true;
}

// Null brings back the performance counter.
void GameMovie::SetClock(double (*now)()) { s_clock = now != nullptr ? now : &PerformanceSeconds; }

RedMovie* GameMovie::GetMovie() { return s_state.movie; }
const char* GameMovie::GetMoviePath() { return s_state.path; }
uint32_t GameMovie::GetOpenFailures() { return s_state.openFailures; }
int GameMovie::GetInGameState() { return s_state.inGameState; }

void GameMovie::Create() {
    if (MoviesOff() || s_state.movie != nullptr) return;
    const int previous = MemHeapSelect(kHeapRuntime);
    s_state.movie = new RedMovie;
    MemHeapSelect(previous);
    s_state.movieHeap = kHeapRuntime;
    // Outside the shell the sound goes to the in-game movie bus; in the shell the bus is left for
    // SetAudioBus to choose.
    if (GameState::GetCurrentId() != GameState::kShellId) {
        Snd::Bus* bus = Snd::FindBus(kInGameBus);
        s_state.movie->SetBus(bus);
    }
}

void GameMovie::Close(bool freeDefinitions) {
    if (freeDefinitions) FreeMovieDefinitions();
    // The file is closed while the movie object still exists; the delete follows.
    StopShellMovie();
    if (s_state.movie != nullptr) {
        const int previous = MemHeapSelect(s_state.movieHeap >= 0 ? s_state.movieHeap : kHeapRuntime);
        delete s_state.movie;
        MemHeapSelect(previous);
        s_state.movie = nullptr;
    }
    s_state.movieHeap = -1;
}

bool GameMovie::OpenShellMovie(const char* fileName, const char* definitionName, int frameHeap, int bufferHeap) {
    if (MoviesOff()) return false;
    if (s_state.movie == nullptr) {
        SK_LOG(LOG_WARNING, "Movie file '%.127s' not opened: no movie is made in this load", fileName != nullptr ? fileName : "");
        return false;
    }
    char path[kMaxPath + 1] = {};
    if (!BuildMoviePath(fileName, path, sizeof path)) {
        ++s_state.openFailures;
        return false;
    }
    const int heap = s_state.movieHeap >= 0 ? s_state.movieHeap : kHeapRuntime;
    // A negative heap means the movie's own. Both are stored before the early return below, so
    // they also apply to a later Reopen.
    s_state.frameHeap = frameHeap < 0 ? heap : frameHeap;
    s_state.bufferHeap = bufferHeap < 0 ? heap : bufferHeap;
    // Asking again for the file that is already open does not restart it.
    if (s_state.open && std::strcmp(path, s_state.path) == 0) return true;
    // Must come before the copies, because it clears the stored path and name.
    StopShellMovie();
    CopyText(s_state.path, sizeof s_state.path, path);
    CopyText(s_state.name, sizeof s_state.name, definitionName);
    return Reopen();
}

// Opens the stored path unless it is open already. A failure leaves the path in place, so
// StartShellMovie can try again; after StopShellMovie the path is empty and this returns false.
bool GameMovie::Reopen() {
    if (MoviesOff() || s_state.movie == nullptr || s_state.path[0] == 0) return false;
    if (s_state.open) return true;
    s_state.open = s_state.movie->Open(s_state.path, s_state.frameHeap, s_state.bufferHeap, -1, -1);
    if (!s_state.open) ++s_state.openFailures;
    return s_state.open;
}

void GameMovie::StartShellMovie() {
    if (!MoviesOff()) Reopen();
}

bool GameMovie::IsOpen() { return !MoviesOff() && s_state.movie != nullptr && s_state.open; }

void GameMovie::StopShellMovie() {
    if (s_state.movie != nullptr && s_state.open) s_state.movie->Close();
    s_state.open = false;
    s_state.path[0] = 0;
    s_state.name[0] = 0;
}

// Needs an open file and a known definition. The first definition is started and the next one is
// queued behind it; an unknown next name is skipped, and the result is still true.
bool GameMovie::PlayShellMovie(const char* nextName, const char* definitionName, int x, int y, int w, int h,
                               bool autoAdvance) {
    if (!IsOpen() || definitionName == nullptr) {
        if (!MoviesOff()) SK_LOG(LOG_WARNING, "Movie '%.63s' not played: no movie file is open", definitionName != nullptr ? definitionName : "");
        return false;
    }
    MovieDefinition* d = MovieDefinition::Find(HashName(definitionName));
    if (d == nullptr) {
        SK_LOG(LOG_WARNING, "Movie '%.63s' is not defined", definitionName);
        return false;
    }
    // Hidden only once the definition is found, so a failed call leaves the interface on screen.
    // StopShellPlayback shows it again.
    SetFullScreenInterfaceVisible(false);
    s_state.movie->SetRect(float(x), float(y), float(w), float(h), true);
    s_state.movie->PlayDefinition(d, false);
    s_state.movie->SetKeepPlaying(autoAdvance);
    if (nextName != nullptr && nextName[0] != 0)
        if (MovieDefinition* next = MovieDefinition::Find(HashName(nextName))) s_state.movie->PlayDefinition(next, true);
    return true;
}

bool IsMoviePlaying() {
    if (MoviesOff()) return false;
    // A requested in-game movie counts as playing before its first frame; in state 3 the movie
    // itself decides.
    if (s_state.inGameState == 1 || s_state.inGameState == 2) return true;
    return GameMovie::IsOpen() && s_state.movie->IsPlaying();
}

bool GameMovie::IsMovieActive(const char* name, bool currentOnly) {
    if (!IsOpen() || name == nullptr) return false;
    const MovieDefinition* d = MovieDefinition::Find(HashName(name));
    if (d == nullptr) return false;
    // With currentOnly the definition must be the one on screen now; otherwise a place in the
    // queue is enough.
    if (currentOnly) return s_state.movie->GetCurrentDefinition() == d;
    return s_state.movie->IsDefinitionQueued(d);
}

void GameMovie::StopShellPlayback() {
    if (!IsOpen() || !s_state.movie->IsPlaying()) return;
    s_state.movie->Stop(true);
    SetFullScreenInterfaceVisible(true);
}

void GameMovie::SetAudioBus(const char* name) {
    if (MoviesOff() || s_state.movie == nullptr) return;
    // A null or empty name takes the movie off its bus.
    s_state.movie->SetBus(name != nullptr && name[0] != 0 ? Snd::FindBus(HashName(name)) : nullptr);
}

void GameMovie::Update(float dt) {
    // One NaN would stay in the sum for good, so it is not added. The total runs on even with no
    // movie open.
    if (std::isfinite(dt)) s_state.updatedSeconds += dt;
    if (IsOpen()) s_state.movie->Update(dt);
}

float GameMovie::GetUpdatedSeconds() { return s_state.updatedSeconds; }

bool GameMovie::IsFrameReady() {
    if (!IsOpen() || !s_state.movie->IsPlaying()) return false;
    s_state.movie->PrepareFrame();
    return true;
}

void GameMovie::RenderFrame() {
    if (!IsOpen()) return;
    s_state.movie->BeginSprites();
    if (s_state.movie->IsPlaying()) PumpMessages();
}

// Only records the request and returns true; the file is opened by the next UpdateInGameMovie, so
// a missing file shows up later. Refused while another in-game movie is in progress.
bool GameMovie::PlayInGameMovie(const char* fileName, const char* definitionName) {
    if (MoviesOff() || s_state.inGameState != 0 || fileName == nullptr) return false;
    char name[kMaxPath + 1];
    // snprintf returns the length the full text needs. "Movies\" takes 7 of the 127 characters, so
    // names of up to 120 fit and longer ones are refused instead of cut.
    if (std::snprintf(name, sizeof name, "Movies\\%s", fileName) >= int(sizeof name)) {
        ++s_state.openFailures;
        return false;
    }
    s_state.inGameActive = true;
    s_state.inGameState = 1;
    s_state.inGameFrames = 0;
    SetViewSceneEnabled(0, false);
    SetViewInterfaceEnabled(0, false);
    CopyText(s_state.inGamePath, sizeof s_state.inGamePath, name);
    CopyText(s_state.inGameDefinition, sizeof s_state.inGameDefinition, definitionName);
    // The stop guard counts from the request, not from the first picture.
    s_state.inGameStart = s_clock();
    return true;
}

// Does nothing in the first 2 seconds: a call at 1.5 s leaves the movie running. After that it
// brings the views back and deletes the movie object, but keeps the definitions.
void GameMovie::StopInGameMovie() {
    if (s_state.inGameState == 0 || s_clock() - s_state.inGameStart <= kStopGuardSeconds) return;
    s_state.inGameState = 0;
    s_state.inGameFrames = 0;
    s_state.inGameActive = false;
    HideGameViews(false);
    StopShellPlayback();
    StopShellMovie();
    Close(false);
}

bool GameMovie::IsInGameMoviePlaying() { return !MoviesOff() && s_state.inGameActive; }

// Hiding and showing belong together: hiding notes and closes the spawn displays in state 3, and
// showing opens those again and clears the notes, so a second show opens none.
void GameMovie::HideGameViews(bool hide) {
    for (int i = 0; i < GetViewCount(); ++i) {
        SetViewSceneEnabled(i, !hide);
        SetViewInterfaceEnabled(i, !hide);
    }
    SpawnDisplay* spawn = SpawnDisplay::GetInstance();
    for (int local = 0; local < kMaxLocalPlayers; ++local) {
        if (hide) {
            s_state.spawnWasOpen[local] = false;
            if (spawn == nullptr || local >= GetLocalPlayerCount()) continue;
            if (spawn->GetState() == 3) {
                s_state.spawnWasOpen[local] = true;
                spawn->Close(GetLocalPlayerCharacter(local));
            }
        } else if (s_state.spawnWasOpen[local]) {
            s_state.spawnWasOpen[local] = false;
            if (spawn != nullptr && local < GetLocalPlayerCount()) spawn->Open(GetLocalPlayerCharacter(local));
        }
    }
}

// Moves the in-game movie on by at most one state per call, so it has to be called every frame. If
// the file does not open, the states still advance, and state 3 ends the movie once the stop guard
// allows it.
void GameMovie::UpdateInGameMovie() {
    if (MoviesOff()) return;
    switch (s_state.inGameState) {
        case 1:
            StopAllSounds();
            // Makes the movie only if there is none yet.
            Create();
            s_state.frameHeap = s_state.bufferHeap = kHeapRuntime;
            if (s_state.movie != nullptr) {
                StopShellMovie();
                CopyText(s_state.path, sizeof s_state.path, "");
                OpenShellMovie(s_state.inGamePath, s_state.inGameDefinition, kHeapRuntime, kHeapRuntime);
            }
            s_state.inGameState = 2;
            HideGameViews(true);
            ++s_state.inGameFrames;
            break;
        case 2:
            // The call that opened the file counted as 1, so the next two calls only wait and the
            // third, with the count at 4, starts playback.
            if (++s_state.inGameFrames < kPlayAfterFrames) break;
            PlayShellMovie("", s_state.inGameDefinition, 0, 0, RedInterface::Screen().Width(),
                           RedInterface::Screen().Height(), false);
            // Takes all the waiting names, even if no file is open, and queues the known
            // definitions behind the first.
            for (uint32_t hash = 0; TakeInGameMovieName(hash);)
                if (MovieDefinition* d = MovieDefinition::Find(hash); d != nullptr && IsOpen())
                    s_state.movie->PlayDefinition(d, true);
            s_state.inGameState = 3;
            // Makes the first step 0, so the time spent opening and waiting is not skipped in the
            // movie.
            s_state.lastStep = 0.0;
            break;
        case 3:
        {
            ++s_state.inGameFrames;
            // The movie clock follows real time (a fixed step would run the frames at the display's rate).
            const double now = s_clock();
            const double step = s_state.lastStep > 0.0 ? now - s_state.lastStep : 0.0;
            s_state.lastStep = now;
            // A step of 0.016 s is passed on as it is; one of 1 s or more, as after a stall, or a
            // clock running backwards counts as 0, so the movie resumes where it was.
            if (IsOpen()) s_state.movie->Update(static_cast<float>(step > 0.0 && step < 1.0 ? step : 0.0));
            // Asked again on every call while the movie is over, so one that ends within the guard
            // time is closed as soon as the guard has passed.
            if (!IsOpen() || !s_state.movie->IsPlaying() || SkipPressed()) StopInGameMovie();
            break;
        }
        default:
            if (IsOpen()) StopInGameMovie();
            break;
    }
}
