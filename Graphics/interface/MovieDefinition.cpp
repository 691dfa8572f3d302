/*
 * Every definition links itself into one global list when constructed and leaves it when
 * destroyed. It plays the entries of the definition inUse_ points at, which is itself unless
 * ShareEntries changed it. ComputeThresholds turns the weights into falling thresholds, and
 * PickEntry compares a random number with them. Because inUse_ is a plain pointer, the destructor
 * and DropIn both reset it in the definitions that shared a list that is going away.
 */
#include "Graphics/interface/MovieDefinition.h"

#include "base/MemHeap.h"
#include "base/RandomGenerator.h"

namespace {
KtlList<MovieDefinition> s_definitions;
}  // namespace

MovieDefinition::MovieDefinition() { s_definitions.InsertTail(&link_, this); }

MovieDefinition::~MovieDefinition() {
    // A definition sharing this one's list falls back to its own.
    for (KtlList<MovieDefinition>::Iterator it(s_definitions); it.Get() != nullptr; it.Next())
        if (it.Get()->inUse_ == this) it.Get()->inUse_ = it.Get();
    s_definitions.Remove(&link_);
}

// Id 0 is never found, and of several definitions with one id the first in the list wins.
MovieDefinition* MovieDefinition::Find(uint32_t id) {
    if (id == 0) return nullptr;
    for (KtlList<MovieDefinition>::Iterator it(s_definitions); it.Get() != nullptr; it.Next())
        if (it.Get()->id == id) return it.Get();
    return nullptr;
}

MovieDefinition* MovieDefinition::First() { return s_definitions.FirstObject(); }

uint32_t MovieDefinition::Count() { return s_definitions.Count(); }

// Ends because each destructor takes its definition off the list.
void MovieDefinition::FreeAll() {
    while (MovieDefinition* d = s_definitions.FirstObject()) delete d;
}

void MovieDefinition::DropIn(const void* begin, const void* end) {
    for (KtlList<MovieDefinition>::Iterator it(s_definitions); it.Get() != nullptr;) {
        MovieDefinition* d = it.Get();
        // The iterator moves on before the removal, which unlinks the node it stood on.
        it.Next();
        if (LiesInSpan(d, begin, end)) s_definitions.Remove(&d->link_);
    }
    // A definition that stays may have shared the list of one just dropped. The address alone is
    // tested, as the dropped object must not be read.
    for (KtlList<MovieDefinition>::Iterator it(s_definitions); it.Get() != nullptr; it.Next())
        if (LiesInSpan(it.Get()->inUse_, begin, end)) it.Get()->inUse_ = it.Get();
}

bool MovieDefinition::AddEntry(const MovieEntry& e) {
    if (entryCount_ >= kMaxEntries) return false;
    entries_[entryCount_++] = e;
    return true;
}

// Takes the other's list in use, not the other itself: if B shares A's list and C shares B's, C
// points straight at A.
void MovieDefinition::ShareEntries(const MovieDefinition& other) { inUse_ = other.inUse_; }

void MovieDefinition::ComputeThresholds() {
    float total = 0.0f;
    for (uint32_t i = 0; i < entryCount_; ++i) total += entries_[i].weight;
    // Written as a negated test so that a total that is not a number returns here too, as does a
    // total of zero, which would divide by zero.
    if (!(total > 0.0f)) return;
    float sum = 0.0f;
    for (uint32_t i = 0; i < entryCount_; ++i) {
        sum += entries_[i].weight;
        // Weights 1 and 3 give thresholds 0.75 and 0: a draw of 0.8 picks the first entry, a draw
        // of 0.5 the second.
        entries_[i].threshold = 1.0f - sum / total;
    }
}

int MovieDefinition::PickEntry(RandomGenerator& generator) {
    const uint32_t n = EntryCount();
    if (n == 0) return -1;
    // While lastChosen is -1 even a sequential list starts with a weighted draw; after that it
    // steps in order and wraps, so with 3 entries 2 is followed by 0.
    if ((flags & kSequential) && lastChosen >= 0) {
        lastChosen = (lastChosen + 1) % static_cast<int>(n);
        return lastChosen;
    }
    const float x = generator.NextFloat();
    // The last entry stands if no threshold is at or below the draw.
    int chosen = static_cast<int>(n) - 1;
    for (uint32_t i = 0; i < n; ++i) {
        if (Entries()[i].threshold <= x) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    lastChosen = chosen;
    return chosen;
}
