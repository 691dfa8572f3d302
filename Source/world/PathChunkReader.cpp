// The "path" chunk reader: each path record's type word picks the factory
// of its object; the path is read and joins the path list.
#include <cstdio>
#include <cstring>

#include "Source/world/GamePathFactory.h"
#include "Source/world/WorldChunkReaders.h"
#include "Source/world/WorldFactories.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

bool ReadPathChunk(FileChunk& chunk) {
    uint32_t read = 0, kept = 0;
    ChunkCursor cursor(0, chunk);
    PropertyRecord record;
    while (cursor.HasMore()) {
        const FileChunk mark = chunk;   // the path record, read again by the path
        if (cursor.ReadProperty(record) == nullptr) continue;
        if (record.nameHash != RedPath::kPathRecord) {
            if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.SkipChild();
            continue;
        }
        // The type word: the text up to its first blank.
        char text[256] = {};
        if (const char* t = record.GetText(0)) std::snprintf(text, sizeof text, "%s", t);
        char* blank = std::strchr(text, ' ');
        const char* rest = blank != nullptr ? blank + 1 : "";
        if (blank != nullptr) *blank = 0;
        uint32_t type = HashName(text);
        GamePathFactory* factory = type != 0 ? FindGamePathFactory(type) : nullptr;
        if (factory == nullptr && type != 0) {
            char prefixed[272];
            std::snprintf(prefixed, sizeof prefixed, "type_%s", text);
            type = HashName(prefixed);
            factory = FindGamePathFactory(type);
        }
        const bool found = factory != nullptr;
        if (!found) factory = &GamePathFactory::Default();

        GamePath* path = factory->CreatePath();
        chunk = mark;
        ChunkCursor at(0, chunk);
        if (path == nullptr) {
            SK_LOG(LOG_WARNING, "path \"%s\": out of memory, skipped", record.GetText(0) != nullptr ? record.GetText(0) : "");
            RedPath skipped;
            skipped.Read(at);
            continue;
        }
        // Entity paths and formations answer false: they keep to lists of their own.
        const uint32_t made = factory->GetTypeHash();
        if (path->Read(at)) {
            AddPathToList(path);
            ++read;
        } else if (made == EntityPath::kPathType || made == EntityFormation::kPathType) {
            ++kept;
        } else {
            delete path;
            continue;
        }
        if (!found) path->SetNameHash(HashName(text));
        else if (factory->GetTypeHash() != EntityPath::kPathType) path->SetNameHash(HashName(rest));
    }
    SK_LOG(LOG_INFORM, "paths: %u read, %u entity paths and formations", read, kept);
    return true;
}
