/*
 * Keeps three small hash arrays for one level read. Ask allocates them and copies the wanted
 * sections; NoteFound and NoteUnread then append without ever growing them, and Release frees
 * them. After a failed Ask the pointers are null and the counts 0, so the other calls do nothing.
 */
#include "Source/hud/LevelReadLists.h"

#include <cstring>

#include "base/MemHeap.h"

namespace {

bool Holds(const uint32_t* list, int count, uint32_t value) {
    for (int i = 0; i < count; ++i)
        if (list[i] == value) return true;
    return false;
}

uint32_t* Allocate(int count) {
    // Room for at least one element, so asking for no sections is not mistaken for a failed
    // allocation.
    return static_cast<uint32_t*>(
        MemHeapAllocateOrFallback(kHeapApplication, static_cast<size_t>(count > 0 ? count : 1) * sizeof(uint32_t)));
}

void Free(uint32_t*& list, int& count) {
    if (list != nullptr) MemHeapFree(kHeapApplication, list);
    list = nullptr;
    count = 0;
}

}  // namespace

bool LevelReadLists::Ask(const uint32_t* sections, int count) {
    // Frees the arrays of an earlier Ask, which would otherwise leak.
    Release(*this);
    if (sections == nullptr || count < 0) count = 0;
    if (count > kMaxSections) count = kMaxSections;
    asked = Allocate(count);
    found = Allocate(count);
    unread = Allocate(kMaxUnread);
    if (asked == nullptr || found == nullptr || unread == nullptr) {
        Release(*this);
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!Holds(asked, askedCount, sections[i])) asked[askedCount++] = sections[i];
    return true;
}

void LevelReadLists::NoteFound(uint32_t section) {
    if (found == nullptr || !Holds(asked, askedCount, section) || Holds(found, foundCount, section)) return;
    // Needs no bound check: only asked-for hashes get here, each once, and found has room for as
    // many as were asked for.
    found[foundCount++] = section;
}

void LevelReadLists::NoteUnread(uint32_t tag) {
    if (unread == nullptr || unreadCount >= kMaxUnread || Holds(unread, unreadCount, tag)) return;
    unread[unreadCount++] = tag;
}

bool LevelReadLists::WasFound(uint32_t section) const { return Holds(found, foundCount, section); }

void LevelReadLists::Release(LevelReadLists& lists) {
    Free(lists.asked, lists.askedCount);
    Free(lists.found, lists.foundCount);
    Free(lists.unread, lists.unreadCount);
}
