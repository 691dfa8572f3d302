// The HUD manager as the level loader uses it: the reader of "hud_" chunks. Main thread only.
//
//   HUD::Manager::LoadChunk(chunk);
#pragma once

class FileChunk;

namespace HUD {

class Manager {
public:
    // Reads a "hud_" chunk (stream at its data start); yields whether it was read.
    static bool LoadChunk(FileChunk& chunk);
    // Level set-up and tear-down.
    static void Setup();
    static void Teardown();
};

}  // namespace HUD
