#include "Source/objects/ObjectIdTable.h"

#include "base/IdTable.h"
#include "base/Log.h"

namespace {
IdTable<Entity*, ObjectIdTable::kEntries> s_table;
uint32_t s_count = 0;
}  // namespace

bool ObjectIdTable::Insert(uint32_t id, Entity* object) {
    if (id == 0 || object == nullptr) return false;
    if (s_table.Find(id) != nullptr) return false;
    if (s_count >= kMaxIds) {
        SK_LOG(LOG_WARNING, "object id table full (%u ids): object 0x%08X not entered", s_count, id);
        return false;
    }
    if (!IdTableInsert(&s_table, s_table.kWords, id, object)) return false;
    ++s_count;
    return true;
}

bool ObjectIdTable::Remove(uint32_t id, const Entity* object) {
    if (id == 0 || s_table.Find(id) != object) return false;
    if (!IdTableRemove(&s_table, s_table.kWords, id)) return false;
    --s_count;
    return true;
}

Entity* ObjectIdTable::Find(uint32_t id) { return IdTableFind(&s_table, s_table.kWords, id); }

void ObjectIdTable::Clear() {
    IdTableClear(&s_table, s_table.kEntries);
    s_count = 0;
}

uint32_t ObjectIdTable::Count() { return s_count; }

void ObjectIdTable::ForEach(void (*visit)(Entity* object, void* user), void* user) {
    for (uint32_t i = 0; i < kEntries; ++i) {
        const uint32_t id = s_table.keys[i];
        // A removed slot may keep a key: only what the id still finds is visited.
        Entity* object = id != 0 ? s_table.values[i] : nullptr;
        if (object != nullptr && s_table.Find(id) == object) visit(object, user);
    }
}

Entity* FindObjectById(uint32_t id) { return ObjectIdTable::Find(id); }
