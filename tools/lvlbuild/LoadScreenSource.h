// Loading-screen settings of the level builder: the records and scopes of
// a "load" chunk, read by the game's loading screen from "Load\load.lvl".
//
//   loadscreen "load/load.cfg"            // in a .lvl.txt description
//
//   0x8689C861()                          // the general settings
//   {
//       0x93C0F4F7("tst_load_background") // background texture
//       0xC5AD880F("tst.loadhint")        // hint keys tst.loadhint.1, .2, ...
//   }
//   0x37A3E893("tst1") { 0x31A6BC76(8) }  // the settings of map "tst1"
//
// The grammar and records are those of the HUD layouts (HudSource.h); the
// top-level items become the chunk's records, each followed by its scope.
#pragma once

#include <string>

#include "tools/lvlbuild/HudSource.h"

class BuildLog;
class ChunkWriter;

class LoadScreenSource {
public:
    // False (with "file:line: message" lines in the log) on a malformed file.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;

private:
    HudSource tree_;
};
