// Start-up options set by the command line (CommandLineApply) and read by the
// process start, the frame step and the devices.
//
//   g_startupOptions.headless        no-render run (null device, null input)
//   g_startupOptions.fixedFrameRate  > 0: every frame steps 1/rate s; <= 0: measured
//
// Reset with `g_startupOptions = StartupOptions{}` (tests); the process start
// clears only the four options it owns (ResetStartupOptionsForRun).
#pragma once

#include <cstdint>

struct StartupOptions {
    bool windowed = false;            // "win"
    int32_t windowWidth = 0;          // "resolution": 0 keeps 800
    int32_t windowHeight = 0;         // "resolution": 0 keeps 600
    bool enumerateHardware = false;   // hardware-enumeration run
    bool headless = false;            // "norender"
    bool unseenWindow = false;        // the window runs on an offscreen video driver: paced as headless
    bool soundOff = false;            // "nosound": the sound engine starts silent
    float soundBufferMs = 100.0f;     // 0x0652936B: at least 20
    int32_t soundSampleRate = 48000;  // 0xD0BD1109: the nearest listed rate
    int32_t soundVoices = 32;         // 0x8CEAC9BD: 8..32
    bool noPresentPause = false;      // "nowait": no pause after a headless present, no nap in its frame
    bool noFocusPause = false;        // "nofocuspause": losing the focus never pauses a local mission
    bool moviesOff = false;
    float fixedFrameRate = 0.0f;      // "fixedrate"
    bool forbidShaders = false;       // "fixedfunction": the renderer's fixed-function path
    bool missionFromCommandLine = false;
    bool autoNet = false;             // "autonet": later plain arguments are rotation entries
    char autoNetMode[32] = {};
    int32_t commandLineMode = 0;      // 0, 1 (join pending) or 2
    bool firstPersonEnabled = true;   // 0x6363D774: players may toggle the first-person view
    bool finalScoreLog = false;       // "logfinalscore": each ended mission appends a line to "finalscore.log"
    bool noNewProfiles = false;       // no new profiles and nothing saved (the save machine's no-save mode)
    bool safeStartup = false;         // "safemode": the profile's sound output and video options reset when validated
};

extern StartupOptions g_startupOptions;

// A run started as a dedicated server ("/autonet dedicated").
bool IsDedicatedRun();

// Clears the options a run starts without: headless, the unseen window,
// sound off, the headless present pause switch and the fixed frame rate.
void ResetStartupOptionsForRun();
