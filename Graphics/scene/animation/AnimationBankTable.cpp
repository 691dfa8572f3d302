// The animation bank table and the readers of the "zaf_" and "zaa_" level chunks.
#include <cstring>
#include <new>

#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimationEventTable.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/AnimationUsersLocal.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Graphics/scene/animation/SkeletonFile.h"
#include "base/ChunkTag.h"
#include "base/IdTable.h"
#include "base/KtlMemChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int kMaxBanks = 1024;
constexpr uint32_t kMaxBankName = 48;   // bytes with the terminator

IdTable<RedAnimation*, 2048> s_banks;   // twice the banks: the table never fills before the count does
// Entries 0 to s_count - 1 are in use, and s_ofLevel runs parallel to them.
RedAnimation* s_list[kMaxBanks];
bool s_ofLevel[kMaxBanks];
int s_count = 0;

// Deletes no bank. A caller that wants them freed must do so first, as the list can't be walked
// once the count is zero.
void ForgetBanks() {
    s_banks.Clear();
    s_count = 0;
    ResetChannelPositionCache();
    ForgetAnimationUsers();
}

// Banks and users of a level go with its heaps: forgotten, not freed.
struct InstallLevelDiscardHook {
    InstallLevelDiscardHook() {
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) {
            DropAnimationUsersIn(begin, end);
            bool any = false;
            // One bank made on a level heap, or lying in the discarded span, is enough to empty
            // the whole table.
            for (int i = 0; i < s_count && !any; ++i) any = s_ofLevel[i] || LiesInSpan(s_list[i], begin, end);
            if (any) ForgetBanks();
        });
    }
} s_installLevelDiscardHook;

// The bank name for messages: the NAME text, cut at the limit.
struct BankName {
    char text[kMaxBankName] = "?";
    bool fits = false;
};

// Reads the first child, which must be NAME.
bool ReadBankName(KtlMemChunk& chunk, BankName* name) {
    KtlMemChunk child;
    if (!chunk.NextChild(child) || child.Tag() != ChunkTag("NAME")) return false;
    // The search never goes past the chunk or the 48-byte limit. With 60 bytes and no zero among
    // the first 48, n is 48, no end is found and 47 characters are kept for the message, with fits
    // left false.
    const uint32_t n = child.Size() < kMaxBankName ? child.Size() : kMaxBankName;
    const void* end = std::memchr(child.Data(), 0, n);
    const uint32_t length = end != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - child.Data())
                                           : (n < kMaxBankName ? n : kMaxBankName - 1);
    std::memcpy(name->text, child.Data(), length);
    name->text[length] = 0;
    name->fits = end != nullptr;
    return true;
}

bool CheckName(KtlMemChunk& chunk, BankName* name) {
    if (!ReadBankName(chunk, name)) {
        // The name still reads "?" here, because ReadBankName returned before copying anything.
        SK_LOG(LOG_WARNING, "animation bank %s: the chunk does not begin with NAME; skipped", name->text);
        return false;
    }
    if (!name->fits) {
        SK_LOG(LOG_WARNING, "animation bank %s: NAME is longer than 47 characters; skipped", name->text);
        return false;
    }
    if (name->text[0] == 0) {
        SK_LOG(LOG_WARNING, "animation bank %s: NAME is empty; skipped", name->text);
        return false;
    }
    return true;
}

// The bank of the name, made and entered when absent; null (with a warning) when the table is full.
RedAnimation* EnterBank(const BankName& name) {
    const uint32_t hash = HashName(name.text);
    // The skeleton and animation readers meet here: whichever chunk comes first makes the bank and
    // the other one adds to it.
    if (RedAnimation* bank = s_banks.Find(hash)) return bank;
    if (s_count >= kMaxBanks) {
        SK_LOG(LOG_WARNING, "animation bank %s: the table of %d banks is full; skipped", name.text, kMaxBanks);
        return nullptr;
    }
    RedAnimation* bank = new (std::nothrow) RedAnimation(hash);
    // Entered in the hash table before the list, so a failed insert leaves the count and the list
    // untouched and just the new bank has to be deleted.
    if (bank == nullptr || !s_banks.Insert(hash, bank)) {
        delete bank;
        SK_LOG(LOG_WARNING, "animation bank %s: no room for the bank; skipped", name.text);
        return nullptr;
    }
    // Noted at creation, from the heap current at that moment, for the discard hook to test later.
    s_ofLevel[s_count] = MemHeapIsLevelHeap(MemHeapGetCurrent());
    s_list[s_count++] = bank;
    return bank;
}

}  // namespace

