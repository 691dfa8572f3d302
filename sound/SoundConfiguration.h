// Sound configuration and bank chunks of level files.
//
//   Snd::ConfigurationHook hooks[] = {{0x5E262256u, &LoadCommonSoundBank}, {0x9A644D15u, &LoadCommonSoundBank}};
//   Snd::EngineBase::LoadConfiguration(chunk, path, false, hooks, 2);   // hooked children go to the hooks
//   Snd::BankRecord* bank = Snd::LoadBankChunk(child, context, 0, 0);  // null when not read
#pragma once

#include <cstdint>

class FileChunk;

namespace Snd {

// A child of a configuration chunk with this tag is handed to `hook` with the context.
struct ConfigurationHook {
    uint32_t tag;
    void (*hook)(FileChunk& child, const char* context);
};

// What the level loader reads of a loaded bank.
struct BankRecord {
    uint8_t needsCommonBank;   // 1: "data\_lvl_pc\sound\common.bnk" must be read
    uint32_t bankValue;        // handed on when the common bank is read
};

class EngineBase {
public:
    // Reads a sound configuration chunk ("snd_" and tag 0x5E262256); children
    // with a hooked tag go to their hook, the others it reads itself.
    static bool LoadConfiguration(FileChunk& chunk, const char* context, bool flag, const ConfigurationHook* hooks,
                                  int hookCount);
};

// Reads a sound bank chunk; its bank record, or null.
BankRecord* LoadBankChunk(FileChunk& chunk, const char* context, int flag, uint32_t commonBank);

}  // namespace Snd
