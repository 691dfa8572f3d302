/*
 * Loads sound banks from chunked files and finds their samples by id. Load walks the child chunks:
 * an info chunk creates a bank with its sample records and reserves blocks in sample memory, and a
 * later data chunk fills those blocks. New banks join the s_banks list, which the lookups search
 * in load order. When an existing bank is named, the loaded one is temporary: its data goes into
 * the existing bank's samples and it is freed without joining the list. SetSampleMemory has to
 * come before loading, or samples get no data.
 */
#include "sound/SoundBank.h"

#include <cstring>
#include <vector>

#include "base/FileChunk.h"
#include "base/Log.h"
#include "sound/BitmapAllocator.h"
#include "sound/Engine.h"
#include "sound/SoundDataLocal.h"
#include "sound/SampleHeaderLocal.h"
#include "sound/SoundHooks.h"

namespace Snd {
namespace {

constexpr uint32_t kTagBank = 0x5E262256u;
constexpr uint32_t kTagBankNested = 0x9A644D15u;
constexpr uint32_t kTagInfo = 0x0FB40705u;
constexpr uint32_t kTagData = 0xD872E2A5u;
constexpr uint32_t kKeyName = 0x8D39BDE6u;
constexpr uint32_t kKeyCount = 0x98B889CEu;
constexpr uint32_t kKeySize = 0x23A0D95Cu;
constexpr uint32_t kKeyStream = 0x694AAA0Bu;
constexpr uint32_t kKeyFormat = 0xB99D8552u;
constexpr uint32_t kKeyHeaderEnd = 0x8EBF7143u;
constexpr uint32_t kKeySample = 0x96E382A7u;
constexpr uint32_t kUnit = 128;
constexpr uint32_t kMaxSamples = 65536;
constexpr int kMaxDepth = 8;

BitmapAllocator s_memory;
// Storage for the bitmap that s_memory works on. s_memory is given a pointer into it, so resizing
// it calls for another InitMemory.
std::vector<uint8_t> s_bits;
Bank* s_banks = nullptr;

const char* Name(const char* context) { return context ? context : "bank"; }

struct Header {
    uint32_t name = 0, count = 0, size = 0, format = 0;
    bool stream = false;
};

// Stream banks, reloads and banks without data hold no blocks, so blockCount is tested first. A
// listed bank must be unlinked before this call.
void FreeBank(Bank* bank) {
    if (bank->blockCount) {
        BitmapRange r{bank->firstBlock, bank->blockCount};
        s_memory.Free(r);
    }
    HookFree(kHookPairSound, bank->samples);
    HookFree(kHookPairSound, bank);
}

// Walks the links rather than the banks, so removing the first bank needs no special case. A bank
// that isn't listed changes nothing.
void Unlink(Bank* bank) {
    for (Bank** link = &s_banks; *link; link = &(*link)->next) {
        if (*link == bank) {
            *link = bank->next;
            return;
        }
    }
}

// Reads the INFO words: the header, then up to `bank->sampleCount` sample
// headers. False when a sample header is malformed.
bool ReadSamples(FileChunk& info, Bank* bank, const char* context) {
    // The offset is where the next sample's data starts within the bank. Shared samples don't
    // advance it, since they use bytes that are already counted.
    uint32_t offset = 0;
    uint32_t built = 0;
    while (info.Remaining() >= 4 && built < bank->sampleCount) {
        if (info.ReadU32() != kKeySample) {
            SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: a sample header does not start with \"sample\"\n",
                       Name(context), bank->nameHash);
            return false;
        }
        BankSample s;
        s.formatCode = bank->formatCode;
        SampleHeaderWords words;
        if (!ReadSampleHeaderWords(info, words)) {
            SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: sample header cut short\n", Name(context), bank->nameHash);
            return false;
        }
        s.id = words.id;
        s.size = words.size;
        s.rate = words.rate;
        s.length = words.length;
        if (words.hasShared) {
            // Only the records built so far are searched, so a sample has to come after the one it
            // shares.
            const BankSample* from = FindSharedRecord(bank->samples, built, words.sharedId);
            if (from == nullptr) {
                SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: sample 0x%08x shares unknown sample 0x%08x: skipped\n",
                           Name(context), bank->nameHash, s.id, words.sharedId);
                continue;
            }
            s.rate = from->rate;
            s.data = from->data;
            s.length = from->length;
            s.size = from->size;
            s.offset = from->offset;
            // This points into the bank's own array, which is allocated at full size beforehand
            // and doesn't move as records are added.
            s.shared = from;
        } else if (bank->stream) {
            s.size = 0;
            s.length = 0;
        } else {
            // Testing the size first keeps the subtraction from wrapping. With 1000 bytes in the
            // bank and an offset of 900, a sample of 100 fits (900 > 900 is false) and one of 200
            // doesn't (900 > 800).
            if (s.size > bank->dataSize || offset > bank->dataSize - s.size) {
                SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: sample 0x%08x (%u bytes at %u) passes the bank's %u "
                           "bytes: skipped\n",
                           Name(context), bank->nameHash, s.id, s.size, offset, bank->dataSize);
                continue;
            }
            s.offset = offset;
            if (uint8_t* base = s_memory.Base()) s.data = base + bank->firstBlock * kUnit + offset;
            offset += s.size;
        }
        bank->samples[built++] = s;
    }
    if (built < bank->sampleCount)
        SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: %u of %u sample headers present\n", Name(context),
                   bank->nameHash, built, bank->sampleCount);
    // The count drops to the records really built, so later loops don't visit blank ones.
    bank->sampleCount = built;
    return true;
}

