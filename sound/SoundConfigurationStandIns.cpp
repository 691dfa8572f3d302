// Stand-in for the sound configuration and bank readers until the sound engine is built: each reports its chunk and reads nothing.
#include "sound/SoundConfiguration.h"

#include "base/FileChunk.h"

namespace Snd {

bool EngineBase::LoadConfiguration(FileChunk& chunk, const char*, bool, const ConfigurationHook*, int) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

BankRecord* LoadBankChunk(FileChunk& chunk, const char*, int, uint32_t) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return nullptr;
}

}  // namespace Snd
