// The lists one level-file read keeps while it walks the file: the sections
// it was asked for, the sections it found and the chunk tags no reader took.
// The level reader fills them, reports what was asked for and not found and
// lets them go; the arrays come from the application heap.
//
//   LevelReadLists lists;
//   lists.Ask(sections, count);            // a copy of the asked-for hashes
//   lists.NoteFound(sectionTag);           // as the walk meets a section
//   lists.NoteUnread(chunkTag);            // a chunk without a reader
//   LevelReadLists::Release(lists);        // arrays freed, counts 0
//
// Main thread only.
#pragma once

#include <cstdint>

struct LevelReadLists {
    static constexpr int kMaxSections = 64;
    static constexpr int kMaxUnread = 32;

    uint32_t* asked = nullptr;
    int askedCount = 0;
    uint32_t* found = nullptr;
    int foundCount = 0;
    uint32_t* unread = nullptr;
    int unreadCount = 0;

    // Copies up to kMaxSections hashes (a count below 0 counts as 0); false
    // when the arrays could not be had (the read goes on without the lists).
    bool Ask(const uint32_t* sections, int count);
    // Each hash is kept once, a found section only when it was asked for, an
    // unread tag while fewer than kMaxUnread are kept.
    void NoteFound(uint32_t section);
    void NoteUnread(uint32_t tag);
    bool WasFound(uint32_t section) const;

    // Frees the three arrays from the application heap and zeroes their counts.
    static void Release(LevelReadLists& lists);
};