// Copies the data chunk into the bank's blocks, bounded by both.
void ReadData(FileChunk& data, Bank* bank, const char* context) {
    if (bank->stream || s_memory.Base() == nullptr || bank->blockCount == 0) return;
    uint8_t* at = s_memory.Base() + bank->firstBlock * kUnit;
    uint32_t n = data.Size() < bank->dataSize ? data.Size() : bank->dataSize;
    data.ReadBytes(at, n);
    for (uint32_t i = 0; i < bank->sampleCount; ++i) {
        BankSample& s = bank->samples[i];
        // With n at 1000, a sample of 200 bytes at 900 ends at 1100 and loses its data. The sum
        // can't overflow, because ReadSamples kept it within dataSize.
        if (s.shared == nullptr && s.size > 0 && s.offset + s.size > n) {
            SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: sample 0x%08x passes the data chunk: no data\n",
                       Name(context), bank->nameHash, s.id);
            s.data = nullptr;
            s.size = 0;
            s.length = 0;
        }
    }
    // A sample that shares a cut one has no data either (its pointer would lie past the chunk).
    for (uint32_t i = 0; i < bank->sampleCount; ++i) {
        BankSample& s = bank->samples[i];
        // A sharer stands after its source in the array, so one forward pass also clears a chain
        // in which a sharer is itself shared.
        if (s.shared && s.shared->data == nullptr) {
            s.data = nullptr;
            s.size = 0;
            s.length = 0;
        }
    }
}

// Copies each sample of `from` found in `to` (by id) from this data chunk.
void ReloadData(FileChunk& data, const Bank* from, Bank* to) {
    for (uint32_t i = 0; i < from->sampleCount; ++i) {
        const BankSample& s = from->samples[i];
        if (s.shared || s.size == 0) continue;
        for (uint32_t j = 0; j < to->sampleCount; ++j) {
            BankSample& t = to->samples[j];
            if (t.id != s.id || t.shared) continue;
            // Both failures leave the target's present data in place and move on to the next
            // source sample. After a copy the loop goes on, so targets with the same id each get
            // their own blocks.
            if (s.offset > data.Size() || s.size > data.Size() - s.offset || s_memory.Base() == nullptr) break;
            BitmapRange r;
            if (!s_memory.Allocate(s.size, r)) break;
            t.data = s_memory.AddressOf(r);
            t.size = s.size;
            t.length = s.length;
            t.rate = s.rate;
            // The seek is needed because samples without a match are passed over and their bytes
            // stay unread.
            data.SeekData(s.offset);
            data.ReadBytes(t.data, s.size);
        }
    }
}

