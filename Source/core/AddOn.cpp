/*
 * Builds a table of add-on missions by running the script of each folder under the add-on root,
 * and answers lookups in it by map or mission hash. ScanAddOns lists and sorts the folders,
 * RegisterAddOn runs each script, and the script calls back into AddDownloadableContent, which
 * appends entries. All of them share s_table, whose current index says which add-on's folder
 * applies. ScanAddOns has to run before the selection functions can find anything.
 */
#include "Source/core/AddOn.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "Source/core/LevelHooks.h"
#include "Source/core/LevelLoader.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptChunk.h"
#include "base/ConfinedPath.h"
#include "base/FileStream.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr const char* kAddOnRoot = "AddOn";

// One mission of an add-on. An add-on with several missions has several entries, each with its own
// copy of the folder path.
struct AddOnEntry {
    uint32_t mapKey;
    uint32_t missionKey;
    char folder[kMaxAddOnFolder + 1];
};

// The first count entries are valid. current is an index into them, or -1 for none; running is the
// folder whose script is executing and is empty otherwise, which is how AddDownloadableContent
// knows where a call belongs.
struct AddOnTable {
    AddOnEntry entries[kMaxAddOnEntries];
    int count = 0;
    int current = -1;
    char running[kMaxAddOnFolder + 1] = {};
};

AddOnTable s_table;

// The first entry whose key (map or mission) is the hash, else -1.
int FindEntry(uint32_t AddOnEntry::*key, uint32_t hash) {
    for (int i = 0; i < s_table.count; ++i)
        if (s_table.entries[i].*key == hash) return i;
    return -1;
}

// "AddDownloadableContent" (map name, mission name, number): one entry of the running add-on.
int AddDownloadableContent(lua_State* L) {
    if (s_table.count >= kMaxAddOnEntries) {
        DebugPrint("AddDownloadableContent: the table holds %d entries; '%s' not registered\n",
               kMaxAddOnEntries, lua_isstring(L, 2) ? lua_tostring(L, 2) : "");
        return 0;
    }
    // lua_isstring accepts numbers too, so a numeric name passes and is hashed as its text.
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2)) {
        DebugPrint("AddDownloadableContent: a map name and a mission name (texts) are needed\n");
        return 0;
    }
    if (s_table.running[0] == 0) {
        DebugPrint("AddDownloadableContent: no add-on script is running\n");
        return 0;
    }
    AddOnEntry& e = s_table.entries[s_table.count++];
    e.mapKey = HashName(lua_tostring(L, 1));
    e.missionKey = HashName(lua_tostring(L, 2));
    std::memcpy(e.folder, s_table.running, sizeof e.folder);
    // The lookup takes the first match, so a mission key registered earlier by another folder
    // makes that older entry current, not the one just added.
    SelectAddOnForMission(e.missionKey);
    return 0;
}

// One add-on folder: its registration script, then its shell data.
void RegisterAddOn(const char* name) {
    char folder[kMaxAddOnFolder + 2];
    char script[kMaxAddOnFolder + 2];
    // snprintf returns the length the full text would have, so a cut path shows up as a length
    // above the limit. The script suffix takes 13 characters, which leaves 246 for the folder
    // path, or 240 for the name after "AddOn\".
    const int folderLength = std::snprintf(folder, sizeof folder, "%s\\%s", kAddOnRoot, name);
    const int scriptLength = std::snprintf(script, sizeof script, "%s\\addme.script", folder);
    if (folderLength < 0 || folderLength > kMaxAddOnFolder || scriptLength < 0 || scriptLength > kMaxAddOnFolder) {
        SK_LOG(LOG_WARNING, "add-on folder '%.64s...' skipped: its path is longer than %d characters", name,
               kMaxAddOnFolder);
        return;
    }
    if (!ReadAddOnLevelFile(script)) return;   // no registration: not an add-on
    // The extra byte copies the terminator; the length check above guarantees that it fits.
    std::memcpy(s_table.running, folder, static_cast<size_t>(folderLength) + 1);
    const int before = s_table.count;
    DoLuaFile("addme");
    RemoveAddonScript();
    if (s_table.count == before) SK_LOG(LOG_WARNING, "add-on '%s' registered no mission", folder);
    // The shell data of the add-on just registered (its entries are current while it runs).
    const int previous = s_table.current;
    // The script's first entry stands for the whole add-on, as all its entries carry the same
    // folder. With count going from 4 to 6, current becomes 4; with no new entry it is -1 and no
    // shell data is read.
    s_table.current = s_table.count > before ? before : -1;
    char shell[512];
    if (s_table.current >= 0 && BuildDataPath("shell\\eng\\shell", kDataPathLevel, shell, sizeof shell, true))
        ReadAddOnLevelFile(shell);
    s_table.current = previous;
    // Emptying this ends the period in which AddDownloadableContent accepts calls.
    s_table.running[0] = 0;
}

}  // namespace

