// Level files: path rules, sections and the dispatch of top-level chunks to
// the readers of the subsystems that own the data.
//
//   ReadLevelFile("core.lvl", nullptr, 0);            // data\_lvl_pc\core.lvl, no sections
//   ReadLevelFile("tat2.lvl;tat2_con", nullptr, 0);   // plus the chunks of section "tat2_con"
//   uint32_t all = kAllLevelSections;
//   ReadLevelFile("side\\all.lvl", &all, 1);          // every section
//
// A level file is one root chunk whose children are dispatched by tag (the
// table is data: SetLevelChunkReader replaces an entry). A "lvl_" chunk holds
// sections (child tag = HashName of the section name) whose data is again a
// sequence of top-level chunks. Path prefixes: "dc:" (the current add-on's
// data folder), "raw:" (used as given, prefix removed); "mission.lvl" comes
// from the add-on's folder while one is current. File and section parts hold
// at most 255 characters; a longer part (or a longer full path) is refused.
//
// While a file is read the reading flag is set (the window ignores WM_CLOSE),
// PumpWhileLoading is the file layer's wait hook and runs before each
// top-level chunk. Reads nest: a reader may read another level file.
#pragma once

#include <cstdint>

class FileChunk;
class FileStream;
class KtlMemChunk;

// The single section hash that selects every section.
constexpr uint32_t kAllLevelSections = 0x2F0C9F3Du;

// Reader of a top-level chunk, given the opened chunk (stream at its data
// start) and the context (the level path, or "Memory File").
using LevelChunkReader = void (*)(FileChunk& chunk, const char* context);
// Reader given a memory chunk over a temporary copy of the whole chunk
// (header included), freed after the call ("zaa_", "zaf_").
using LevelMemChunkReader = void (*)(KtlMemChunk& chunk, const char* context);

// Yields true when the file was opened (whether or not the asked-for
// sections were found). `sections` (null or count 0: the section named in
// the path, if any) is an array of section name hashes.
bool ReadLevelFile(const char* path, const uint32_t* sections, int sectionCount);
// `heap` is made current around the open and the close (-1: the current heap).
// With a tag filter only chunks whose tag is listed reach their readers
// ("lvl_" chunks are always entered so listed chunks inside sections are found).
bool ReadLevelFileWithHeap(const char* path, int heap, const uint32_t* tagFilter, int tagCount,
                           const uint32_t* sections, int sectionCount);
// Dispatches the chunks of an open stream (no filter, no sections) under the
// context "Memory File". False only when no root chunk can be opened.
bool ReadLevelStream(FileStream& stream);
// The dispatcher over the children of `parent`. True when at least as many
// sections were read as hashes were given and no malformed chunk ended the walk.
bool ReadLevelChunks(const char* context, FileChunk& parent, const uint32_t* tagFilter, int tagCount,
                     const uint32_t* sections, int sectionCount);

// Kinds of BuildDataPath.
enum DataPathKind : int {
    kDataPathLevel = 0,   // <base>_lvl_pc\<name>.lvl
    kDataPathMovie = 1,   // <base>_lvl_pc\movies\<name>.bik
    kDataPathOther = 2,   // <base>_lvl_pc\<name>
};
// Base "data\" or, with fromAddOn, "<add-on folder>\Data\". Yields true when
// the whole path fit; a path that does not fit is cut and terminated. An
// unknown kind (or fromAddOn without a current add-on folder) leaves the
// buffer untouched and yields false.
bool BuildDataPath(const char* name, int kind, char* buffer, int size, bool fromAddOn);
// "data\_lvl_pc\".
const char* GetLevelDataFolder();

// The full path of a level file part (no section): the path rules above with
// the given add-on state. False (with a debug line) when the result would not
// fit in `size` characters, a "dc:" path has no add-on folder, or the path
// would lead outside the working folder (absolute, or a ".." component).
// A level file opens only beneath the working folder: one whose path passes
// a symlink leading out is refused with the same warning.
bool BuildLevelFilePath(const char* filePart, bool hasAddOn, const char* addOnFolder, char* out, int size);
// Why the last level file that could not be read failed: its path's
// refusal ("it leads outside the game's folder", ...), else the system's
// text for its open. For the fatal "could not open" messages.
const char* LevelFileFailureText();

// Pumps the window's messages and redraws the loading screen when it exists
// and the game window is in front.
void PumpWhileLoading();
// How often PumpWhileLoading has run since the process started.
uint32_t GetLoadPumpCount();

// Hook of the sound configuration reader for the sound-bank children: reads
// the bank and, when it needs the common bank, "data\_lvl_pc\sound\common.bnk".
void LoadCommonSoundBank(FileChunk& child, const char* context);

// Outside-a-section flag: set except while a section's chunks are read.
bool IsOutsideLevelSection();

// "mcfg" chunks reach their reader only while this is on (the default).
void SetMovieDefinitionsEnabled(bool enabled);
bool AreMovieDefinitionsEnabled();

// Dispatch table. Each yields the previous reader of the tag (null when the
// tag had none); a tag not yet in the table is added (null when the table is
// full, with a debug line). A tag with a memory reader gets the copy; with
// neither reader it is skipped. "lvl_" is the dispatcher's own.
LevelChunkReader SetLevelChunkReader(uint32_t tag, LevelChunkReader reader);
LevelMemChunkReader SetLevelMemChunkReader(uint32_t tag, LevelMemChunkReader reader);
LevelChunkReader GetLevelChunkReader(uint32_t tag);
LevelMemChunkReader GetLevelMemChunkReader(uint32_t tag);