Bank* Load(FileChunk& chunk, const char* context, uint32_t existingHash, int depth) {
    // The outermost call has depth 0, so depth 8 is still read and depth 9 is refused.
    if (depth > kMaxDepth) {
        SoundDataLine("Snd::LoadBank : %s: banks nested more than %d deep: skipped\n", Name(context), kMaxDepth);
        return nullptr;
    }
    Bank* bank = nullptr;
    // Zero asks for a new bank. A hash that isn't found gives null too, and the bank is then
    // loaded as new.
    Bank* existing = existingHash ? FindBank(existingHash) : nullptr;
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == kTagBank || tag == kTagBankNested) {
            Bank* nested = Load(child, context, existingHash, depth + 1);
            // The first nested bank becomes the result; later ones are loaded as well but not
            // returned.
            if (bank == nullptr) bank = nested;
        } else if (tag == kTagInfo && bank == nullptr) {
            Header h;
            const bool ended = ReadHeaderWords(child, kKeyHeaderEnd, [&](uint32_t key, uint32_t v) {
                if (key == kKeyName) h.name = v;
                else if (key == kKeyCount) h.count = v;
                else if (key == kKeySize) h.size = v;
                else if (key == kKeyStream) h.stream = v == 1;
                else if (key == kKeyFormat) h.format = v;
            });
            if (!ended) {
                SoundDataLine("Snd::LoadBank : %s: bank header without its end\n", Name(context));
                return nullptr;
            }
            if (h.count > kMaxSamples) {
                SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: %u samples is too many\n", Name(context), h.name, h.count);
                return nullptr;
            }
            uint32_t count = h.count;
            // A reload reads no more headers than the existing bank has samples: 10 in the file
            // against 6 loaded gives 6.
            if (existing && existing->sampleCount < count) count = existing->sampleCount;
            Bank* made = static_cast<Bank*>(HookAlloc(kHookPairSound, sizeof(Bank)));
            if (made == nullptr) return nullptr;
            *made = Bank{};
            made->nameHash = h.name;
            made->formatCode = static_cast<uint8_t>(h.format);
            made->stream = h.stream;
            made->dataSize = h.stream ? 0 : h.size;
            if (count) {
                made->samples = static_cast<BankSample*>(HookAlloc(kHookPairSound, sizeof(BankSample) * count));
                // Without memory for the records the count stays 0, and the bank loads with no
                // samples.
                if (made->samples) {
                    for (uint32_t i = 0; i < count; ++i) made->samples[i] = BankSample{};
                    made->sampleCount = count;
                }
            }
            // True when no blocks have to be taken: streams, reloads, whose data gets its own
            // blocks in ReloadData, and banks of size 0.
            bool reserved = h.stream || existing != nullptr || made->dataSize == 0;
            if (!reserved && s_memory.Base() == nullptr) {
                reserved = true;   // silent output: samples without data
                made->dataSize = h.size;
            } else if (!reserved) {
                BitmapRange r;
                if (s_memory.Allocate(made->dataSize, r)) {
                    made->firstBlock = r.first;
                    made->blockCount = r.count;
                    reserved = true;
                }
            }
            if (!reserved) {
                SoundDataLine("Snd::LoadBank : %s: bank 0x%08x: no sample memory for %u bytes\n", Name(context), h.name,
                           made->dataSize);
                FreeBank(made);
                return nullptr;
            }
            // The bank isn't in the list yet, so on failure it can be freed without Unlink, and
            // its blocks go back with it.
            if (!ReadSamples(child, made, context)) {
                FreeBank(made);
                return nullptr;
            }
            if (existing == nullptr) {
                Bank** tail = &s_banks;
                while (*tail) tail = &(*tail)->next;
                *tail = made;
            }
            bank = made;
            SK_LOG(LOG_INFORM, "%s: sound bank 0x%08x: %u samples", Name(context), made->nameHash, made->sampleCount);
        } else if (tag == kTagData && bank != nullptr) {
            // On a reload the bank built from the info chunk serves as a table of offsets and
            // sizes, and is freed once the data is copied.
            if (existing && bank != existing) {
                ReloadData(child, bank, existing);
                FreeBank(bank);
                bank = existing;
            } else if (GetOutputType() != 4) {
                ReadData(child, bank, context);
            }
        }
    }
    // Reached when a reload had no data chunk: the temporary bank goes and the existing one is
    // returned as it was.
    if (existing && bank && bank != existing) {
        FreeBank(bank);
        bank = existing;
    }
    return bank;
}

}  // namespace

// The extra byte keeps the bitmap from being empty even when bytes is 0. This starts the allocator
// afresh, so banks holding blocks should be destroyed first.
void SetSampleMemory(uint8_t* base, uint32_t bytes) {
    s_bits.assign(BitmapAllocator::BitBytes(bytes / kUnit) + 1, 0);
    s_memory.InitMemory(base, bytes, kUnit, s_bits.data());
}

Bank* LoadBank(FileChunk& chunk, const char* context, bool, uint32_t existingHash) {
    return Load(chunk, context, existingHash, 0);
}

Bank* FindBank(uint32_t nameHash) {
    for (Bank* b = s_banks; b; b = b->next)
        if (b->nameHash == nameHash) return b;
    return nullptr;
}

// With duplicate ids the bank loaded first wins. The pointer leads into that bank's array and is
// good until the bank is destroyed.
const BankSample* FindBankSample(uint32_t id, bool includeStreamBanks) {
    for (Bank* b = s_banks; b; b = b->next) {
        if (b->stream && !includeStreamBanks) continue;
        for (uint32_t i = 0; i < b->sampleCount; ++i)
            if (b->samples[i].id == id) return &b->samples[i];
    }
    return nullptr;
}

// Takes the head until the list is empty. Unlink reads the bank's next pointer, so it must run
// before FreeBank.
void DestroyAllBanks() {
    while (Bank* b = s_banks) {
        Unlink(b);
        FreeBank(b);
    }
}

int BankCount() {
    int n = 0;
    for (Bank* b = s_banks; b; b = b->next) ++n;
    return n;
}

}  // namespace Snd
