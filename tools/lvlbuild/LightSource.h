// Level light sources of the level builder: the lights of a level and its
// global lighting record, compiled into one "lght" chunk.
//
//   lights "worlds/tst1.lights"        // in a .lvl.txt description
//
//   Light("sun")                       // a light: its name, then its properties
//   {
//       Type(1)                        // 1 directional, 2 omni, 3 spot
//       Color(1.0, 0.85, 0.6)
//       Rotation(0.2, -0.3, 0.9, 0.1)  // quaternion as the game reads it (a, b, c, d)
//       CastShadow()                   // a property that counts by its presence
//   }
//   Light("lamp") { Type(2) Color(1, 0.1, 0.05) Position(0, 2.5, 73) range(12) }
//   GlobalLights("tst1")               // the global record
//   {
//       Top(90, 100, 120)  Bottom(40, 36, 30)  Light1("sun")  Light2("fill")
//       0xBB6DD0DA("ambient_texture")  // a key written as its hash
//   }
//
// The grammar and records are those of the HUD layouts (HudSource.h): each
// top-level item a "DATA" record {HashName(kind), its name text} followed by
// a "SCOP" of its property records. The chunk's first child is the header
// "HEAD" {u32 item count}, which the game's reader takes first. Records stay
// below 512 bytes of values and texts.
#pragma once

#include <string>

#include "tools/lvlbuild/HudSource.h"

class BuildLog;
class ChunkWriter;

class LightSource {
public:
    // False (with "file:line: message" lines in the log) on a malformed file.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;
    const std::vector<HudSource::Node>& Items() const { return tree_.Items(); }

private:
    HudSource tree_;
};
