// The level-scoped hooks of the interface shell: set-up and tear-down around a level and its frame updates
// (the fonts' and glyph pool's steps are the interface's, InterfaceLevelServices.h; the GUI manager's frame
// step is GuiManager::Update, GuiManager.h).
//
//   CreateSystemFont(); CreateGlyphCache(6000); ResetGuiManager(); ... ClearInterfaceScreens(); DestroyFonts();
#pragma once

#include <cstdint>

#include "Graphics/interface/InterfaceLevelServices.h"

// Level load and mission start: the GUI manager's event pool (64 records), its
// controlling controller and own index 0, then GuiManager::Reset.
void ResetGuiManager();
// Level unload: deletes every interface screen and every element the scripts
// made; the build cursor, the GUI manager's stack and the models handed to
// scripts are forgotten.
void ClearInterfaceScreens();
// A mission's end: the interface object the script glue holds is deleted, the
// network game rules become the current game mode's settings and the hunt
// mode's score-limit choice is cleared.
void ResetShellMissionScriptState();
uint32_t GetShellMissionScriptResets();

// The game's control of movie playback: one RedMovie on the load's Runtime
// heap, the movie file it has open, the shell's movie calls, the frame hooks
// the renderer calls, and full-screen in-game movies that hide the game's
// views while they play. Every call does nothing (or answers false) while
// movies are off (StartupOptions::moviesOff). Main thread only.
//
//   GameMovie::OpenShellMovie("movies\\tst_shell.mvs", "", -1, -1);
//   GameMovie::PlayShellMovie("", "tst_shell", 0, 0, 640, 480, true);
//   GameMovie::PlayInGameMovie("ingame.mvs", "tst_end");   // from a mission
class RedMovie;
class GameMovie {
public:
    // Names longer than this (or leaving the data folder) are refused.
    static constexpr int kMaxPath = 127;
    static constexpr int kPendingNames = 12;

    // The shell load's movie object (CreateShellMovie); the shell's entry
    // reopens the file the scripts had open, its exit closes it.
    static void Create();
    static void CreateShellMovie() { Create(); }
    static void StartShellMovie();
    static void Close(bool freeDefinitions = true);
    static bool OpenShellMovie(const char* fileName, const char* definitionName, int frameHeap, int bufferHeap);
    static bool Reopen();
    static bool IsOpen();
    static void StopShellMovie();
    static bool PlayShellMovie(const char* nextName, const char* definitionName, int x, int y, int w, int h,
                               bool autoAdvance);
    static bool IsMovieActive(const char* name, bool currentOnly);
    static void StopShellPlayback();
    static void SetAudioBus(const char* name);
    // The shell movie's frame step (the shell's frame, with the game step).
    static void Update(float dt);
    // Seconds the frame steps gave the shell movie since the process started.
    static float GetUpdatedSeconds();
    static bool PlayInGameMovie(const char* fileName, const char* definitionName);
    static void StopInGameMovie();
    static bool IsInGameMoviePlaying();
    static int GetInGameState();
    // The per-frame step of an in-game movie, whether a frame is ready, and its draw into the current view.
    static void UpdateInGameMovie();
    static bool IsFrameReady();
    static void RenderFrame();
    static void HideGameViews(bool hide);

    static RedMovie* GetMovie();
    static const char* GetMoviePath();
    static uint32_t GetOpenFailures();
    // The in-game movie's clock: seconds from the performance counter (tests set their own).
    static void SetClock(double (*now)());
};

// Whether the open movie plays (or an in-game movie starts).
bool IsMoviePlaying();
// Builds the path of a movie file name given by a script: "data\_lvl_pc\" + name, or
// a leading "dc:" (any case) for the add-on folder's. False for a name that
// leaves the data folder or does not fit 127 characters.
bool BuildMoviePath(const char* fileName, char* out, int size);
// The in-game movie name queue of the script calls: 12 name hashes.
bool QueueInGameMovieName(uint32_t hash);
bool TakeInGameMovieName(uint32_t& hash);
void ClearInGameMovieNames();
