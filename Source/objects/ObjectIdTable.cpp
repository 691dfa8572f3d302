/*
 * Keeps id-to-object entries in two separate tables, the second for client copies, so one id can
 * stand in both. Insertion and removal share helpers that keep each table's count in step, while
 * Find and Count look at the main table only.
 */
#include "Source/objects/ObjectIdTable.h"

#include "base/IdTable.h"
#include "base/Log.h"

namespace {
using Table = IdTable<Entity*, ObjectIdTable::kEntries>;
Table s_table;
uint32_t s_count = 0;
Table s_clientTable;
uint32_t s_clientCount = 0;

bool InsertInto(Table& table, uint32_t& count, uint32_t id, Entity* object) {
    if (id == 0 || object == nullptr) return false;
    // An id already present keeps its object; it is never replaced.
    if (table.Find(id) != nullptr) return false;
    if (count >= ObjectIdTable::kMaxIds) {
        SK_LOG(LOG_WARNING, "object id table full (%u ids): object 0x%08X not entered", count, id);
        return false;
    }
    if (!IdTableInsert(&table, table.kWords, id, object)) return false;
    ++count;
    return true;
}

bool RemoveFrom(Table& table, uint32_t& count, uint32_t id, const Entity* object) {
    // The object must match as well, so a late removal cannot take out another object that now
    // holds the id.
    if (id == 0 || table.Find(id) != object) return false;
    if (!IdTableRemove(&table, table.kWords, id)) return false;
    --count;
    return true;
}
}  // namespace

bool ObjectIdTable::Insert(uint32_t id, Entity* object) { return InsertInto(s_table, s_count, id, object); }

bool ObjectIdTable::Remove(uint32_t id, const Entity* object) {
    // The client table is tried only if nothing was removed from the main one.
    return RemoveFrom(s_table, s_count, id, object) || RemoveFrom(s_clientTable, s_clientCount, id, object);
}

Entity* ObjectIdTable::Find(uint32_t id) { return IdTableFind(&s_table, s_table.kWords, id); }

void ObjectIdTable::Clear() {
    // Clearing takes the number of entries, whereas insert, find and remove take the number of
    // words.
    IdTableClear(&s_table, s_table.kEntries);
    s_count = 0;
    IdTableClear(&s_clientTable, s_clientTable.kEntries);
    s_clientCount = 0;
}

uint32_t ObjectIdTable::Count() { return s_count; }

bool ObjectIdTable::InsertClientCopy(uint32_t id, Entity* object) {
    return InsertInto(s_clientTable, s_clientCount, id, object);
}

void ObjectIdTable::ForEachClientCopy(void (*visit)(Entity* object, void* user), void* user) {
    for (uint32_t i = 0; i < kEntries; ++i) {
        const uint32_t id = s_clientTable.keys[i];
        // A removed slot may keep a key: only what the id still finds is visited.
        Entity* object = id != 0 ? s_clientTable.values[i] : nullptr;
        if (object != nullptr && s_clientTable.Find(id) == object) visit(object, user);
    }
}

Entity* FindObjectById(uint32_t id) { return ObjectIdTable::Find(id); }
