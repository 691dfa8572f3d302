// Save storage: one file per save in "SaveGames" under the user's data folder
// ($XDG_DATA_HOME/skirmora2 when that is absolute, else
// $HOME/.local/share/skirmora2; folders 0700, files 0600), named NAME.EXT by
// the save's name and kind. SaveList keeps the list of those files (200 at
// most: saves before other files; a save left out is still found by its
// name) and works on them for the save state machine. A file holds the CRC of
// the data block, then the block. Only regular files that are not empty count
// as saves; they are opened without blocking.
//
//   SaveList list;
//   list.CreateFile(u"Ann", kSaveKindProfile);
//   SaveList::Entry* e = list.FindSave(u"Ann", kSaveKindProfile);
//   list.OpenFile(e); list.Write(e, &crc, 4); list.Write(e, data, size); list.Close(e);
//
// Writing goes to a temporary file of this process ("NAME.EXT.PID.tmp"),
// which Close moves over the save once all of it is on the disk: a failed or
// cut-off save leaves the previous one as it was, and no file at all when
// there was none. A save or a load holds "saves.lock" in the data folder
// (flock; another game holding it is waited for a second), and a save is
// refused when another game replaced the file since this one last read or
// wrote it. Every operation answers at once (0 done, -1 failure, -5 short
// read). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct stat;

constexpr int kSaveKindNone = 0;
constexpr int kSaveKindProfile = 1;
constexpr int kSaveKindMetagame = 2;
constexpr int kSaveKindCampaign = 3;
constexpr int kSaveNameCapacity = 260;

class SaveList {
public:
    static constexpr int kCapacity = 200;

    struct Entry {
        char16_t fileName[kSaveNameCapacity] = {};
        char16_t lookupName[kSaveNameCapacity] = {};
        int fd = -1;           // the open save (reading)
        int tempFd = -1;       // the temporary file a write goes to
        bool writeFailed = false;
        bool locked = false;   // holds the folder lock until Close
        int32_t kind = 0;

        const char16_t* GetLookupName() const { return lookupName; }
        int32_t GetKind() const { return kind; }
    };

    SaveList() = default;
    ~SaveList();
    SaveList(const SaveList&) = delete;
    SaveList& operator=(const SaveList&) = delete;

    // Rebuilds the list from the folder's regular files (temporary files, empty saves and
    // names with an empty extension skipped); 0.
    int Scan();
    // Creates the folders and the save's temporary file (the save appears once Close
    // renames it); 0, or -1.
    int CreateFile(const char16_t* name, int32_t kind);
    int OpenFile(Entry* entry);
    int Write(Entry* entry, const void* data, uint32_t length);
    int Read(Entry* entry, void* buffer, uint32_t length);
    int Close(Entry* entry);
    int DeleteFile(const char16_t* name, int32_t kind);
    // The first entry of that kind whose name equals `name` exactly, else the save of that
    // name on the disk; null when none.
    Entry* FindSave(const char16_t* name, int32_t kind);
    void Rewind() { iterator_ = 0; }
    Entry* Next() { return iterator_ < count_ ? &entries_[iterator_++] : nullptr; }
    void Clear() { count_ = 0; }
    int32_t GetCount() const { return count_; }
    int32_t GetTransferred() const { return transferred_; }

    // Completion polls: always done (0) here.
    static int Poll() { return 0; }

private:
    // A file's identity as this game last read or wrote it.
    struct Seen {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0;
        bool operator==(const Seen&) const = default;
    };
    static Seen SeenOf(const struct stat& st);
    bool Lock(Entry* entry);
    void Unlock(Entry* entry);
    void Remember(const std::string& path, int fd);
    void RememberSeen(const std::string& path, const Seen& seen);
    // False (with one line) when the save on the disk is not the one this game last saw.
    bool StillOurs(const std::string& path) const;
    // One line for each path that is no regular file.
    void RefuseOnce(const std::string& path);

    Entry entries_[kCapacity];
    Entry named_;          // a save found by its name, or being created, outside the list
    int32_t count_ = 0;
    int32_t iterator_ = 0;
    int32_t transferred_ = 0;
    int lockFd_ = -1;
    int lockHolders_ = 0;
    bool capWarned_ = false;
    std::map<std::string, Seen> seen_;
    std::set<std::string> refused_;
};

// The kind of a file name's extension ("profile" 1, "gc" 2, "rote" 3, exact case); 0 for anything else.
int32_t SaveKindOfExtension(const char* extension);
// A save name fit for a file name: not empty, not "." or "..", no '/', '\' or control
// character, no unpaired surrogate. `utf8` receives its UTF-8 form.
bool IsStorableSaveName(const char16_t* name, std::string* utf8);
// The storage folder ("" when neither $XDG_DATA_HOME nor $HOME gives one) and its status:
// 0 present, -2 missing (one warning is logged the first time).
std::string GetSaveStorageFolder();
// The storage folder, made (0700) when missing; "" when there is none or it cannot be made.
std::string MakeSaveStorageFolder();
int GetSaveStorageStatus();
// Free bytes where the saves go; 0xFFFFFFFF for 4 GiB or more.
uint32_t GetSaveStorageFreeBytes();
// Time-stamped names of metagame and campaign saves: `base` (at most 127 characters), then
// the 8 digits of the local time's PackSaveTime (`name` holds 128 characters).
void AppendSaveTimeStamp(char16_t* name, const char16_t* base);
// Such a name split: `base` (when given) without its last 8 characters, `display` (when
// given) the stamp as "YYYY-MM-DD hh:mm.ss"; each holds 128 characters.
void SplitSaveName(char16_t* display, const char16_t* name, char16_t* base);
// The path of a save ("" when the name cannot be stored or storage is missing).
std::string GetSavePath(const char16_t* name, int32_t kind);
