// MovieDefinition: a playlist of segments of the open movie file, read from
// the level files' "mcfg" chunks (ReadMovieDefinitions, InterfaceChunkReaders.h)
// and kept in one global list until FreeMovieDefinitions.
//
//   MovieDefinition* d = MovieDefinition::Find(HashName("tst_shell"));
//   int e = d->PickEntry(generator);   // by weight, or the next one in order
//   const MovieEntry& entry = d->Entries()[e];
//
// A definition may share the entry list of an earlier one ("inherit").
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

class RandomGenerator;

struct MovieEntry {
    uint32_t segment = 0;     // segment id (NameHash)
    float weight = 0.0f;
    float threshold = 0.0f;   // chosen when the draw is at least this
    int32_t repeat = -1;      // repeats after the first play; -1 without limit
};

class MovieDefinition {
public:
    static constexpr uint32_t kMaxEntries = 64;
    enum Flag : uint32_t { kSequential = 1u << 0 };

    MovieDefinition();
    ~MovieDefinition();
    MovieDefinition(const MovieDefinition&) = delete;
    MovieDefinition& operator=(const MovieDefinition&) = delete;

    static MovieDefinition* Find(uint32_t id);
    // The first definition read, or null.
    static MovieDefinition* First();
    static uint32_t Count();
    static void FreeAll();
    // Unlinks (without touching them further) the definitions that lie in [begin, end).
    static void DropIn(const void* begin, const void* end);

    // The entry to play next, or -1 when the list is empty.
    int PickEntry(RandomGenerator& generator);
    // Thresholds from the weights (entries in file order).
    void ComputeThresholds();
    bool AddEntry(const MovieEntry& e);
    // The list in use becomes the other definition's (shared, not copied).
    void ShareEntries(const MovieDefinition& other);

    const MovieEntry* Entries() const { return inUse_->entries_; }
    uint32_t EntryCount() const { return inUse_->entryCount_; }

    uint32_t id = 0;
    uint32_t storedWord = 0;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    int lastChosen = -1;
    uint32_t flags = 0;

private:
    KtlList<MovieDefinition>::Node link_{this};
    const MovieDefinition* inUse_ = this;
    MovieEntry entries_[kMaxEntries];
    uint32_t entryCount_ = 0;
};
