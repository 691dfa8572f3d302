// ObjectIdTable: the named objects of the mission by object id (the NameHash
// of the instance name), through which scripts, events and linked objects
// find them.
//
//   Entity* e = FindObjectById(HashName("cp1"));   // null for 0 or an unknown id
//
// 1,024 slots, at most 1,023 ids (one slot stays empty so every probe ends):
// an insert into a full table is refused with a warning. The first object
// entered under an id keeps it. Cleared at process start, at mission start
// and on entering the shell. A network client's named objects are not entered:
// they go into a table of their own (its level copies, which the host's
// objects replace), walked by ForEachClientCopy. Main thread only.
#pragma once

#include <cstdint>

class Entity;

class ObjectIdTable {
public:
    static constexpr uint32_t kEntries = 1024;
    static constexpr uint32_t kMaxIds = kEntries - 1;

    // False for id 0, an id already present, or a full table (warning).
    static bool Insert(uint32_t id, Entity* object);
    // Removes the id when it names `object`; true when it did.
    static bool Remove(uint32_t id, const Entity* object);
    static Entity* Find(uint32_t id);
    static void Clear();
    static uint32_t Count();
    // A network client's named object (refused like Insert).
    static bool InsertClientCopy(uint32_t id, Entity* object);
    // Calls `visit` with every named object of a network client.
    static void ForEachClientCopy(void (*visit)(Entity* object, void* user), void* user);
};

Entity* FindObjectById(uint32_t id);
