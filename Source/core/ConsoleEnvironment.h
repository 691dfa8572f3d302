// Console lines from the environment: SK_CONSOLE holds console lines separated
// by ';' (for example "vis.Enable 0; render.FarScene 0"), run once the
// renderer has started for a load, so the variables of every level exist.
//
//   RunEnvironmentConsoleLines();   // after RendererStartup
//
// Main thread only.
#pragma once

// Runs the lines; yields how many named an existing console entry.
int RunEnvironmentConsoleLines();
