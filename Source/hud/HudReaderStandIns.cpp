// Stand-in for the HUD chunk reader until the HUD is built: it reports its chunk and reads nothing.
#include "Source/hud/HudManager.h"

#include "base/FileChunk.h"

namespace HUD {

bool Manager::LoadChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

}  // namespace HUD
