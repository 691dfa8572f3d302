// Process start, the main window and its message loop.
//
//   main() -> WinMain(instance, 0, commandLine, showCommand) -> GameMain
//
// GameMain runs the start-up sequence (single instance, log, options, window)
// and the message loop, which runs one GameState::Frame whenever no window
// message waits. WM_CLOSE (also what SIGINT/SIGTERM and a frame that yields
// false turn into) ends the mission, unloads, stops the game systems and ends
// the process with exit code 0. A crash (access violation, floating-point
// divide by zero) prints one line on stderr and ends with kCrashExitCode. A
// close request the main loop does not take up within kCloseWatchdogMs (a
// script inside a library call, a blocking read at start-up) ends the process
// with exit code 0 all the same; a second signal ends it at once.
#pragma once

#include <cstdint>

#include "platform/win32/Win32.h"

constexpr const char* kProductTitle = "Halvorix Skirmora II";
constexpr const char* kSingleInstanceMutexName = "XdqiIQ";
constexpr int kCrashExitCode = 3;
// How long a close request may wait for the main loop before the process ends anyway.
constexpr DWORD kCloseWatchdogMs = 2000;

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
int GameMain(HINSTANCE instance, const char* commandLine);

// Structured-exception filter of the frame around GameMain: claims (1) an
// access violation when no debugger was attached at start and a
// floating-point divide by zero; otherwise 0 (the fault goes on).
int CrashFilter(uint32_t code);

// The single-instance lock: taken, held by another running instance, or not
// to be had at all (PlatformLastMutexErrorText says why).
enum class SingleInstanceLock { kTaken, kHeldElsewhere, kFailed };
SingleInstanceLock AcquireSingleInstanceMutex();
void ReleaseSingleInstanceMutex();

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnAppActivate(bool active);

// Does nothing unless the sound engine runs: true restores the volume, false mutes.
void SetSoundMuted(bool unmute);
void MuteSound();
void RestoreSoundVolume();

// appActive: set from every WM_ACTIVATEAPP; the message loop reacts to changes.
void SetAppActive(bool active);
bool IsAppActive();

// Dispatches every waiting window message and returns (long loads, movies).
void PumpMessages();
// True once when a termination signal's close, ignored during a level read,
// is due now that the read is over.
bool TakeDeferredSignalClose();
// The message loop of the running game; returns when WM_QUIT was taken.
void RunMessageLoop();

// The window class name (" Dedicated" appended for dedicated and headless runs).
const char* GetWindowClassName();
