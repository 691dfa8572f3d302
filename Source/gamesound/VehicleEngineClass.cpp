/*
 * Reads a class's engine sound settings from hashed property lines and keeps its speed thresholds
 * as nodes of one shared block pool. Each node sits on two lists: its class's own, in the order
 * added, and a global one through which a release reaches nodes without knowing their classes. A
 * generation counter ties the two together: a full release frees the nodes and raises the counter,
 * and a class whose stored generation differs treats its own list pointer as dead.
 */
#include "Source/gamesound/VehicleEngineClass.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Source/gamesound/ThresholdSounds.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "sound/BlockPool.h"

namespace {

Snd::BlockPool s_pool(sizeof(ThresholdSound), alignof(ThresholdSound), 32, Snd::BlockPool::kReleaseEmpty);
ThresholdSound* s_all = nullptr;
int s_inUse = 0;
// Raised by every release, so a class holding nodes of an earlier level sees none.
uint32_t s_generation = 1;

void SetSound(SoundRef& ref, const char* value) { ref.SetFromName(value); }

// A number of the "%f" keys: finite, else the old value stays.
void SetFinite(float& field, const char* value) {
    float v = 0.0f;
    // sscanf accepts "inf" and "nan" as numbers, hence the second test.
    if (std::sscanf(value, "%f", &v) == 1 && std::isfinite(v)) field = v;
}

void FreeNode(ThresholdSound* node) {
    node->~ThresholdSound();
    s_pool.Free(node);
    --s_inUse;
}

// Classes that go with a level's heaps are never destroyed: their nodes go back here.
void DropIn(const void* begin, const void* end) {
    for (ThresholdSound** link = &s_all; *link;) {
        ThresholdSound* node = *link;
        // Only the owner's address is compared; the class itself is not read.
        if (LiesInSpan(node->owner, begin, end)) {
            *link = node->nextGlobal;
            FreeNode(node);
        } else {
            // Advances only past a node that stays: after a removal the same link already leads to
            // the next node, and stepping on would skip it.
            link = &node->nextGlobal;
        }
    }
}

void Unlink(ThresholdSound* node) {
    for (ThresholdSound** link = &s_all; *link; link = &(*link)->nextGlobal)
        if (*link == node) {
            *link = node->nextGlobal;
            return;
        }
}

}  // namespace

VehicleEngineClass::VehicleEngineClass(const VehicleEngineClass* parent) {
    // The static puts the hook in once, when the first class is built.
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    generation_ = s_generation;
    if (parent == nullptr) return;
    engineSoundHash = parent->engineSoundHash;
    startSound = parent->startSound;
    takeOffSound = parent->takeOffSound;
    landingSound = parent->landingSound;
    stoppingSound = parent->stoppingSound;
    finalSound = parent->finalSound;
    collisionSound = parent->collisionSound;
    triggerSoundA = parent->triggerSoundA;
    triggerSoundB = parent->triggerSoundB;
    stopDelay = parent->stopDelay;
    proximityMin = parent->proximityMin;
    proximityMax = parent->proximityMax;
    // The child's own nodes: what it adds later stays off the parent's list.
    for (const ThresholdSound* t = parent->FirstThreshold(); t; t = t->next) AddThreshold(t->sound, t->threshold, t->rising);
}

VehicleEngineClass::~VehicleEngineClass() { FreeThresholds(); }

void VehicleEngineClass::FreeThresholds() {
    // Nodes of an older generation are already back in the pool, so walking the list would free
    // them twice. In that case only the pointer is cleared.
    if (generation_ == s_generation) {
        while (ThresholdSound* t = thresholds_) {
            thresholds_ = t->next;
            // The node must leave the global list before its block is freed, or s_all would lead
            // into freed memory.
            Unlink(t);
            FreeNode(t);
        }
    }
    thresholds_ = nullptr;
}

const ThresholdSound* VehicleEngineClass::FirstThreshold() const {
    return generation_ == s_generation ? thresholds_ : nullptr;
}

int VehicleEngineClass::ThresholdCount() const {
    int n = 0;
    for (const ThresholdSound* t = FirstThreshold(); t; t = t->next) ++n;
    return n;
}

bool VehicleEngineClass::AddThreshold(const SoundRef& sound, float threshold, bool rising) {
    if (generation_ != s_generation) {
        // The nodes went with an earlier level: the list starts again.
        thresholds_ = nullptr;
        generation_ = s_generation;
    }
    // The cap counts the nodes of all classes together, inherited copies included: a parent with 3
    // thresholds and two children that copy them take 9.
    void* memory = s_inUse < kMaxThresholdSounds ? s_pool.Allocate() : nullptr;
    if (memory == nullptr) return false;
    ++s_inUse;
    auto* node = new (memory) ThresholdSound();
    node->sound = sound;
    node->threshold = threshold;
    node->rising = rising;
    node->owner = this;
    node->nextGlobal = s_all;
    s_all = node;
    // Appended at the tail to keep the order read; the global list takes nodes at its head, as its
    // order does not matter.
    ThresholdSound** tail = &thresholds_;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return true;
}

bool VehicleEngineClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
    case kKeyEngineSound: engineSoundHash = value[0] != '\0' ? HashName(value) : 0; return true;
    case 0xea603e52u: SetSound(startSound, value); return true;
    case 0x205b8d59u:
    case 0xc093b232u: SetSound(takeOffSound, value); return true;
    case 0xad3e89e3u:
    case 0xfc64a1f2u: SetSound(landingSound, value); return true;
    case 0x7d2c2fa2u: SetSound(stoppingSound, value); return true;
    case 0x042dabaeu: SetSound(finalSound, value); return true;
    case 0xc8a9e3c6u: SetFinite(stopDelay, value); return true;
    case 0x84824518u: SetSound(collisionSound, value); return true;
    case 0x1fe0c822u: SetSound(triggerSoundA, value); return true;
    case 0x421337dfu: SetSound(triggerSoundB, value); return true;
    case 0xf3a06dcau: SetFinite(proximityMin, value); return true;
    case 0xac4226d4u: SetFinite(proximityMax, value); return true;
    case kKeyThresholdSound: {
        char name[256];
        float threshold = 0.0f;
        // Two fields are enough: "name 12.5" is a rising threshold through this preset, "name 12.5
        // 0" is not. A third number other than 1 also counts as not rising.
        int rising = 1;
        // The name bounded to its buffer; a threshold that is not finite drops the entry.
        if (std::sscanf(value, "%255s %f %d", name, &threshold, &rising) < 2 || !std::isfinite(threshold)) return true;
        SoundRef sound;
        sound.SetFromName(name);
        AddThreshold(sound, threshold, rising == 1);
        return true;
    }
    default: return false;
    }
}

int ThresholdSoundsInUse() { return s_inUse; }

void ReleaseAllThresholdSounds() {
    while (ThresholdSound* t = s_all) {
        s_all = t->nextGlobal;
        t->~ThresholdSound();
        s_pool.Free(t);
    }
    s_inUse = 0;
    // The classes' own list pointers were not touched above; the new generation is what keeps them
    // from being followed.
    ++s_generation;
}
