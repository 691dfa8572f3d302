// The addresses of every live Entity, so that a pointer that came back from
// a script (a light userdata) can be checked before it is used: the lookup
// reads only the table, never the memory the pointer names.
//
//   if (Entity* e = FindLiveEntity(lua_touserdata(L, 1))) e->...;
//   bool live = IsLiveEntity(pointer);
//
// Entity's constructors and destructor keep the table; nobody else adds to
// it; entities that go with a level's heaps are dropped when the heaps are
// laid out anew. The table is an open-addressing set on the address, grown with the
// platform allocator (not a level heap, so it survives level unloads).
// Lookups do not depend on the order of addresses. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class Entity;

class LiveEntityTable {
public:
    static void Add(const Entity* entity);
    static void Remove(const Entity* entity);
    static bool Contains(const void* address);
    static uint32_t Count();
    // Forgets the level's entities: those made while a per-load heap was
    // current, and those in [begin, end) (installed as the heaps'
    // level-discard hook: a level's entities go with its heaps). Yields how many.
    static uint32_t DropIn(const void* begin, const void* end);
};

// True when `address` is the address of a live Entity (as an Entity*; for
// the usual single-inheritance chain this is the object's own address).
bool IsLiveEntity(const void* address);
// The live Entity at `address`, or null.
Entity* FindLiveEntity(const void* address);
