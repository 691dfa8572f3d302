/*
 * Turns a level path into a confined file name, opens the file and walks its root chunk, handing
 * each child to the reader that s_readers lists for its tag. ReadLevelFile and
 * ReadLevelFileWithHeap resolve the path and open the file, then meet ReadLevelStream in
 * ReadLevelChunks and DispatchChildren, which calls itself once per selected section. Readers may
 * start another read, so the reading flag, the wait hook, the section flag and the unread lists
 * are saved and put back around each level of nesting. That state is plain file-level data, so
 * reads are expected on one thread.
 */
#include "Source/core/LevelLoader.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/collision/CollisionChunkReaders.h"
#include "Source/core/AddOn.h"
#include "Source/core/LevelReadingFlagLocal.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "Source/effects/EffectChunkReaders.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/LevelReadLists.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/objects/ObjectChunkReaders.h"
#include "Source/script/ScriptChunkReaders.h"
#include "Source/shell/ShellChunkReaders.h"
#include "Source/soldier/SoldierChunkReaders.h"
#include "Source/weapons/WeaponChunkReaders.h"
#include "Source/world/LevelBoundary.h"
#include "Source/world/PortalChunkReader.h"
#include "Source/world/WorldChunkReaders.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/ConfinedPath.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ScratchStack.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundConfiguration.h"

