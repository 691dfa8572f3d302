/*
 * Keeps level scripts as a growing array of records, each owning a heap body that is read from a
 * chunk or copied from memory. Both ways in fill a local record first and publish it through
 * Append as the last step, so a failed load leaves the list as it was. A running total follows the
 * bodies: it rises when a record takes one and falls in ReleaseBody. Pointers handed out by the
 * lookups point into the array, so a later append or removal can make them stale.
 */
#include "Source/script/ScriptChunk.h"

#include <cstdlib>
#include <cstring>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNameCapacity = 256;

// Records in read order, in platform memory.
ScriptChunk* s_records = nullptr;
uint32_t s_count = 0;
uint32_t s_capacity = 0;
// Counts body sizes without the spare byte that each allocation carries.
int32_t s_scriptMemory = 0;

bool Append(const ScriptChunk& record) {
    if (s_count == s_capacity) {
        // Capacity goes 0, 32, 64, 128. The result of realloc is tested before it is stored, so on
        // failure the old array and its records remain usable.
        const uint32_t capacity = s_capacity == 0 ? 32 : s_capacity * 2;
        auto* grown = static_cast<ScriptChunk*>(std::realloc(s_records, capacity * sizeof(ScriptChunk)));
        if (grown == nullptr) return false;
        s_records = grown;
        s_capacity = capacity;
    }
    s_records[s_count++] = record;
    return true;
}

uint8_t* AllocateBody(uint32_t size) {
    // One spare byte beyond the body, as the loaders have always had.
    return static_cast<uint8_t*>(MemHeapTryAllocate(kHeapRuntime, static_cast<size_t>(size) + 1, true));
}

void ReleaseBody(uint8_t* body, int32_t size) {
    if (body == nullptr) return;
    MemHeapFree(kHeapRuntime, body);
    s_scriptMemory -= size;
}

}  // namespace

void ScriptChunk::FreeBody() {
    if (body == nullptr) return;
    // The size must still be intact here, because ReleaseBody subtracts it from the total; it is
    // zeroed afterwards.
    ReleaseBody(body, bodySize);
    body = nullptr;
    bodySize = 0;
}

bool ReadScriptChunk(FileChunk& chunk) {
    ScriptChunk record;
    bool named = false;
    bool failed = false;
    char name[kNameCapacity] = {};
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() == ChunkTag("NAME")) {
            if (child.ReadString(name, kNameCapacity) == nullptr) {
                SK_LOG(LOG_WARNING, "script chunk at 0x%X: NAME is longer than %u characters or not terminated",
                       chunk.DataStart(), kNameCapacity - 1);
                failed = true;
                break;
            }
            record.name = HashName(name);
            named = true;
        } else if (child.Tag() == ChunkTag("BODY")) {
            const uint32_t size = child.Size();
            // The limit is 2147483646, so the size fits the signed bodySize and size plus the
            // spare byte still fits 31 bits.
            if (size > 0x7FFFFFFEu) {
                failed = true;
                break;
            }
            uint8_t* body = AllocateBody(size);
            if (body == nullptr) {
                SK_LOG(LOG_WARNING, "script \"%s\": no room for a body of %u bytes", name, size);
                failed = true;
                break;
            }
            if (!child.ReadBytes(body, size)) {
                // This body was never added to the total, so it goes straight back to the heap;
                // ReleaseBody would subtract bytes that were not counted.
                MemHeapFree(kHeapRuntime, body);
                SK_LOG(LOG_WARNING, "script \"%s\": body of %u bytes runs past its chunk", name, size);
                failed = true;
                break;
            }
            // A second BODY replaces the first.
            if (record.body != nullptr) ReleaseBody(record.body, record.bodySize);
            record.body = body;
            record.bodySize = static_cast<int32_t>(size);
            s_scriptMemory += record.bodySize;
        }
    }
    if (!failed && !named) {
        SK_LOG(LOG_WARNING, "script chunk at 0x%X has no NAME; skipped", chunk.DataStart());
        failed = true;
    }
    // Also reached when NAME or BODY failed after an earlier BODY was accepted; ReleaseBody then
    // frees that one and takes it off the total, and ignores a null body.
    if (failed || !Append(record)) {
        ReleaseBody(record.body, record.bodySize);
        return false;
    }
    return true;
}

bool AddScriptChunk(const char* name, const void* body, uint32_t size) {
    if (name == nullptr || std::strlen(name) >= kNameCapacity || size > 0x7FFFFFFEu) return false;
    ScriptChunk record;
    record.name = HashName(name);
    if (body != nullptr) {
        record.body = AllocateBody(size);
        if (record.body == nullptr) return false;
        std::memcpy(record.body, body, size);
        record.bodySize = static_cast<int32_t>(size);
        s_scriptMemory += record.bodySize;
    }
    if (!Append(record)) {
        ReleaseBody(record.body, record.bodySize);
        return false;
    }
    return true;
}

ScriptChunk* FindScriptChunk(uint32_t nameHash) {
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_records[i].name == nameHash) return &s_records[i];
    return nullptr;
}

void FreeAllScriptBodies() {
    for (uint32_t i = 0; i < s_count; ++i) s_records[i].FreeBody();
}

void ClearScriptList() {
    // The array and its capacity stay allocated, so the next load refills the same memory.
    s_count = 0;
    s_scriptMemory = 0;
}

void RemoveAddonScript() {
    const uint32_t addme = HashName("addme");
    for (uint32_t i = 0; i < s_count; ++i) {
        if (s_records[i].name != addme) continue;
        // Closes the gap while keeping read order: with 5 records and a match at index 1, the 3
        // behind it move down by one.
        std::memmove(&s_records[i], &s_records[i + 1], (s_count - i - 1) * sizeof(ScriptChunk));
        --s_count;
        return;
    }
}

uint32_t GetScriptCount() { return s_count; }

ScriptChunk* GetScriptChunk(uint32_t index) { return index < s_count ? &s_records[index] : nullptr; }

int32_t GetScriptMemory() { return s_scriptMemory; }
