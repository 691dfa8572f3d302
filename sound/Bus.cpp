/*
 * Keeps a tree of gain buses under a master bus and pushes gain changes down it. A bus's effective
 * gain is user gain times fade value times the parent's effective gain, so SetGain, Update and
 * Reparent recompute a bus before its children. Buses other than the master come from a pool:
 * Destroy unlinks a bus and empties its subtree, and Free then returns its memory. Soloing works
 * through flags: ancestors are marked, the rest is muted, then locked against SetGain.
 */
#include "sound/Bus.h"

#include <new>

#include "sound/BlockPool.h"

namespace Snd {
namespace {

BlockPool s_busPool(sizeof(Bus), alignof(Bus), 16, BlockPool::kReleaseEmpty);
bool s_soloActive = false;

Bus* Search(Bus* bus, uint32_t hash) {
    for (Bus* b = bus->FirstChild(); b; b = b->NextSibling()) {
        if (b->GetNameHash() == hash) return b;
        if (Bus* found = Search(b, hash)) return found;
    }
    return nullptr;
}

// Goes on below solo buses too, so an unmarked child of a solo bus is silenced as well.
void Solo(Bus* bus) {
    for (Bus* b = bus->FirstChild(); b; b = b->NextSibling()) {
        if (!(b->GetFlags() & (Bus::kSolo | Bus::kLocked))) b->SetGain(0.0f, true);
        Solo(b);
    }
}

}  // namespace

Bus::Bus(Bus* parent, uint32_t nameHash) : parent_(parent), name_hash_(nameHash) {
    effective_gain_ = user_gain_ * fade_value_ * (parent ? parent->effective_gain_ : 1.0f);
}

Bus& MasterBus() {
    static Bus s_master(nullptr, Bus::kMasterHash);
    return s_master;
}

Bus* Bus::Create(Bus* parent, uint32_t nameHash) {
    if (parent == nullptr) parent = &MasterBus();
    void* memory = s_busPool.Allocate();
    if (memory == nullptr) return nullptr;
    Bus* bus = new (memory) Bus(parent, nameHash);
    Bus** tail = &parent->first_child_;
    while (*tail) tail = &(*tail)->sibling_;
    *tail = bus;
    return bus;
}

void Bus::Destroy() {
    // The child's Destroy unlinks it, which moves first_child_ on and ends the loop.
    while (Bus* child = first_child_) {
        child->Destroy();
        Free(child);
    }
    if (flags_ & kSolo) s_soloActive = false;
    if (parent_) {
        for (Bus** link = &parent_->first_child_; *link; link = &(*link)->sibling_) {
            if (*link == this) {
                *link = sibling_;
                break;
            }
        }
    }
    parent_ = nullptr;
    sibling_ = nullptr;
}

void Bus::Free(Bus* bus) {
    if (bus == nullptr || bus == &MasterBus()) return;
    bus->~Bus();
    s_busPool.Free(bus);
}

float Bus::ComputeFade() const {
    if (fade_duration_ == 0.0f || fade_elapsed_ > fade_duration_) return fade_target_;
    // t is the share of the fade still to run: going from 1 to 0 over 2 seconds, 0.5 seconds in, t
    // is 0.75 and the value 0.75.
    const float t = (fade_duration_ - fade_elapsed_) / fade_duration_;
    return (1.0f - t) * fade_target_ + t * fade_start_;
}

void Bus::FadeTo(float duration, float target, float start) {
    fade_elapsed_ = 0.0f;
    fade_start_ = start == -1.0f ? fade_value_ : start;
    fade_target_ = target;
    fade_duration_ = duration;
}

void Bus::ResetFade() {
    fade_start_ = fade_value_;
    fade_target_ = 1.0f;
    fade_duration_ = 0.0f;
    fade_value_ = 1.0f;
    fade_elapsed_ = 0.0f;
}

void Bus::SetGain(float gain, bool cancelFade) {
    if (flags_ & kLocked) return;
    user_gain_ = gain;
    if (cancelFade) ResetFade();
    fade_value_ = ComputeFade();
    effective_gain_ = user_gain_ * fade_value_ * (parent_ ? parent_->effective_gain_ : 1.0f);
    for (Bus* b = first_child_; b; b = b->sibling_) b->Update(0.0f, true);
}

void Bus::Update(float dt, bool force) {
    // Taken before dt is added, so the first Update after a timed FadeTo applies the start value.
    const float value = ComputeFade();
    fade_elapsed_ += dt;
    if (value != fade_value_ || force) {
        fade_value_ = value;
        effective_gain_ = user_gain_ * value * (parent_ ? parent_->effective_gain_ : 1.0f);
        // A changed gain here alters the product for all descendants, so force is passed on even
        // if their own fades stand still.
        force = true;
    }
    for (Bus* b = first_child_; b; b = b->sibling_) b->Update(dt, force);
}

void Bus::SetDuck(Bus* duckBus, float amount, float attack, float release) {
    duck_bus_ = duckBus;
    duck_amount_ = amount;
    duck_attack_ = attack;
    duck_release_ = release;
}

void Bus::MarkSolo() {
    flags_ = static_cast<uint8_t>((flags_ | kSolo) & ~kLocked);
    s_soloActive = true;
}

void Bus::Mute() {
    // The gain goes first: once kLocked is set, SetGain returns without effect.
    SetGain(0.0f, true);
    flags_ |= kLocked;
}

void Bus::Reparent(Bus* parent) {
    if (parent == nullptr || parent == this || parent_ == nullptr) return;
    for (Bus* p = parent; p; p = p->parent_)
        if (p == this) return;   // never below itself
    for (Bus** link = &parent_->first_child_; *link; link = &(*link)->sibling_) {
        if (*link == this) {
            *link = sibling_;
            break;
        }
    }
    // The bus becomes the last child, so a kept link would drag its old siblings into the new
    // list.
    sibling_ = nullptr;
    parent_ = parent;
    Bus** tail = &parent->first_child_;
    while (*tail) tail = &(*tail)->sibling_;
    *tail = this;
    Update(0.0f, true);
}

Bus* FindBus(uint32_t nameHash) {
    Bus& master = MasterBus();
    if (nameHash == master.GetNameHash()) return &master;
    return Search(&master, nameHash);
}

void Bus::LockOffSoloPath() {
    for (Bus* b = first_child_; b; b = b->sibling_) {
        if (!(b->flags_ & kSolo)) b->flags_ |= kLocked;
        b->LockOffSoloPath();
    }
}

void ApplySolo(Bus* bus) {
    if (bus) {
        // Without the mark, Solo would zero an ancestor and, through the product, the solo bus
        // too.
        for (Bus* b = bus->parent_; b && b != &MasterBus(); b = b->parent_) b->flags_ |= Bus::kSolo;
    }
    // Muting must come before locking, because SetGain ignores locked buses.
    Solo(&MasterBus());
    MasterBus().LockOffSoloPath();
}

bool IsSoloActive() { return s_soloActive; }

void DestroyAllBuses() {
    Bus& master = MasterBus();
    while (Bus* child = master.FirstChild()) {
        child->Destroy();
        Bus::Free(child);
    }
}

uint32_t BusCount() { return s_busPool.UsedCount(); }

}  // namespace Snd
