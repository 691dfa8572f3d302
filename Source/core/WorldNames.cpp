/*
 * Keeps the first non-empty world and terrain name in fixed buffers until a null clears them.
 */
#include "Source/core/WorldNames.h"

#include <cstring>

namespace {

char s_worldName[64];
char s_terrainName[64];

void KeepFirst(char (&buffer)[64], const char* name) {
    if (name == nullptr) {
        buffer[0] = 0;
        return;
    }
    if (buffer[0] != 0) return;
    std::strncpy(buffer, name, sizeof buffer - 1);
    // strncpy writes no terminator when the name fills all 63 characters.
    buffer[sizeof buffer - 1] = 0;
}

}  // namespace

void SetWorldName(const char* name) { KeepFirst(s_worldName, name); }
void SetTerrainName(const char* name) { KeepFirst(s_terrainName, name); }
const char* GetWorldName() { return s_worldName; }
const char* GetTerrainName() { return s_terrainName; }
