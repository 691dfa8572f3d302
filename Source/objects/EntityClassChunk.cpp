// Reader of the "entc" level chunk: BASE names an existing class, TYPE
// derives a new class from it, PROP lines set the new class's properties.
#include <cstdio>
#include <cstring>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/StringPool.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/ObjectChunkReaders.h"

namespace {

// Lets log lines name their source even when the chunk carries no context.
const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "entc"; }

// "entity.a_b_c" becomes the key "entity.a.b_c".
const char16_t* LookUpDisplayName(const char* typeName) {
    // A label longer than the buffer is cut by snprintf, so the key is then hashed from the
    // shortened text.
    char key[256];
    std::snprintf(key, sizeof key, "entity.%s", typeName);
    // Only the first underscore turns into a dot, so "tst_snow_trooper" is looked up as
    // "entity.tst.snow_trooper"; a name without an underscore keeps its form.
    if (char* underscore = std::strchr(key, '_')) *underscore = '.';
    return Localize(HashName(key), true);
}

}  // namespace

// Walks the children in file order as a small state machine: current is the class the next TYPE
// derives from, made the one that PROP may change. Children with other tags are passed over.
bool LoadEntityClassChunk(FileChunk& chunk) {
    EntityClass* current = nullptr;
    EntityClass* made = nullptr;   // the class the last TYPE made, while it is current
    char typeName[128] = {};
    const uint32_t chunkOffset = chunk.DataStart() - 8;

    // Refusal from the child at `offset` on; a class already made is still finished.
    auto refuse = [&](const char* why, uint32_t offset) {
        SK_LOG(LOG_WARNING, "%s: class chunk at offset 0x%X refused at offset 0x%X: %s", ContextOf(chunk),
               chunkOffset, offset, why);
        if (made != nullptr) made->Finish();
        return false;
    };
    // Clearing made after Finish keeps a later refusal from finishing the same class a second
    // time.
    auto leaveMade = [&]() {
        if (made != nullptr) made->Finish();
        made = nullptr;
    };

    FileChunk child;
    bool malformed = false;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t offset = child.DataStart() - 8;
        if (child.Tag() == ChunkTag("BASE")) {
            char name[256];
            if (child.ReadString(name, sizeof name) == nullptr) return refuse("unreadable BASE name", offset);
            leaveMade();
            current = FindEntityClass(HashName(name));
            // Only a root class, one without a base, gets its label interned here; derived names
            // are interned when TYPE makes them.
            if (current != nullptr && current->GetBaseClass() == nullptr) InternName(HashName(name), name);   // the label
            if (current == nullptr) {
                SK_LOG(LOG_WARNING, "%s: base class \"%s\" is unknown", ContextOf(chunk), name);
                return refuse("unknown base class", offset);
            }
        } else if (child.Tag() == ChunkTag("TYPE")) {
            char name[128] = {};
            if (child.ReadString(name, sizeof name) == nullptr || name[0] == 0)
                return refuse("unreadable TYPE name", offset);
            const uint32_t hash = HashName(name);
            if (FindEntityClass(hash) != nullptr) {
                // The first definition of a class wins.
                leaveMade();
                // The rest of the chunk is skipped, so PROP lines meant for the duplicate cannot
                // alter the first definition. It counts as success.
                return true;
            }
            if (current == nullptr) return refuse("TYPE without a usable BASE", offset);
            EntityClass* derived = current->CreateDerivedClass(hash);
            if (derived == nullptr) return refuse("the class could not be made", offset);
            leaveMade();
            // From here a second TYPE without a new BASE would derive from this class, not from
            // the earlier base.
            current = made = derived;
            // Both buffers hold 128 bytes and name was zeroed, so the whole-array copy is in
            // bounds and stays terminated.
            std::memcpy(typeName, name, sizeof typeName);
            InternName(hash, name);   // the class's name stays printable
            current->displayName = LookUpDisplayName(name);
            current->SetNameText(name);
        } else if (child.Tag() == ChunkTag("PROP")) {
            // After a BASE alone made is null, which keeps a chunk from changing the settings of
            // an existing class.
            if (made == nullptr) return refuse("PROP without a class made by TYPE", offset);
            if (child.Remaining() < 4) {
                SK_LOG(LOG_WARNING, "%s: class \"%s\": property at offset 0x%X has no name hash, skipped",
                       ContextOf(chunk), typeName, offset);
                continue;
            }
            const uint32_t hash = child.ReadU32();
            char value[256];
            if (child.ReadString(value, sizeof value) == nullptr) {
                SK_LOG(LOG_WARNING, "%s: class \"%s\": property 0x%08X has an unreadable value, skipped",
                       ContextOf(chunk), typeName, hash);
                continue;
            }
            // A property that is not taken is only logged; the remaining ones still apply.
            if (!made->SetProperty(hash, value))
                SK_LOG(LOG_VERBOSE, "%s: class \"%s\": property 0x%08X \"%s\" not taken", ContextOf(chunk), typeName,
                       hash, value);
        }
    }
    if (malformed)
        SK_LOG(LOG_WARNING, "%s: class chunk at offset 0x%X ends at a malformed child", ContextOf(chunk), chunkOffset);
    // A malformed end still finishes the current class and leaves it in use, though the result is
    // false.
    if (current != nullptr) current->Finish();
    return !malformed;
}