void ScanAddOns() {
    // Resetting count is enough to drop old entries, since lookups stop there. It comes before the
    // search so that a missing add-on folder leaves an empty table.
    s_table.count = 0;
    s_table.current = -1;
    s_table.running[0] = 0;
    RegisterLuaFunction("AddDownloadableContent", &AddDownloadableContent, 0);
    WIN32_FIND_DATAA found;
    char pattern[32];
    std::snprintf(pattern, sizeof pattern, "%s\\*", kAddOnRoot);
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // The folders in name order, so that every run registers them alike.
    std::vector<std::string> names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
        found.cFileName[sizeof found.cFileName - 1] = 0;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
        if (!IsPlainAddOnFolderName(found.cFileName)) {
            SK_LOG(LOG_WARNING, "add-on folder '%.64s' skipped: its name is not a plain folder name", found.cFileName);
            continue;
        }
        names.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // The order decides between duplicates, because FindEntry returns the first match. It compares
    // bytes, so "Beta" comes before "alpha".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) RegisterAddOn(name.c_str());
    // Registration leaves the last selected entry current; looking up hash 0 clears that unless an
    // entry has the key 0.
    SelectAddOnForMission(0);
}

void SelectAddOnForMission(uint32_t missionNameHash) { s_table.current = FindEntry(&AddOnEntry::missionKey, missionNameHash); }

void SelectAddOnByMap(uint32_t mapHash) { s_table.current = FindEntry(&AddOnEntry::mapKey, mapHash); }

bool HasCurrentAddOn() { return s_table.current >= 0; }

const char* GetCurrentAddOnFolder() { return s_table.current >= 0 ? s_table.entries[s_table.current].folder : nullptr; }

bool IsAddOnMission(uint32_t missionHash) { return FindEntry(&AddOnEntry::missionKey, missionHash) >= 0; }

int GetAddOnEntryCount() { return s_table.count; }

bool IsPlainAddOnFolderName(const char* name) {
    if (name == nullptr || name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* p = name; *p != 0; ++p) {
        // As unsigned, bytes from 0x80 up pass the control character test; a signed char would
        // make them negative and refuse them.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

bool ReadAddOnLevelFile(const char* path) {
    if (path == nullptr) return false;
    FileStream stream;
    if (!stream.Open(path, false, false, true, true)) return false;
    const bool read = ReadLevelStream(stream);
    stream.Close();
    return read;
}

bool BuildScriptDataPath(const char* name, char* out, int size) {
    if (name == nullptr || out == nullptr || size <= 0) return false;
    const bool fromAddOn = strncasecmp(name, "dc:", 3) == 0;
    // The prefix goes before the path check, so for "dc:..\x" the check sees "..\x"; fromAddOn
    // still carries the choice of folder to BuildDataPath.
    if (fromAddOn) name += 3;
    if (!IsPathInsideWorkingFolder(name)) {
        SK_LOG(LOG_VERBOSE, "data file '%s' is outside the data folder: not opened", name);
        return false;
    }
    if (!BuildDataPath(name, kDataPathOther, out, size, fromAddOn)) {
        SK_LOG(LOG_VERBOSE, "data file '%s' has no path: not opened", name);
        return false;
    }
    return true;
}
