/*
 * Keeps a copy of each name's text in one shared buffer and finds it again by hash. The functions
 * all work on the single PoolState behind State(). Reset has to run before Intern can store
 * anything, and the pointers handed out lead into the buffer, so they end with the next Reset or
 * Free.
 */
#include "base/StringPool.h"

#include <cstring>

#include "base/IdTable.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

struct PoolState {
    IdTable<const char*, StringPool::kTableEntries> table;
    uint32_t count = 0;
    char* buffer = nullptr;
    uint32_t used = 0;
    int heap = -1;
};

PoolState& State() {
    static PoolState state;
    return state;
}

}  // namespace

void StringPool::Reset() {
    PoolState& s = State();
    Free();
    // Remembered because MemHeapFree needs it, and another heap may be current by then.
    s.heap = MemHeapGetCurrent();
    s.buffer = static_cast<char*>(MemHeapAllocateOrFallback(s.heap, kBufferBytes));
    if (s.buffer == nullptr) {
        SK_LOG(LOG_WARNING, "string pool: no room for its %u-byte buffer", kBufferBytes);
        return;
    }
    std::memset(s.buffer, 0, kBufferBytes);
}

void StringPool::Free() {
    PoolState& s = State();
    s.table.Clear();
    s.count = 0;
    s.used = 0;
    if (s.buffer != nullptr) MemHeapFree(s.heap, s.buffer);
    s.buffer = nullptr;
}

const char* StringPool::Intern(uint32_t hash, const char* text) {
    if (hash == 0) return nullptr;
    PoolState& s = State();
    // Comes before the checks below, so a known hash still resolves when the pool is full,
    // whatever text is passed with it.
    if (const char* known = s.table.Find(hash)) return known;
    if (text == nullptr) text = "";
    if (s.buffer == nullptr) {
        SK_LOG(LOG_WARNING, "string pool: %08X refused, the pool has no buffer (\"%.64s\")", hash, text);
        return nullptr;
    }
    const size_t length = std::strlen(text) + 1;
    if (length > kBufferBytes - s.used) {
        SK_LOG(LOG_WARNING, "string pool: %08X refused, %u of %u bytes used (\"%.64s\")", hash, s.used,
               kBufferBytes, text);
        return nullptr;
    }
    if (s.count + 1 >= kTableEntries) {
        SK_LOG(LOG_WARNING, "string pool: %08X refused, the table holds %u names (\"%.64s\")", hash, s.count, text);
        return nullptr;
    }
    char* stored = s.buffer + s.used;
    std::memcpy(stored, text, length);
    // The used bytes and the count advance only after the insert succeeds, so a refused entry's
    // bytes are overwritten by the next text.
    if (!s.table.Insert(hash, static_cast<const char*>(stored))) return nullptr;
    s.used += static_cast<uint32_t>(length);
    ++s.count;
    return stored;
}

const char* StringPool::Find(uint32_t hash) {
    if (hash == 0) return nullptr;
    return State().table.Find(hash);
}

bool StringPool::Remove(uint32_t hash) {
    PoolState& s = State();
    if (hash == 0 || !s.table.Remove(hash)) return false;
    // The used bytes stay as they are: interning the hash again appends a new copy, and pointers
    // to the old one remain readable until the buffer is freed.
    --s.count;
    return true;
}

uint32_t StringPool::Count() { return State().count; }
uint32_t StringPool::BytesUsed() { return State().used; }

const char* InternName(uint32_t hash, const char* text) { return StringPool::Intern(hash, text); }
const char* FindPooledName(uint32_t hash) { return StringPool::Find(hash); }
