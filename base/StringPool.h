// The string pool: byte texts of runtime object names kept under their name
// hashes, so a name known only by its hash can still be printed or handed to
// scripts.
//
//   StringPool::Reset();                                   // level load
//   const char* n = InternName(HashName(text), text);     // stored copy (first text of a hash wins)
//   const char* m = FindPooledName(hash);                  // or null
//   StringPool::Free();                                    // level unload
//
// Texts are stored back to back, zero-terminated, in one 32,768-byte buffer
// taken from the current heap; the table holds at most 4,095 names (one slot
// stays empty). When the buffer or the table is full, InternName refuses
// (null) and logs a warning.
#pragma once

#include <cstdint>

class StringPool {
public:
    static constexpr uint32_t kTableEntries = 4096;
    static constexpr uint32_t kBufferBytes = 32768;

    // Clears the table and takes a new zeroed buffer from the current heap.
    static void Reset();
    // Clears the table and frees the buffer.
    static void Free();
    // Hash 0 yields null; a known hash yields its stored text; otherwise the
    // text is appended and entered. Null when the pool is full or not reset.
    static const char* Intern(uint32_t hash, const char* text);
    static const char* Find(uint32_t hash);
    // Removes the hash (its text stays in the buffer); true when it was there.
    static bool Remove(uint32_t hash);
    static uint32_t Count();
    static uint32_t BytesUsed();
};

const char* InternName(uint32_t hash, const char* text);
const char* FindPooledName(uint32_t hash);