RedAnimation* FindRedAnimation(uint32_t name) { return s_banks.Find(name); }

int GetRedAnimationCount() { return s_count; }

bool LoadSkeletonBank(KtlMemChunk& chunk) {
    BankName name;
    if (!CheckName(chunk, &name)) return false;
    // The file is read before the bank is entered, so a bad skeleton leaves no empty bank behind.
    // A bank that already has a skeleton keeps it, and the chunk's data isn't read.
    const RedAnimation* existing = s_banks.Find(HashName(name.text));
    SkeletonFile* file = nullptr;
    if (existing == nullptr || existing->GetSkeleton() == nullptr) {
        KtlMemChunk child;
        // CheckName has consumed NAME, so this goes on from the second child. The first BIN_ is
        // used and later ones are ignored.
        while (chunk.NextChild(child)) {
            if (child.Tag() != ChunkTag("BIN_")) continue;
            const char* why = nullptr;
            file = SkeletonFile::Read(child.Data(), child.Size(), &why);
            if (file == nullptr) {
                SK_LOG(LOG_WARNING, "animation bank %s: %s; skeleton skipped", name.text, why);
                return false;
            }
            break;
        }
    }
    RedAnimation* bank = EnterBank(name);
    if (bank == nullptr) {
        SkeletonFile::Destroy(file);
        return false;
    }
    if (file != nullptr && bank->TakeSkeleton(file))
        SK_LOG(LOG_INFORM, "animation bank %s: %d joints", name.text, file->GetSkeleton().GetJointCount());
    // Also reached without a BIN_ child: the bank then exists without a skeleton and a later chunk
    // can still supply it.
    return true;
}

bool LoadAnimations(KtlMemChunk& chunk) {
    BankName name;
    if (!CheckName(chunk, &name)) return false;
    const RedAnimation* existing = s_banks.Find(HashName(name.text));
    // Each part is wanted separately, so a bank that has its animations can still receive events
    // from a later chunk.
    const bool wantSet = existing == nullptr || existing->GetAnimationSet() == nullptr;
    const bool wantEvents = existing == nullptr || existing->GetEvents() == nullptr;
    AnimationSet* set = nullptr;
    AnimationEventTable* events = nullptr;
    bool sawSet = false, sawEvents = false;
    const char* why = nullptr;
    KtlMemChunk child;
    // The first failure sets the reason and ends the loop.
    while (why == nullptr && chunk.NextChild(child)) {
        if (child.Tag() == ChunkTag("BIN_") && wantSet && !sawSet) {
            sawSet = true;
            set = AnimationSet::Read(child.Data(), child.Size(), &why);
        } else if (child.Tag() == ChunkTag("EVNT") && wantEvents && !sawEvents) {
            sawEvents = true;
            // Events are read against a set of animations: the one just read from this chunk, or
            // else the one the bank already holds. For a new bank BIN_ must therefore come before
            // EVNT.
            const AnimationSet* animations = set != nullptr ? set : existing != nullptr ? existing->GetAnimationSet() : nullptr;
            if (animations == nullptr)
                why = "EVNT comes before the bank's animations";
            else
                events = AnimationEventTable::Read(child.Data(), child.Size(), *animations, &why);
        }
    }
    // The bank is looked up or made after both parts have been read without error. If EVNT fails,
    // the set read before it is destroyed too and the table stays as it was.
    RedAnimation* bank = why == nullptr ? EnterBank(name) : nullptr;
    if (bank == nullptr) {
        if (why != nullptr) SK_LOG(LOG_WARNING, "animation bank %s: %s; animations skipped", name.text, why);
        AnimationSet::Destroy(set);
        AnimationEventTable::Destroy(events);
        return false;
    }
    if (set != nullptr && bank->TakeAnimations(set))
        SK_LOG(LOG_INFORM, "animation bank %s: %d animations", name.text, set->GetCount());
    bank->TakeEvents(events);
    return true;
}

void ClearAnimationTable() {
    // Frees the banks while the count is still valid; ForgetBanks then resets the table, the
    // channel position cache and the users.
    for (int i = 0; i < s_count; ++i) delete s_list[i];
    ForgetBanks();
}
