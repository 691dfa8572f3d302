// The walk over a weapon, ordnance or explosion class chunk ("wpnc", "ordc",
// "expc"): "BASE" names the class to derive from, "TYPE" derives a new class
// (the first definition of a name wins: a known name ends the chunk), "PROP"
// sets one property of the class made, or of its newest charge level. Other
// children are skipped.
//
//   struct Traits {
//       using Class = WeaponClass;
//       static Class* Find(uint32_t hash);
//       static Class* Clone(Class* from, uint32_t hash);     // null: out of memory
//       static void Named(Class* made, const char* name);    // after TYPE
//       static Class* NextLevel(Class* current);             // after PROP: where the next PROP goes
//       static void Done(Class* made);                       // the class of a TYPE is complete
//   };
//   ReadClassChunk<Traits>(chunk, rules);
//
// Bad input: a text longer than the rules allow, or a property without its
// key, skips that line (an unreadable TYPE ends the class before it); a TYPE
// without a class to clone, or a PROP before any class of this chunk, skips
// the rest of the chunk. Each is one warning line.
#pragma once

#include <cstdint>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

struct ClassChunkRules {
    const char* kind;        // "weapon", "ordnance", "explosion": for log lines
    uint32_t baseBytes;      // longest texts, terminator included
    uint32_t typeBytes;
    uint32_t valueBytes;
    bool typeClonesBase;     // TYPE clones the BASE class (else the class PROP lines went to last)
};

namespace class_chunk_detail {

inline const char* ContextOf(const FileChunk& chunk) {
    return chunk.Context() != nullptr ? chunk.Context() : "level";
}

}  // namespace class_chunk_detail

template <class Traits>
bool ReadClassChunk(FileChunk& chunk, const ClassChunkRules& rules) {
    using Class = typename Traits::Class;
    using class_chunk_detail::ContextOf;
    Class* base = nullptr;
    Class* current = nullptr;
    Class* made = nullptr;   // the class of the last TYPE, until it is done
    const char* madeName = "";
    char text[260];
    const uint32_t limit = static_cast<uint32_t>(sizeof text);
    auto bytes = [limit](uint32_t n) { return n < limit ? n : limit; };
    auto finish = [&]() {
        if (made != nullptr) Traits::Done(made);
        made = nullptr;
        current = nullptr;
    };
    auto skipRest = [&](const FileChunk& child, const char* why) {
        SK_LOG(LOG_WARNING, "%s: %s class chunk: %s at offset 0x%X; the rest of the chunk is skipped",
               ContextOf(chunk), rules.kind, why, child.DataStart() - 8);
        finish();
    };

    FileChunk child;
    bool malformed = false;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("BASE")) {
            finish();
            if (child.ReadString(text, bytes(rules.baseBytes)) == nullptr) {
                SK_LOG(LOG_WARNING, "%s: %s class chunk: BASE name longer than %u bytes, skipped", ContextOf(chunk),
                       rules.kind, rules.baseBytes - 1);
                base = nullptr;
                continue;
            }
            base = Traits::Find(HashName(text));
            if (base == nullptr)
                SK_LOG(LOG_WARNING, "%s: %s class \"%s\" to derive from is unknown", ContextOf(chunk), rules.kind,
                       text);
        } else if (tag == ChunkTag("TYPE")) {
            Class* from = rules.typeClonesBase || current == nullptr ? base : current;
            finish();
            if (child.ReadString(text, bytes(rules.typeBytes)) == nullptr || text[0] == 0) {
                SK_LOG(LOG_WARNING, "%s: %s class chunk: TYPE name empty or longer than %u bytes, skipped",
                       ContextOf(chunk), rules.kind, rules.typeBytes - 1);
                continue;
            }
            const uint32_t hash = HashName(text);
            if (Traits::Find(hash) != nullptr) {
                SK_LOG(LOG_VERBOSE, "%s: %s class \"%s\" is defined already; the rest of the chunk is skipped",
                       ContextOf(chunk), rules.kind, text);
                return true;
            }
            if (from == nullptr) {
                skipRest(child, "TYPE without a class to derive from");
                return false;
            }
            Class* derived = Traits::Clone(from, hash);
            if (derived == nullptr) {
                skipRest(child, "the class could not be made");
                return false;
            }
            const char* pooled = InternName(hash, text);
            madeName = pooled != nullptr ? pooled : "";
            Traits::Named(derived, text);
            base = current = made = derived;
        } else if (tag == ChunkTag("PROP")) {
            if (made == nullptr || current == nullptr) {
                skipRest(child, "PROP before any class");
                return false;
            }
            if (child.Remaining() < 4) {
                SK_LOG(LOG_WARNING, "%s: %s class \"%s\": property without its key, skipped", ContextOf(chunk),
                       rules.kind, madeName);
                continue;
            }
            const uint32_t key = child.ReadU32();
            if (child.ReadString(text, bytes(rules.valueBytes)) == nullptr) {
                SK_LOG(LOG_WARNING, "%s: %s class \"%s\": value of property 0x%08X longer than %u bytes, skipped",
                       ContextOf(chunk), rules.kind, madeName, key, rules.valueBytes - 1);
                continue;
            }
            if (!current->SetProperty(key, text))
                SK_LOG(LOG_VERBOSE, "%s: %s class \"%s\": property 0x%08X \"%s\" not taken", ContextOf(chunk),
                       rules.kind, madeName, key, text);
            current = Traits::NextLevel(current);
        }
    }
    finish();
    if (malformed)
        SK_LOG(LOG_WARNING, "%s: %s class chunk ends at a malformed child", ContextOf(chunk), rules.kind);
    return !malformed;
}
