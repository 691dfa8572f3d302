// Sound configuration chunks ("snd_" and the top-level bank chunk) of level
// files: buses, sound definitions, spaces, presets, curves and banks.
//
//   Snd::ConfigurationHook hooks[] = {{0x5E262256u, &LoadCommonSoundBank}, {0x9A644D15u, &LoadCommonSoundBank}};
//   Snd::EngineBase::LoadConfiguration(chunk, path, true, hooks, 2);   // hooked children go to the hooks
//   {kMyKind, &ReadMyRecord, &state}   // a hook on a record kind reads that record's properties
//   Snd::BankRecord* bank = Snd::LoadBankChunk(child, context, 0, 0);  // null when not read
//
// Bad records are skipped with a debug line naming the chunk and key; the
// rest of the container is read. Game thread, under the engine lock.
#pragma once

#include <cstdint>

class FileChunk;

namespace Snd {

// Tried before the built-in rules. `key` is a child's tag (the hook gets the
// child) or a record kind (the hook gets the record's property container in
// place of the kind's reader); `argument` is the hook's own.
struct ConfigurationHook {
    uint32_t key;
    void (*hook)(FileChunk& chunk, const char* context, void* argument);
    void* argument = nullptr;
};

// What the level loader reads of a loaded bank.
struct BankRecord {
    uint8_t needsCommonBank;   // 1: "data\_lvl_pc\sound\common.bnk" must be read
    uint32_t bankValue;        // handed on when the common bank is read
};

class EngineBase {
public:
    // Reads a configuration container; false when an unknown record kind
    // stopped it (the records before it stay).
    static bool LoadConfiguration(FileChunk& chunk, const char* context, bool loadBanks,
                                  const ConfigurationHook* hooks, int hookCount);
};

// Reads a sound bank chunk (`bankValue` names a bank loaded before whose
// data this chunk holds); its bank record, or null.
BankRecord* LoadBankChunk(FileChunk& chunk, const char* context, int flag, uint32_t bankValue);

}  // namespace Snd
