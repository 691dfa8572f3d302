/*
 * Attaches effects and lights to the hardpoints of an object. ReadProperty builds a class's list
 * one property at a time: the entry just past the count is a draft, which a hardpoint or emitter
 * property completes and counts. CreateForObject then gives an object its own states for that list
 * and starts each entry. Where later work is needed it also starts a task, whose Run places the
 * instances again and restarts timed effects. The list is shared by pointer, so it must outlive
 * every task made from it.
 */
#include "Source/effects/AttachedEffects.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/collision/CollisionObject.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kPriority = static_cast<int>(0x80000002u);

// The next whitespace-separated word of *text into out (at most 63 characters):
// 0 at the end of the text, -1 for a longer word.
int NextWord(const char** text, char (&out)[AttachedEffects::kMaxWord + 1]) {
    const char* p = *text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    *text = p;
    // The caller's position has already moved past the word, so a word that is too long is
    // consumed as well.
    const size_t n = static_cast<size_t>(p - start);
    if (n == 0) return 0;
    if (n > static_cast<size_t>(AttachedEffects::kMaxWord)) return -1;
    std::memcpy(out, start, n);
    out[n] = '\0';
    return 1;
}

// A finite number as the next word; false when absent, malformed or not finite.
bool NextNumber(const char** text, float* out) {
    char word[AttachedEffects::kMaxWord + 1];
    if (NextWord(text, word) != 1) return false;
    char* end = nullptr;
    const float v = std::strtof(word, &end);
    // The number must use up the whole word: "1.5x" is refused rather than read as 1.5.
    if (end == word || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Stores the number of timing values from bit 1 upwards, so a count of 2 adds 4. The light flag is
// kept and all other bits are replaced.
void SetTimingCount(AttachedEffectEntry& e, int n) {
    e.flags = (e.flags & AttachedEffectEntry::kLight) | static_cast<uint32_t>(n) << 1;
}

const char* Named(const char* className) { return className != nullptr ? className : "?"; }

// The same 64 bytes (a NaN or a signed zero compares as the bits it is).
bool SameBits(const Matrix4& a, const Matrix4& b) {
    uint32_t x[16], y[16];
    std::memcpy(x, &a, sizeof(x));
    std::memcpy(y, &b, sizeof(y));
    uint32_t d = 0;
    for (int i = 0; i < 16; ++i) d |= x[i] ^ y[i];
    return d == 0;
}

}  // namespace

// True means that the property belongs here, even when its value was refused or ignored; false
// means that the hash is not an attachment property. The order of calls matters, because a
// hardpoint applies to the effect or light class named before it.
bool AttachedEffects::ReadProperty(AttachedEffectList** list, uint32_t nameHash, const char* value,
                                   const char* className) {
    switch (nameHash) {
        case kAttachEffect: case kAttachOdf: case kAttachToHardPoint: case kEmitter: case kAttachDynamic: break;
        default: return false;
    }
    if (list == nullptr || value == nullptr) return true;
    if (*list == nullptr) *list = new (std::nothrow) AttachedEffectList;
    AttachedEffectList* l = *list;
    if (l == nullptr) return true;
    // Handled ahead of the entry limit, so it still works on a full list.
    if (nameHash == kAttachDynamic) {
        l->keepPlaced = std::atoi(value) != 0;
        return true;
    }
    if (l->count >= AttachedEffectList::kMaxEntries) return true;   // a 65th entry is ignored
    // The draft entry. It is not counted yet, so a class that never gets a hardpoint is never
    // started.
    AttachedEffectEntry& slot = l->entries[l->count];
    const char* text = value;
    char word[kMaxWord + 1];
    switch (nameHash) {
        case kAttachEffect: {
            if (NextWord(&text, word) == -1) {
                SK_LOG(LOG_INFORM, "class %s: effect name \"%.64s...\" too long, skipped", Named(className), value);
                return true;
            }
            // Clears the class carried over from the previous hardpoint, so that an unknown name
            // cannot attach the old effect again.
            slot = AttachedEffectEntry();
            slot.effect = OvEffectClass::Find(HashName(value));
            if (slot.effect == nullptr)
                SK_LOG(LOG_INFORM, "class %s: attached effect \"%.64s\" not found", Named(className), value);
            return true;
        }
        case kAttachOdf: {
            slot = AttachedEffectEntry();
            EntityClass* c = FindEntityClass(HashName(value));
            if (c != nullptr && c->IsKindOf(HashName("EntityLightClass"))) {
                slot.light = c;
                slot.flags = AttachedEffectEntry::kLight;
            } else {
                SK_LOG(LOG_INFORM, "class %s: attached light class \"%.64s\" not found", Named(className), value);
            }
            return true;
        }
        case kAttachToHardPoint: {
            if (!slot.HasClass()) return true;   // an unknown effect: this hardpoint does nothing
            if (NextWord(&text, word) != 1) {
                SK_LOG(LOG_INFORM, "class %s: hardpoint \"%.64s\" refused", Named(className), value);
                return true;
            }
            AttachedEffectEntry e = slot;
            e.hardpoint = HashNameCrc(word);
            int n = 0;
            // The second number is tried only after a valid first: "hp 2 5" gives a count of 2,
            // "hp 2" gives 1 and "hp x 5" gives 0.
            if (NextNumber(&text, &e.timing1)) {
                ++n;
                if (NextNumber(&text, &e.timing2)) ++n;
            }
            SetTimingCount(e, n);
            slot = e;
            ++l->count;
            // The next slot starts with the same class.
            if (l->count < AttachedEffectList::kMaxEntries) {
                AttachedEffectEntry& next = l->entries[l->count];
                next = AttachedEffectEntry();
                next.effect = e.effect;
                next.light = e.light;
                // The mask drops the timing count, so each hardpoint brings its own timing while
                // the class carries on.
                next.flags = e.flags & AttachedEffectEntry::kLight;
            }
            return true;
        }
        case kEmitter: {
            char effect[kMaxWord + 1];
            if (NextWord(&text, effect) != 1 || NextWord(&text, word) != 1) {
                SK_LOG(LOG_INFORM, "class %s: emitter \"%.64s\" refused", Named(className), value);
                return true;
            }
            // Both words were checked before the draft is overwritten, so a refused emitter leaves
            // it alone.
            slot = AttachedEffectEntry();
            slot.effect = OvEffectClass::Find(HashName(effect));
            if (slot.effect == nullptr) {
                SK_LOG(LOG_INFORM, "class %s: attached effect \"%s\" not found", Named(className), effect);
                return true;
            }
            slot.hardpoint = HashNameCrc(word);
            ++l->count;
            // An emitter names its effect itself and passes nothing on: a hardpoint property after
            // it needs a new class first.
            if (l->count < AttachedEffectList::kMaxEntries) l->entries[l->count] = AttachedEffectEntry();
            return true;
        }
        default: return true;
    }
}

// Gives null for an empty list, a missing owner or a failed allocation. The entries are started
// here in any case, but the task is started only for a GameObject owner, for keepPlaced or for a
// timed effect.
AttachedEffects* AttachedEffects::CreateForObject(const AttachedEffectList* list, EntityGeometry* owner) {
    if (list == nullptr || list->count <= 0 || owner == nullptr) return nullptr;
    // One block: the task, then its entries' states (read together every frame).
    void* block = ::operator new(sizeof(AttachedEffects) + sizeof(EntryState) * static_cast<size_t>(list->count),
                                 std::nothrow);
    if (block == nullptr) return nullptr;
    auto* fx = new (block) AttachedEffects(list, owner);
    bool start = fx->owner_.StoredObject() != nullptr || list->keepPlaced;
    for (int i = 0; i < list->count; ++i) {
        if (!list->entries[i].IsLight() && list->entries[i].TimingCount() > 0) start = true;
        fx->StartEntry(i, owner);
    }
    if (start) fx->Start(kPriority, 0);
    return fx;
}

// Must be constructed only in a block sized as in CreateForObject, because the states are built
// directly behind the object. The count is copied, so it keeps matching the number of states even
// if the list grows later.
AttachedEffects::AttachedEffects(const AttachedEffectList* list, EntityGeometry* owner)
    : list_(list), count_(list->count), keepPlaced_(list->keepPlaced) {
    // A GameObject is followed through a handle, which lets Run notice that it has gone. Any other
    // owner is a plain pointer and has to outlive this task.
    if (auto* object = dynamic_cast<GameObject*>(owner))
        owner_.Set(object);
    else
        rawOwner_ = owner;
    // The states begin sizeof(AttachedEffects) bytes into the block, which is a multiple of this
    // class's alignment, so they are aligned as long as they need no more than that.
    static_assert(alignof(EntryState) <= alignof(AttachedEffects));
    state_ = reinterpret_cast<EntryState*>(reinterpret_cast<unsigned char*>(this) + sizeof(AttachedEffects));
    for (int i = 0; i < count_; ++i) new (&state_[i]) EntryState();
}

AttachedEffects::~AttachedEffects() {
    Stop();
    // The states were built with placement new, so their destructors have to be called by hand.
    for (int i = count_ - 1; i >= 0; --i) state_[i].~EntryState();
}

// Pairs with the global operator new in CreateForObject. The block is larger than the class, so a
// delete that passes the class size would not match it.
void AttachedEffects::operator delete(void* block) { ::operator delete(block); }

OvEffectObject* AttachedEffects::GetInstance(int entry) {
    return entry >= 0 && entry < count_ ? state_[entry].instance.Get() : nullptr;
}

// Lights and effects without timing are created at once, while a timed effect normally waits for a
// random first delay, which keeps objects of one class from starting together.
void AttachedEffects::StartEntry(int index, EntityGeometry* owner) {
    const AttachedEffectEntry& e = list_->entries[index];
    EntryState& s = state_[index];
    if (e.IsLight()) {
        EntityDesc desc;
        desc.placement = owner->GetMatrix();
        Entity* light = e.light->CreateObject(desc);
        if (light == nullptr) return;
        if (light->IsKindOf(HashName("EntityLight"))) {
            // A light of another type still exists but is not tracked, so it is neither placed at
            // the hardpoint below nor moved by Run.
            if (auto* instance = dynamic_cast<OvEffectObject*>(light)) s.instance.Set(instance);
        }
        if (e.TimingCount() > 0) {
            char text[48];
            // A light gets only the first timing value, with negatives raised to 0, and does its
            // own timing; Run does not restart it.
            std::snprintf(text, sizeof(text), "%f", std::fmax(e.timing1, 0.0f));
            light->SetInstanceProperty(kLightTiming, text);
        }
    } else if (e.TimingCount() > 0) {
        // With timings 2 and 5 the limit is 5, and a random value of 0.5 sets the timer to -2.5,
        // which Run counts up to zero. A limit that is not positive, or a negative first value,
        // starts the effect at once.
        const float g = e.TimingCount() == 1 ? e.timing1 : e.timing2;
        if (g > 0.0f && e.timing1 >= 0.0f) {
            s.timer = -(RandomFloat() * g);   // the first start comes after a random delay
            return;
        }
        CreateInstance(index, owner);
    } else {
        CreateInstance(index, owner);
    }
    if (OvEffectObject* instance = s.instance.Get()) instance->PlaceAtObjectHardpoint(owner, e.hardpoint);
}

void AttachedEffects::CreateInstance(int index, EntityGeometry* owner) {
    const AttachedEffectEntry& e = list_->entries[index];
    EntryState& s = state_[index];
    // Cleared first, so that a failed creation leaves no instance behind. Placing the new one is
    // left to the caller.
    s.instance.Clear();
    if (e.effect == nullptr) return;
    if (OvEffectObject* instance = e.effect->CreateInstance()) {
        s.instance.Set(instance);
        (void)owner;
    }
}

// Gives the wait as a negative timer value. Timings 2 and 5 with a random value of 0.5 give -2 -
// 1.5 = -3.5; a single timing of 2 gives exactly -2. A second value below the first is raised to
// it, which removes the random part.
float AttachedEffects::NextDelay(const AttachedEffectEntry& e) const {
    const float g = std::fmax(e.timing1, 0.0f);
    const float h = e.TimingCount() >= 2 ? std::fmax(e.timing2, g) : g;
    float t = -g;
    if (h > g) t -= RandomFloat() * (h - g);
    return t;
}

EntityGeometry* AttachedEffects::ResolveOwner() {
    if (rawOwner_ != nullptr) return rawOwner_;
    return owner_.Get();
}

bool AttachedEffects::Run(float dt) {
    // While no handle went since the last run's checks, the owner and every instance that lived then still do.
    const uint32_t releases = KtlHandled::GetReleaseCount();
    // Equal release counts mean that no handle has gone since the last check, so the stored
    // pointers can be used without checking each one.
    const bool unchanged = handlesChecked_ && releases == releasesChecked_;
    EntityGeometry* owner = unchanged && rawOwner_ == nullptr ? owner_.StoredObject() : ResolveOwner();
    if (owner == nullptr) return false;   // the owner is gone: the task ends, its effects finish alone
    // Stays null without keepPlaced, and then instances are not moved after their first placement.
    const CollisionObject* base = keepPlaced_ ? OvEffectObject::PlacementBase(owner) : nullptr;
    // Every entry still running where the last run placed it, and the owner's frame the same to the bit:
    // placing them again would write what they hold.
    if (unchanged && settled_ && (base == nullptr || SameBits(base->GetMatrix(), lastFrame_))) return true;
    // Every running instance is placed at its hardpoint again: the owner's placement base and pose once for all.
    const BoneMatrixTable* pose = base != nullptr ? base->GetPose() : nullptr;
    bool settled = true;
    for (int i = 0; i < count_; ++i) {
        const AttachedEffectEntry& e = list_->entries[i];
        EntryState& s = state_[i];
        OvEffectObject* instance = unchanged ? s.instance.StoredObject() : s.instance.Get();   // Get forgets a stale one
        // A light is skipped even when its instance has gone, so only effects reach the timer
        // below.
        if (e.IsLight() || instance != nullptr) {
            if (keepPlaced_ && instance != nullptr) {
                const Matrix4* hardpoint = OvEffectObject::FindHardpoint(pose, e.hardpoint);
                settled = settled && hardpoint == nullptr;   // a bone's matrix may move with the pose
                instance->PlaceAtBase(base, hardpoint);
            }
            continue;
        }
        settled = false;   // its timer runs
        s.timer += dt;
        // An effect without timing plays once and is not started again.
        if (e.TimingCount() == 0) continue;
        // The timer before this step tells the two cases apart. From -0.01, a dt of 0.03 crosses
        // zero to 0.02 and starts the effect. The timer then rests at 0.02 while the instance
        // lives, and once it has gone the earlier value is positive, so a new delay is drawn.
        if (s.timer - dt > 0.0f) {
            s.timer = NextDelay(e);   // it had run and ended: wait for the next start
        } else if (s.timer > 0.0f) {
            CreateInstance(i, owner);
            // If creation failed the timer is still positive, so the next run draws a new delay.
            if (OvEffectObject* made = s.instance.Get()) made->PlaceAtObjectHardpoint(owner, e.hardpoint);
        }
    }
    if (base != nullptr) lastFrame_ = base->GetMatrix();
    // A handle that went during this run leaves the next run to check them all again.
    handlesChecked_ = KtlHandled::GetReleaseCount() == releases;
    // The count from the start of this run is stored, since that is the state the checks above
    // were made against.
    releasesChecked_ = releases;
    settled_ = settled && handlesChecked_;
    return true;
}
