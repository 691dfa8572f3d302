// Sound banks: sample headers and, for resident banks, sample data copied
// into the engine's sample memory; plain definitions refer to bank samples
// by id. Every size and offset read from a bank is bounded by its data chunk
// and by the bank's reservation in sample memory.
//
//   Snd::Bank* bank = Snd::LoadBank(chunk, context, true, 0);
//   const Snd::BankSample* s = Snd::FindBankSample(id, false);   // stream banks skipped
#pragma once

#include <cstdint>

class FileChunk;

namespace Snd {

struct BankSample {
    uint8_t kind = 0;
    uint8_t formatCode = 0;
    uint32_t rate = 0;
    uint32_t size = 0;
    uint32_t id = 0;
    uint8_t* data = nullptr;   // in sample memory; null for stream banks and output type 4
    uint32_t length = 0;
    const BankSample* shared = nullptr;
    uint32_t offset = 0;       // in the bank's data chunk
};

struct Bank {
    uint8_t kind = 0;
    BankSample* samples = nullptr;
    uint32_t sampleCount = 0;
    uint32_t nameHash = 0;
    uint8_t formatCode = 0;
    uint32_t firstBlock = 0;
    uint32_t blockCount = 0;
    uint32_t dataSize = 0;
    Bank* next = nullptr;
    bool stream = false;
};

// Reads a bank chunk; `existingHash` names a bank loaded before whose data
// this chunk holds (its samples are filled from it). None when the bank
// cannot be loaded.
Bank* LoadBank(FileChunk& chunk, const char* context, bool firstOnly, uint32_t existingHash);
Bank* FindBank(uint32_t nameHash);
const BankSample* FindBankSample(uint32_t id, bool includeStreamBanks);
void DestroyAllBanks();
int BankCount();
// The sample memory's allocator (the engine sets it over its 32 MiB).
void SetSampleMemory(uint8_t* base, uint32_t bytes);

}  // namespace Snd