namespace {

constexpr const char* kLevelDataFolder = "data\\_lvl_pc\\";
// Begins with a separator because it is appended directly to the add-on folder, whereas
// kLevelDataFolder is itself the start of a path.
constexpr const char* kAddOnLevelFolder = "\\Data\\_lvl_pc\\";
constexpr const char* kCommonBankPath = "data\\_lvl_pc\\sound\\common.bnk";
constexpr const char* kMemoryContext = "Memory File";
// The size counts the terminator, so a part of 255 characters fits and one of 256 is refused.
constexpr int kPathBufferSize = 256;   // full path, file part, section part
constexpr int kMaxPartLength = kPathBufferSize - 1;

constexpr std::chrono::microseconds kPumpInterval{1000};

constexpr uint32_t kTagSections = ChunkTag("lvl_");
constexpr uint32_t kTagName = ChunkTag("NAME");
constexpr uint32_t kTagMovieDefinitions = ChunkTag("mcfg");
constexpr uint32_t kTagSoundConfiguration = 0x5E262256u;
constexpr uint32_t kTagSoundBank = 0x9A644D15u;

// Saved and restored by DispatchChildren rather than simply set to true again, so a file read from
// inside a section still counts as inside it.
bool s_outsideSection = true;
bool s_movieDefinitions = true;
// Number of ReadScope objects alive; only the step from 0 to 1 installs the wait hook and only the
// step back to 0 removes it.
int s_readDepth = 0;
// The lists of the file being read (null outside ReadLevelFileWithHeap).
LevelReadLists* s_lists = nullptr;
// Written by the loading thread alone; being atomic, it can be read through GetLoadPumpCount from
// another thread without a torn value.
std::atomic<uint32_t> s_pumpCount{0};

const char* ContextName(const char* context) { return context != nullptr ? context : "level"; }

// Rounds up to the next multiple of 4, so 0x0D gives 0x10 and 0x10 stays. A position above
// 0xFFFFFFFC is returned unchanged, because adding 3 would wrap it round to 0. Used here only for
// the offsets in log messages.
uint32_t AlignUp4(uint32_t position) { return position > 0xFFFFFFFCu ? position : (position + 3u) & ~3u; }

// Adapts LoadCommonSoundBank to the hook signature; the user pointer is ignored, which is why the
// table below passes null.
void SoundBankHook(FileChunk& child, const char* context, void*) { LoadCommonSoundBank(child, context); }

void ReadSoundConfiguration(FileChunk& chunk, const char* context) {
    // Children with either tag end up in the same bank loader. The count passed below must match
    // the number of entries here.
    static const Snd::ConfigurationHook kHooks[] = {
        {kTagSoundConfiguration, &SoundBankHook, nullptr},
        {kTagSoundBank, &SoundBankHook, nullptr},
    };
    Snd::EngineBase::LoadConfiguration(chunk, context, true, kHooks, 2);
}

// "port": the scene manager sees it first, then the world's reader builds the sectors and portals.
void ReadPortalChunk(FileChunk& chunk, const char*) {
    // ReadPortChunk walks the chunk and moves its position, so the state is copied first and put
    // back afterwards. Without the restore the second reader would start where the first one
    // stopped.
    const FileChunk start = chunk;
    ReadPortChunk(chunk);
    chunk = start;
    PortalChunkReader reader(pvs::GetManager());
    ChunkCursor cursor(chunk);
    reader.Read(cursor);
}

// "BIN_": the texts of its "NAME" children are read and dropped.
void ReadBinChunk(FileChunk& chunk, const char*) {
    char name[256];
    FileChunk child;
    // Children with other tags are stepped over. The walk stops quietly at the first child that
    // cannot be opened, so the outer dispatcher can go on with the next chunk.
    while (chunk.HasMoreChildren() && chunk.NextChild(child)) {
        if (child.Tag() == kTagName) child.ReadString(name, sizeof name);
    }
}

// One row of the dispatch table. When both readers are set, the memory reader wins; when both are
// null, the tag is known but its chunks are skipped.
struct ReaderEntry {
    uint32_t tag;
    LevelChunkReader file;
    LevelMemChunkReader memory;
};

// The initial table fills 39 of the 64 rows, which leaves 25 for tags added at run time. Rows
// without an initializer are zero, and tag 0 is the end mark FindReader stops at.
constexpr int kReaderCapacity = 64;

// The readers of the subsystems that own the data.
ReaderEntry s_readers[kReaderCapacity] = {
    {ChunkTag("TNLF"), [](FileChunk& c, const char*) { LoadShaderDefinitions(c); }, nullptr},
    {ChunkTag("SHDR"), [](FileChunk& c, const char*) { LoadShaderDefinitions(c); }, nullptr},
    {ChunkTag("tex_"), [](FileChunk& c, const char*) { LoadTexture(c); }, nullptr},
    {ChunkTag("modl"), [](FileChunk& c, const char*) { LoadModel(c); }, nullptr},
    {ChunkTag("skel"), [](FileChunk& c, const char*) { LoadSkeleton(c); }, nullptr},
    {ChunkTag("zaa_"), nullptr, [](KtlMemChunk& c, const char*) { LoadAnimations(c); }},
    {ChunkTag("zaf_"), nullptr, [](KtlMemChunk& c, const char*) { LoadSkeletonBank(c); }},
    {ChunkTag("lght"), [](FileChunk& c, const char*) { ReadLightChunk(c); }, nullptr},
    {ChunkTag("CLTH"), [](FileChunk& c, const char*) { ReadClothChunk(c); }, nullptr},
    {ChunkTag("coll"), [](FileChunk& c, const char*) { ReadCollisionMeshChunk(c); }, nullptr},
    {ChunkTag("prim"), [](FileChunk& c, const char*) { ReadCollisionPrimitiveChunk(c); }, nullptr},
    {ChunkTag("wrld"), [](FileChunk& c, const char*) { ReadWorldChunk(c); }, nullptr},
    {ChunkTag("path"), [](FileChunk& c, const char*) { ReadPathChunk(c); }, nullptr},
    {ChunkTag("tern"), [](FileChunk& c, const char*) { ReadTerrainChunk(c); }, nullptr},
    {ChunkTag("bnd_"), [](FileChunk& c, const char*) { GetLevelBoundary().Read(c); }, nullptr},
    {ChunkTag("prp_"), [](FileChunk& c, const char*) { PropGenerator::ReadPropChunk(c); }, nullptr},
    {ChunkTag("tsr_"), [](FileChunk& c, const char*) { ReadTriggerSoundChunk(c); }, nullptr},
    {ChunkTag("sky_"), [](FileChunk& c, const char*) { ReadSkyChunk(c); }, nullptr},
    {ChunkTag("port"), &ReadPortalChunk, nullptr},
    {ChunkTag("sanm"), [](FileChunk& c, const char*) { ReadSoldierAnimationParams(c); }, nullptr},
    {ChunkTag("ordc"), [](FileChunk& c, const char*) { LoadOrdnanceClasses(c); }, nullptr},
    {ChunkTag("wpnc"), [](FileChunk& c, const char*) { LoadWeaponClasses(c); }, nullptr},
    {ChunkTag("expc"), [](FileChunk& c, const char*) { LoadExplosionClasses(c); }, nullptr},
    {ChunkTag("comb"), [](FileChunk& c, const char*) { LoadComboChunk(c); }, nullptr},
    {ChunkTag("plan"), [](FileChunk& c, const char*) { ReadPlanningGraph(c); }, nullptr},
    {ChunkTag("plnp"), [](FileChunk& c, const char*) { ReadPlanningGraphBlocks(c); }, nullptr},
    {ChunkTag("font"), [](FileChunk& c, const char*) { ReadFontChunk(c); }, nullptr},
    {kTagMovieDefinitions, [](FileChunk& c, const char*) { if (!g_startupOptions.moviesOff) ReadMovieDefinitions(c); },
     nullptr},
    {ChunkTag("hud_"), [](FileChunk& c, const char*) { HUD::Manager::LoadChunk(c); }, nullptr},
    {ChunkTag("fx__"), [](FileChunk& c, const char*) { ReadEffectChunk(c); }, nullptr},
    {ChunkTag("snd_"), [](FileChunk& c, const char*) { Snd::EngineBase::LoadConfiguration(c, nullptr, true, nullptr, 0); },
     nullptr},
    {kTagSoundConfiguration, &ReadSoundConfiguration, nullptr},
    {ChunkTag("mus_"), [](FileChunk& c, const char*) { LoadMusicChunk(c); }, nullptr},
    {ChunkTag("ffx_"), [](FileChunk& c, const char*) { LoadFoleyChunk(c); }, nullptr},
    {ChunkTag("entc"), [](FileChunk& c, const char*) { LoadEntityClassChunk(c); }, nullptr},
    {ChunkTag("gmod"), [](FileChunk& c, const char*) { LoadGameModelChunk(c); }, nullptr},
    {ChunkTag("scr_"), [](FileChunk& c, const char*) { ReadScriptChunk(c); }, nullptr},
    {ChunkTag("Locl"), [](FileChunk& c, const char*) { ReadLocaleChunk(c); }, nullptr},
    {ChunkTag("BIN_"), &ReadBinChunk, nullptr},
};
// The entries in use end at the first tag 0.
ReaderEntry* FindReader(uint32_t tag) {
    for (ReaderEntry& entry : s_readers) {
        // Stopping here is valid because rows are filled from the front and never removed;
        // clearing a reader leaves its tag in place.
        if (entry.tag == 0) break;
        if (entry.tag == tag) return &entry;
    }
    return nullptr;
}

// Yields the row of the tag, appending an empty one if needed, or null when the tag is refused.
// The caller fills in the reader.
ReaderEntry* FindOrAddReader(uint32_t tag) {
    char text[5];
    // DispatchChildren handles this tag before it consults the table, so a reader registered for
    // it would never be called.
    if (tag == kTagSections) {
        SK_LOG(LOG_WARNING, "level chunk reader for '%s' refused: the dispatcher reads sections itself",
               ChunkTagText(tag, text));
        return nullptr;
    }
    // Looked up before the capacity test, so readers of known tags can still be replaced when the
    // table is full.
    if (ReaderEntry* entry = FindReader(tag)) return entry;
    int used = 0;
    while (used < kReaderCapacity && s_readers[used].tag != 0) ++used;
    // Tag 0 has to be refused because such a row would read as the end of the table. With all 64
    // rows taken there is no free one at index 64.
    if (tag == 0 || used == kReaderCapacity) {
        SK_LOG(LOG_WARNING, "level chunk reader for '%s' refused: tag 0, or the table of %d readers is full", ChunkTagText(tag, text),
               kReaderCapacity);
        return nullptr;
    }
    ReaderEntry* entry = &s_readers[used];
    *entry = {tag, nullptr, nullptr};
    return entry;
}

bool InList(const uint32_t* list, int count, uint32_t value) {
    for (int i = 0; i < count; ++i)
        if (list[i] == value) return true;
    return false;
}

// "zaa_" and "zaf_": the whole chunk (header included) is copied into a block
// of the Temp heap, handed to the reader as a memory chunk and freed.
void DispatchCopy(FileChunk& chunk, LevelMemChunkReader reader, const char* context) {
    char text[5];
    // The chunk header takes 8 bytes in front of the data; its offset is computed for the log
    // messages only.
    const uint32_t header = chunk.DataStart() - 8;
    // Tested before the addition below: a size within 8 of the 32-bit limit would wrap to a tiny
    // byte count and so to a block far smaller than the chunk.
    if (chunk.Size() > UINT32_MAX - 8) {
        SK_LOG(LOG_WARNING, "%s: chunk '%s' at offset 0x%X too large to copy; skipped", ContextName(context),
               ChunkTagText(chunk.Tag(), text), header);
        return;
    }
    // Header plus data, so a chunk of 100 data bytes needs a block of 108.
    const uint32_t bytes = chunk.Size() + 8;
    const int heap = MemHeapGetTempHeap();
    void* block = MemHeapAllocateOrFallback(heap, bytes);
    if (block == nullptr) {
        SK_LOG(LOG_WARNING, "%s: no memory for the %u bytes of chunk '%s' at offset 0x%X; skipped",
               ContextName(context), bytes, ChunkTagText(chunk.Tag(), text), header);
        return;
    }
    if (chunk.ReadData(block, bytes)) {
        // The memory chunk refers to the block and lives only inside this branch, so it is gone
        // before the block is freed. A reader must copy whatever it wants to keep.
        KtlMemChunk copy(block, bytes, context);
        if (copy.IsValid()) reader(copy, context);
    } else {
        SK_LOG(LOG_WARNING, "%s: chunk '%s' at offset 0x%X could not be read; skipped", ContextName(context),
               ChunkTagText(chunk.Tag(), text), header);
    }
    // Reached whether the read succeeded, failed or gave an invalid memory chunk, so the block is
    // released on each path that allocated it.
    MemHeapFree(heap, block);
}

// Sends one chunk to its reader. A chunk without a reader is no error: the tag is noted for the
// log and the walk continues.
void Dispatch(FileChunk& chunk, const char* context) {
    // Tested before the table lookup, so movie definitions that are switched off are not reported
    // as chunks without a reader.
    if (chunk.Tag() == kTagMovieDefinitions && !s_movieDefinitions) return;
    const ReaderEntry* entry = FindReader(chunk.Tag());
    if (entry == nullptr) {
        if (s_lists != nullptr) s_lists->NoteUnread(chunk.Tag());
        return;
    }
    if (entry->memory != nullptr) {
        DispatchCopy(chunk, entry->memory, context);
    } else if (entry->file != nullptr) {
        entry->file(chunk, context);
    }
}

// Names the offset of the child that failed and the tag of the chunk holding it, which is enough
// to find the spot in a hex view of the file.
void ReportMalformed(const char* context, uint32_t offset, const FileChunk& parent) {
    char text[5];
    SK_LOG(LOG_WARNING, "%s: malformed chunk at offset 0x%X inside '%s'; the level read ends there",
           ContextName(context), offset, ChunkTagText(parent.Tag(), text));
}

// Walks the children of one chunk: ordinary chunks go to Dispatch, sections chunks are opened and
// their selected sections walked by a recursive call. The recursion is one level deep because that
// call passes inSection as true. False means either a malformed chunk or fewer sections read than
// hashes given.
bool DispatchChildren(const char* context, FileChunk& parent, const uint32_t* tagFilter, int tagCount,
                      const uint32_t* sections, int sectionCount, bool inSection) {
    // A null list or a negative count becomes 0, which both skips the sections chunks and makes
    // the final comparison succeed.
    if (sections == nullptr || sectionCount < 0) sectionCount = 0;
    const bool filtered = tagFilter != nullptr && tagCount > 0;
    // The select-all hash works only as the sole entry. In a longer list it is compared with
    // section tags like any other hash.
    const bool allSections = sectionCount == 1 && sections[0] == kAllLevelSections;
    int sectionsRead = 0;
    FileChunk child;
    while (parent.HasMoreChildren()) {
        // Runs before each child is opened, inside sections too, so a long file keeps the window
        // responsive even when its readers do little file reading.
        PumpWhileLoading();
        // Taken before NextChild so that a failure can be reported with the offset where the child
        // was expected.
        const uint32_t at = AlignUp4(parent.NextChildPosition());
        if (!parent.NextChild(child)) {
            ReportMalformed(context, at, parent);
            return false;
        }
        if (child.Tag() != kTagSections) {
            // The tag filter applies to ordinary chunks only; sections chunks fall through below
            // it, so filtered tags are also found inside sections.
            if (!filtered || InList(tagFilter, tagCount, child.Tag())) Dispatch(child, context);
            continue;
        }
        if (inSection) {
            SK_LOG(LOG_WARNING, "%s: sections chunk at offset 0x%X inside a section skipped", ContextName(context), at);
            continue;
        }
        // No sections were asked for, so the chunk is passed over without opening its children.
        if (sectionCount == 0) continue;
        FileChunk section;
        while (child.HasMoreChildren()) {
            const uint32_t sectionAt = AlignUp4(child.NextChildPosition());
            if (!child.NextChild(section)) {
                ReportMalformed(context, sectionAt, child);
                return false;
            }
            // The tag of a section is the hash of its name, so the comparison needs no string.
            // Sections not asked for are skipped whole.
            if (!allSections && !InList(sections, sectionCount, section.Tag())) continue;
            ++sectionsRead;
            if (s_lists != nullptr) s_lists->NoteFound(section.Tag());
            const bool outside = s_outsideSection;
            s_outsideSection = false;
            // The same tag filter holds inside the section. The null section list and the true
            // flag make a further sections chunk in there a logged skip.
            const bool ok = DispatchChildren(context, section, tagFilter, tagCount, nullptr, 0, true);
            s_outsideSection = outside;
            // A malformed chunk inside a section ends the entire walk, not just that section. The
            // flag is already restored at this point.
            if (!ok) return false;
        }
    }
    // With two hashes given and one section found this is 1 >= 2, so false. With the select-all
    // hash the count is 1, so a file without any section gives false and one with several gives
    // true.
    return sectionsRead >= sectionCount;
}

// Reading flag and wait hook around one (possibly nested) read.
class ReadScope {
public:
    // The old flag is captured in the initializer, before the body sets it; a nested scope
    // therefore restores true and the outermost restores what was there before the read.
    ReadScope() : wasReading_(IsReadingLevelFile()) {
        SetReadingLevelFile(true);
        // For a read inside a read the depth goes 0, 1, 2 and the hook is set once. On the way
        // back, 2 to 1 leaves it installed for the outer file and 1 to 0 removes it.
        if (s_readDepth++ == 0) SetAsyncWaitHook(&PumpWhileLoading);
    }
    ~ReadScope() {
        if (--s_readDepth == 0) SetAsyncWaitHook(nullptr);
        SetReadingLevelFile(wasReading_);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    bool wasReading_;
};

// Selects a heap (-1: none) for its lifetime.
class HeapScope {
public:
    // A negative heap selects nothing, and the destructor tests the same value, so the current
    // heap is then left alone at both ends.
    explicit HeapScope(int heap) : heap_(heap), previous_(heap >= 0 ? MemHeapSelect(heap) : -1) {}
    ~HeapScope() {
        if (heap_ >= 0) MemHeapSelect(previous_);
    }
    HeapScope(const HeapScope&) = delete;
    HeapScope& operator=(const HeapScope&) = delete;

private:
    int heap_;
    int previous_;
};

bool IsBlank(const char* text) { return text == nullptr || text[0] == 0; }

constexpr char kLeadsOutside[] = "it leads outside the game's folder";
// The refusal of the last level path refused; null when the last failure was the open's.
const char* s_refusal = nullptr;

}  // namespace

namespace {

// A relative path without a ".." component ("\\" and "/" both separate).
bool StaysInsideFolder(const char* path) {
    // Rejects rooted paths and any colon, which covers drive letters such as "c:".
    if (path[0] == '\\' || path[0] == '/' || std::strchr(path, ':') != nullptr) return false;
    for (const char* p = path; *p != 0;) {
        const char* end = p;
        while (*end != 0 && *end != '\\' && *end != '/') ++end;
        // Only a component of exactly two dots is refused: "side\\..\\x.lvl" fails, while
        // "a..b.lvl" passes because its component is longer.
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *end != 0 ? end + 1 : end;
    }
    return true;
}

}  // namespace

// Picks base, middle and name by prefix, joins them, then checks the result. Given a usable
// buffer, each failure leaves it holding an empty string. Refusals of a non-null path also set
// s_refusal for LevelFileFailureText.
bool BuildLevelFilePath(const char* filePart, bool hasAddOn, const char* addOnFolder, char* out, int size) {
    if (out == nullptr || size <= 0) return false;
    out[0] = 0;
    if (filePart == nullptr) return false;
    const char* base = kLevelDataFolder;
    const char* middle = "";
    const char* name = filePart;
    bool fromAddOn = false;
    // Matches the whole file part without regard to case, so "side\\mission.lvl" still comes from
    // the normal folder. With add-on folder "AddOn\\X" the result is
    // "AddOn\\X\\Data\\_lvl_pc\\mission.lvl".
    if (hasAddOn && strcasecmp(filePart, "mission.lvl") == 0) {
        fromAddOn = true;
    } else if (strncasecmp(filePart, "dc:", 3) == 0) {
        fromAddOn = true;
        // Drops the three characters of "dc:". That prefix matches in either case, whereas "raw:"
        // must be lower case.
        name = filePart + 3;
    } else if (strncmp(filePart, "raw:", 4) == 0) {
        base = "";
        name = filePart + 4;
    }
    if (fromAddOn) {
        if (IsBlank(addOnFolder)) {
            SK_LOG(LOG_WARNING, "level path '%s' refused: no add-on folder is current", filePart);
            s_refusal = "no add-on folder is current";
            return false;
        }
        // Needed besides the working-folder check below: a ".." could leave the add-on's folder
        // and still end inside the game's folder, which the later check would accept.
        if (!StaysInsideFolder(name)) {
            SK_LOG(LOG_WARNING, "level path '%.64s' refused: it leads outside the add-on's folder", filePart);
            s_refusal = "it leads outside the add-on's folder";
            return false;
        }
        base = addOnFolder;
        middle = kAddOnLevelFolder;
    }
    const int length = std::snprintf(out, static_cast<size_t>(size), "%s%s%s", base, middle, name);
    // snprintf returns the length the full text needs, without its terminator. For a size of 256,
    // 255 fits and 256 means the text was cut.
    if (length < 0 || length >= size) {
        SK_LOG(LOG_WARNING, "level path '%.64s' refused: its full path needs %d characters (at most %d)", filePart,
               length, size - 1);
        s_refusal = "its full path is too long";
        out[0] = 0;
        return false;
    }
    // Applies to all three kinds of path, including a "raw:" one, which has had no folder put in
    // front of it.
    if (!IsPathInsideWorkingFolder(out)) {
        SK_LOG(LOG_WARNING, "level path '%.64s' refused: %s", filePart, kLeadsOutside);
        s_refusal = kLeadsOutside;
        out[0] = 0;
        return false;
    }
    return true;
}

// Each refusal is a string constant, so the pointer stays valid. Meaningful only directly after a
// failed read, since the next read clears the refusal.
const char* LevelFileFailureText() { return s_refusal != nullptr ? s_refusal : PlatformLastOpenErrorText(); }

namespace {

// The asked-for sections the file did not hold, and the tags no reader took.
void ReportReadLists(const char* file, const LevelReadLists& lists) {
    char text[5];
    for (int i = 0; i < lists.askedCount; ++i)
        if (lists.asked[i] != kAllLevelSections && !lists.WasFound(lists.asked[i]))
            SK_LOG(LOG_INFORM, "level file '%.64s': no section %08X", file, lists.asked[i]);
    for (int i = 0; i < lists.unreadCount; ++i)
        SK_LOG(LOG_VERBOSE, "level file '%.64s': chunks '%s' have no reader; skipped", file,
               ChunkTagText(lists.unread[i], text));
}

}  // namespace

// Splits the path, resolves it, opens the file and dispatches its chunks. The result tells whether
// the root chunk opened; missing sections and malformed children are only logged, because the
// result of ReadLevelChunks is dropped.
bool ReadLevelFileWithHeap(const char* path, int heap, const uint32_t* tagFilter, int tagCount,
                           const uint32_t* sections, int sectionCount) {
    if (path == nullptr) return false;
    s_refusal = nullptr;
    ScratchMark mark;
    char* fullPath = ScratchStack::AllocateArray<char>(kPathBufferSize);
    char* filePart = ScratchStack::AllocateArray<char>(kPathBufferSize);
    char* sectionPart = ScratchStack::AllocateArray<char>(kPathBufferSize);
    if (fullPath == nullptr || filePart == nullptr || sectionPart == nullptr) {
        SK_LOG(LOG_WARNING, "level file '%.64s' not read: no scratch space for its path", path);
        return false;
    }
    const char* semicolon = std::strchr(path, ';');
    // The first semicolon separates the parts: "tat2.lvl;tat2_con" gives 8 characters of file and
    // 8 of section. Any later semicolon belongs to the section name.
    const size_t fileLength = semicolon != nullptr ? static_cast<size_t>(semicolon - path) : std::strlen(path);
    const size_t sectionLength = semicolon != nullptr ? std::strlen(semicolon + 1) : 0;
    // Has to precede the copies below, which write the part plus a terminator into buffers of 256
    // characters.
    if (fileLength > kMaxPartLength || sectionLength > kMaxPartLength) {
        SK_LOG(LOG_WARNING, "level path '%.64s...' refused: its %s part has %zu characters (at most %d)", path,
               fileLength > kMaxPartLength ? "file" : "section",
               fileLength > kMaxPartLength ? fileLength : sectionLength, kMaxPartLength);
        s_refusal = "its path is too long";
        return false;
    }
    std::memcpy(filePart, path, fileLength);
    filePart[fileLength] = 0;
    std::memcpy(sectionPart, semicolon != nullptr ? semicolon + 1 : "", sectionLength);
    sectionPart[sectionLength] = 0;
    if (!BuildLevelFilePath(filePart, HasCurrentAddOn(), GetCurrentAddOnFolder(), fullPath, kPathBufferSize))
        return false;

    // Declared at function level because sections may point at it until the dispatch is over.
    uint32_t pathSection = 0;
    // Sections passed by the caller take precedence; the name in the path is used only when there
    // are none.
    if ((sections == nullptr || sectionCount <= 0) && sectionPart[0] != 0) {
        pathSection = HashName(sectionPart);
        sections = &pathSection;
        sectionCount = 1;
    }

    // Created after the path checks, so a refused path never touches the reading flag or the wait
    // hook.
    ReadScope scope;
    FileStream stream;
    bool opened;
    {
        // The heap is selected for the open alone. The readers run with the heap that was current
        // at the call, so their data does not land in the stream's heap.
        HeapScope selected(heap);
        opened = stream.Open(fullPath, true, false, true, true);
    }
    if (!opened) {
        // An existing file reached through a link out of the working folder also fails to open;
        // the refusal text then replaces the system's error text.
        if (PlatformLastOpenLeftWorkingFolder()) {
            SK_LOG(LOG_WARNING, "level path '%.64s' refused: %s", filePart, kLeadsOutside);
            s_refusal = kLeadsOutside;
        }
        return false;
    }
    FileChunk root;
    const bool hasRoot = root.Open(stream, fullPath);
    if (hasRoot) {
        LevelReadLists lists;
        const bool listed = lists.Ask(sections, sectionCount);
        // A reader may load another level file, whose lists take over for that time; the outer
        // file's lists must be back before its walk continues.
        LevelReadLists* outer = s_lists;
        s_lists = listed ? &lists : nullptr;
        ReadLevelChunks(fullPath, root, tagFilter, tagCount, sections, sectionCount);
        s_lists = outer;
        ReportReadLists(filePart, lists);
        LevelReadLists::Release(lists);
    } else {
        SK_LOG(LOG_WARNING, "%s: no root chunk at offset 0x0; nothing read", fullPath);
        s_refusal = "it holds no root chunk";
    }
    // Close runs under the heap that was selected for the open.
    HeapScope selected(heap);
    stream.Close();
    return hasRoot;
}

bool ReadLevelFile(const char* path, const uint32_t* sections, int sectionCount) {
    return ReadLevelFileWithHeap(path, MemHeapGetTempHeap(), nullptr, 0, sections, sectionCount);
}

// Neither opens nor closes the stream; that stays with the caller. A malformed chunk further in is
// logged and the result is still true.
bool ReadLevelStream(FileStream& stream) {
    ReadScope scope;
    FileChunk root;
    if (!root.Open(stream, kMemoryContext)) {
        SK_LOG(LOG_WARNING, "%s: no root chunk at offset 0x%X; nothing read", kMemoryContext, stream.Tell());
        return false;
    }
    ReadLevelChunks(kMemoryContext, root, nullptr, 0, nullptr, 0);
    return true;
}

bool ReadLevelChunks(const char* context, FileChunk& parent, const uint32_t* tagFilter, int tagCount,
                     const uint32_t* sections, int sectionCount) {
    return DispatchChildren(context, parent, tagFilter, tagCount, sections, sectionCount, false);
}

// Name "tat2" gives "data\\_lvl_pc\\tat2.lvl" as a level, "data\\_lvl_pc\\movies\\tat2.bik" as a
// movie and "data\\_lvl_pc\\tat2" otherwise. A null name counts as empty.
bool BuildDataPath(const char* name, int kind, char* buffer, int size, bool fromAddOn) {
    if (buffer == nullptr || size <= 0) return false;
    if (kind != kDataPathLevel && kind != kDataPathMovie && kind != kDataPathOther) return false;
    char base[kPathBufferSize];
    if (fromAddOn) {
        const char* folder = GetCurrentAddOnFolder();
        if (IsBlank(folder)) {
            SK_LOG(LOG_WARNING, "data path of '%s' not built: no add-on folder is current", name != nullptr ? name : "");
            return false;
        }
        const int n = std::snprintf(base, sizeof base, "%s\\Data\\", folder);
        if (n < 0 || n >= static_cast<int>(sizeof base)) {
            SK_LOG(LOG_WARNING, "data path of '%s' not built: add-on folder too long", name != nullptr ? name : "");
            return false;
        }
    } else {
        std::snprintf(base, sizeof base, "data\\");
    }
    if (name == nullptr) name = "";
    int length = 0;
    const size_t capacity = static_cast<size_t>(size);
    switch (kind) {
    case kDataPathLevel: length = std::snprintf(buffer, capacity, "%s%s%s.%s", base, "_lvl_pc\\", name, "lvl"); break;
    case kDataPathMovie:
        length = std::snprintf(buffer, capacity, "%s%s%s.%s", base, "_lvl_pc\\movies\\", name, "bik");
        break;
    default: length = std::snprintf(buffer, capacity, "%s%s%s", base, "_lvl_pc\\", name); break;
    }
    // A length equal to the size already means the last character was cut to make room for the
    // terminator.
    return length >= 0 && length < size;
}

const char* GetLevelDataFolder() { return kLevelDataFolder; }

void PumpWhileLoading() {
    // Runs come once per chunk and for every read of the file layer (a text
    // is read byte by byte), all on the thread reading the level: the count
    // takes no locked increment, and the clock is asked only every 64th run.
    // Pumping and redrawing more often than every millisecond only costs time.
    const uint32_t runs = s_pumpCount.load(std::memory_order_relaxed) + 1;
    s_pumpCount.store(runs, std::memory_order_relaxed);
    // Passes on runs 64, 128, 192 and so on, so 640 runs cost ten clock reads.
    if ((runs & 63u) != 0) return;
    static std::chrono::steady_clock::time_point s_last;
    const auto now = std::chrono::steady_clock::now();
    if (now - s_last < kPumpInterval) return;
    // Set before the pumping, so the interval runs from the start of one pump to the start of the
    // next.
    s_last = now;
    PumpMessages();
    // The game window is in front while the application is active.
    if (LoadDisplay::Exists() && g_hWnd != nullptr && IsAppActive()) LoadDisplay::Update();
}

uint32_t GetLoadPumpCount() { return s_pumpCount.load(std::memory_order_relaxed); }

// Loads the bank in the child and then, only if its record asks for it, the common bank. If the
// common file does not open or has no root chunk, the function just ends and the first bank stays
// loaded.
void LoadCommonSoundBank(FileChunk& child, const char* context) {
    const Snd::BankRecord* bank = Snd::LoadBankChunk(child, context, 0, 0);
    if (bank == nullptr || bank->needsCommonBank != 1) return;
    // Copied out before the second load, so the argument does not depend on the record still being
    // unchanged by then.
    const uint32_t bankValue = bank->bankValue;
    FileStream stream;
    if (!stream.Open(kCommonBankPath, true, false, true)) return;
    FileChunk root;
    if (root.Open(stream, kCommonBankPath)) Snd::LoadBankChunk(root, context, 0, bankValue);
    stream.Close();
}

bool IsOutsideLevelSection() { return s_outsideSection; }

// One of two switches: the default reader of these chunks also tests the moviesOff startup option,
// so both must allow them.
void SetMovieDefinitionsEnabled(bool enabled) { s_movieDefinitions = enabled; }
bool AreMovieDefinitionsEnabled() { return s_movieDefinitions; }

// A null reader only looks the tag up, so clearing an unknown tag adds no row. A null result can
// mean a new tag, a tag without a file reader or a refusal. While the tag has a memory reader, the
// file reader set here is not called.
LevelChunkReader SetLevelChunkReader(uint32_t tag, LevelChunkReader reader) {
    ReaderEntry* entry = reader != nullptr ? FindOrAddReader(tag) : FindReader(tag);
    if (entry == nullptr) return nullptr;
    const LevelChunkReader previous = entry->file;
    entry->file = reader;
    return previous;
}

// Changes the memory reader alone. Passing null makes Dispatch fall back to the tag's file reader,
// if it has one.
LevelMemChunkReader SetLevelMemChunkReader(uint32_t tag, LevelMemChunkReader reader) {
    ReaderEntry* entry = reader != nullptr ? FindOrAddReader(tag) : FindReader(tag);
    if (entry == nullptr) return nullptr;
    const LevelMemChunkReader previous = entry->memory;
    entry->memory = reader;
    return previous;
}

LevelChunkReader GetLevelChunkReader(uint32_t tag) {
    const ReaderEntry* entry = FindReader(tag);
    return entry != nullptr ? entry->file : nullptr;
}

LevelMemChunkReader GetLevelMemChunkReader(uint32_t tag) {
    const ReaderEntry* entry = FindReader(tag);
    return entry != nullptr ? entry->memory : nullptr;
}
