/*
 * Turns "soundspace" level regions into pooled volumes attached to a sound space. The factory
 * parses the name and finds the space, and Create builds the region in pool memory and attaches it
 * under the sound update lock. A file-wide list holds the live regions, so that they can be
 * released together or dropped when level memory is discarded. Space, list and pool must agree: a
 * region leaves its space before its memory is reused.
 */
#include "Source/gamesound/SoundSpaceRegion.h"

#include <cstdio>
#include <new>

#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "sound/ThreadUpdate.h"

namespace {

MemoryPool s_pool("SoundSpaceRegion", sizeof(SoundSpaceRegion));

KtlList<SoundSpaceRegion>& Regions() {
    static KtlList<SoundSpaceRegion> list;
    return list;
}

// Regions in discarded memory leave their spaces and the lists undestroyed.
void DropIn(const void* begin, const void* end) {
    for (KtlList<SoundSpaceRegion>::Iterator it(Regions()); it.Get() != nullptr;) {
        SoundSpaceRegion* r = it.Get();
        // Steps on before r is unlinked, since the iterator could not advance from a removed node.
        it.Next();
        if (!LiesInSpan(r, begin, end)) continue;
        if (Snd::Space* space = r->GetSpace()) space->RemoveRegion(r);
        Regions().Remove(&r->GetLink());
        r->Unlink();
    }
}

}  // namespace

// Enters only the file's list; Create attaches the region to the space.
SoundSpaceRegion::SoundSpaceRegion(RegionRecord& record, Snd::Space* space) : space_(space) {
    ConstructFromRecord(record);
    Regions().InsertTail(&link_, this);
}

SoundSpaceRegion::~SoundSpaceRegion() {
    if (space_ != nullptr) space_->RemoveRegion(this);
}

SoundSpaceRegion* SoundSpaceRegion::Create(RegionRecord& record, Snd::Space* space) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    if (space == nullptr || s_pool.IsFull()) return nullptr;
    void* p = s_pool.Allocate();
    if (p == nullptr) return nullptr;
    SoundSpaceRegion* r = new (p) SoundSpaceRegion(record, space);
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    const bool added = space->AddRegion(r);
    lock.Unlock();
    if (!added) {
        // The space never took this region, so the destructor must not ask it to remove it.
        r->space_ = nullptr;
        r->~SoundSpaceRegion();
        s_pool.Free(r);
        return nullptr;
    }
    return r;
}

MemoryPool& SoundSpaceRegion::GetPool() { return s_pool; }

int SoundSpaceRegion::GetCount() { return static_cast<int>(Regions().Count()); }

void ReleaseSoundSpaceRegions() {
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    while (!Regions().IsEmpty()) {
        SoundSpaceRegion* r = Regions().FirstObject();
        // Placement new needs an explicit destructor call before the memory returns to the pool.
        // The loop relies on it to take r off the list.
        r->~SoundSpaceRegion();
        s_pool.Free(r);
    }
    lock.Unlock();
}

RedRegion* SoundSpaceRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    char name[512] = {};
    // Reads one word, so "soundspace cave x" gives "cave"; 511 characters leave room for the
    // terminator.
    if (nameText == nullptr || std::sscanf(nameText, "soundspace %511s", name) != 1) {
        SK_LOG(LOG_WARNING, "sound space region '%.64s' names no space", nameText ? nameText : "");
        return nullptr;
    }
    Snd::Space* space = Snd::FindSpace(HashName(name));
    if (space == nullptr) {
        SK_LOG(LOG_VERBOSE, "sound space region '%.64s': no space '%.64s'", nameText, name);
        return nullptr;
    }
    return SoundSpaceRegion::Create(record, space);
}
