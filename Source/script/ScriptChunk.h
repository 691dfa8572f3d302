// Scripts read from the "scr_" chunks of level files, held until they run.
//
//   ReadScriptChunk(chunk);                       // level-file reader ("scr_")
//   ScriptChunk* s = FindScriptChunk(HashName("abc1a"));
//   s->FreeBody();                                // after it ran
//   ClearScriptList();                            // at unload
//
// A "scr_" chunk holds a "NAME" child (the script name, at most 255
// characters) and a "BODY" child (Lua source text or a precompiled chunk);
// other children are skipped. Bodies live in the "Runtime" heap (taken from
// its top end); the list is in read order, so of two scripts with one name
// the one read first is found. Records are kept in memory of their own (not
// in a level heap), so the list stays sound across level loads. Main thread
// only.
#pragma once

#include <cstdint>

class FileChunk;

struct ScriptChunk {
    uint32_t name = 0;       // NameHash of the NAME text
    int32_t bodySize = 0;
    uint8_t* body = nullptr; // null once freed

    // Gives the body back to the "Runtime" heap; nothing when already freed.
    void FreeBody();
};

// "scr_": reads one script into the list. False (with a debug line) when the
// chunk holds no usable name or its body cannot be read; nothing is added then.
bool ReadScriptChunk(FileChunk& chunk);
// Adds a script from memory (tests and tools); the body is copied.
bool AddScriptChunk(const char* name, const void* body, uint32_t size);

ScriptChunk* FindScriptChunk(uint32_t nameHash);
void FreeAllScriptBodies();
// Forgets every record (count 0) and sets the script memory to 0. The bodies
// still held are not freed: they go with the level heaps.
void ClearScriptList();
// Removes the script named "addme" when the list holds one.
void RemoveAddonScript();

uint32_t GetScriptCount();
// The record at `index` in read order; null past the end.
ScriptChunk* GetScriptChunk(uint32_t index);
// Sum of the body sizes still held.
int32_t GetScriptMemory();
