/*
 * Uploads a client's journal files to the host piece by piece inside the regular network messages,
 * and stores them on the host. The sending side is a small state machine run by
 * NetWriteJournalSection: find a file, announce it, read a chunk, and repeat that chunk until it
 * is acknowledged. The host takes these in NetReadJournalSection, from one player at a time and
 * strictly in sequence, and NetWriteJournalAck tells that player the last number accepted.
 * NetReadJournalAck brings the number back and lets the sender move on. The two sides keep
 * separate state, s_send and s_receive.
 */
#include "Source/net/NetJournal.h"

#include <cstdio>
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

// States below this one mean an upload is under way.
constexpr int kOff = 100;
// There are five kinds to a number, so ten tries from kind 0 cover two whole numbers.
constexpr int kNamesTried = 10;
// Sender and receiver must agree on this width. It carries lengths up to 1023, so
// kJournalChunkBytes has to stay within that.
constexpr int kChunkLengthBits = 10;
constexpr int kFolderChars = 8;

// One message is outstanding at a time: it has arrived when acknowledged equals sequence. A single
// file that fits one chunk takes three numbers: 1 announces it, 2 carries the chunk and 3 says
// that no further file was found.
struct Sender {
    int state = kOff;
    int kind = 0;
    int number = 0;
    bool found = false;
    char name[kJournalNameChars + 1] = {};
    // Bytes not yet acknowledged, the chunk in flight included.
    uint32_t remaining = 0;
    uint32_t sequence = 0;
    uint32_t acknowledged = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    char path[32] = {};
    uint8_t chunk[kJournalChunkBytes] = {};
    int chunkLength = 0;
};
Sender s_send;

// An uploader of -1 means the place is free. receiving is true between a file's announcement and
// its last byte, even when the file could not be created.
struct Receiver {
    bool accepted = false;
    int uploader = -1;
    uint32_t last = 0;
    bool receiving = false;
    uint32_t remaining = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    char folder[kFolderChars + 1] = {};
};
Receiver s_receive;

void CloseSenderFile() {
    if (s_send.file != INVALID_HANDLE_VALUE) CloseHandle(s_send.file);
    s_send.file = INVALID_HANDLE_VALUE;
}

// Ends one file only: uploader and sequence stay, so the same player can announce the next.
void CloseReceiverFile() {
    if (s_receive.file != INVALID_HANDLE_VALUE) CloseHandle(s_receive.file);
    s_receive.file = INVALID_HANDLE_VALUE;
    s_receive.receiving = false;
}

// Frees the place for another player. With last back at 0, that upload has to begin with sequence
// 1.
void EndUpload() {
    CloseReceiverFile();
    s_receive.uploader = -1;
    s_receive.last = 0;
}

// State 0: the next journal that opens, announced by its last path component.
void FindNextFile() {
    s_send.found = false;
    for (int i = 0; i < kNamesTried && !s_send.found; ++i) {
        NetJournalFileName(&s_send.kind, &s_send.number, s_send.path, sizeof s_send.path);
        HANDLE h = CreateFileA(s_send.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            ++s_send.kind;
            continue;
        }
        const DWORD size = GetFileSize(h, nullptr);
        // A file too large to upload is passed over and stays on disk.
        if (size == INVALID_FILE_SIZE || size > kJournalMaxUploadBytes) {
            CloseHandle(h);
            ++s_send.kind;
            continue;
        }
        s_send.file = h;
        s_send.found = true;
        s_send.remaining = size;
        const char* base = std::strrchr(s_send.path, '/');
        StringCopy(s_send.name, base != nullptr ? base + 1 : s_send.path, sizeof s_send.name);
    }
    // A search that found nothing also becomes an announcement with its own number, which is how
    // the host learns that the upload is over.
    s_send.state = 1;
    ++s_send.sequence;
}

// A single path component of printable characters, else "toolong.dat".
void SafeFileName(const char* name, int length, char* out, int capacity) {
    bool ok = length > 0 && length <= kJournalNameChars && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
    for (int i = 0; ok && i < length; ++i) {
        // Unsigned, so that bytes above 127 fail the range test instead of turning negative. A
        // zero byte fails as well, so an accepted name has exactly the announced length.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        ok = c > 32 && c < 127 && c != '/' && c != '\\' && c != ':';
    }
    StringCopy(out, ok ? name : "toolong.dat", capacity);
}

void StartFile(int slot, const char* name, int nameLength, uint32_t size) {
    if (size > kJournalMaxUploadBytes) {
        SK_LOG(LOG_WARNING, "journal: slot %d announced %u bytes; more than the host takes", slot, size);
        EndUpload();
        return;
    }
    char file[kJournalNameChars + 1];
    SafeFileName(name, nameLength, file, sizeof file);
    CreateDirectoryA(s_receive.folder, nullptr);
    char path[kFolderChars + kJournalNameChars + 4];
    std::snprintf(path, sizeof path, "%s/%s", s_receive.folder, file);
    // An existing file of the same name in the player's folder is replaced.
    s_receive.file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
    if (s_receive.file == INVALID_HANDLE_VALUE) SK_LOG(LOG_WARNING, "journal: %s not created", path);
    // Set even when the file was not created: the chunks are then counted but not written, and the
    // sender still gets its acknowledgements.
    s_receive.receiving = true;
    s_receive.remaining = size;
    SK_LOG(LOG_INFORM, "journal: receiving %s (%u bytes) from slot %d", path, size, slot);
}

}  // namespace

// Callers step only the kind; the carry into the number happens here, in their variables. Kind 5
// of number 0 becomes kind 0 of number 1 and gives "journal_f_1.dat", while kind 3 of number 2
// gives "values_h_2.dat". The kind must not be negative.
void NetJournalFileName(int* kind, int* number, char* out, int capacity) {
    if (*kind > 4) {
        *kind = 0;
        ++*number;
    }
    static const char kLetters[] = {'f', 'm', 'f', 'h', 'l'};
    std::snprintf(out, static_cast<size_t>(capacity), *kind < 2 ? "journal_%c_%d.dat" : "values_%c_%d.dat",
                  kLetters[*kind], *number);
}

// The name is cut at the first character not taken or after eight: "red fox" gives "red" and
// "commander" gives "commande". Names alike in that part share a folder. An empty result, a null
// name and the dot names become "player".
void MakeJournalFolderName(const char* playerName, char out[kFolderChars + 1]) {
    int n = 0;
    for (; playerName != nullptr && n < kFolderChars; ++n) {
        const char c = playerName[n];
        if (c < '!' || c > 'y' || c == '/' || c == '\\' || c == ':') break;
        out[n] = c;
    }
    out[n] = 0;
    if (n == 0 || std::strcmp(out, ".") == 0 || std::strcmp(out, "..") == 0) std::strcpy(out, "player");
}

void NetWriteJournalSection(BitStream& s) {
    if (s_send.state >= kOff) {
        s.WriteBool(false);
        return;
    }
    s.WriteBool(true);
    // Runs through the states until one writes a message, so a step that only prepares costs no
    // extra packet. Without a new acknowledgement the same message is written again under the same
    // number, which makes up for lost packets.
    for (;;) {
        switch (s_send.state) {
        case 0: FindNextFile(); continue;
        case 1:
            if (s_send.acknowledged == s_send.sequence) {
                if (s_send.found) {
                    s_send.state = 2;
                    continue;
                }
                // The final announcement is acknowledged, but the section has already been opened
                // with true, so it is written once more; the next call writes only false.
                s_send.state = kOff;
            }
            s.WriteBool(true);
            s.WriteBits(s_send.sequence, 32);
            s.WriteBool(s_send.found);
            if (s_send.found) {
                WriteNetString(s, s_send.name, sizeof s_send.name);
                s.WriteBits(s_send.remaining, 32);
            }
            return;
        case 2: {
            const uint32_t want = s_send.remaining < kJournalChunkBytes ? s_send.remaining : kJournalChunkBytes;
            DWORD got = 0;
            if (want > 0 && (!ReadFile(s_send.file, s_send.chunk, want, &got, nullptr) || got != want)) {
                // A journal that shrank under us is sent as far as it was read.
                s_send.remaining = got;
            }
            s_send.chunkLength = static_cast<int>(want > 0 ? got : 0);
            s_send.state = 3;
            // Each chunk gets a new number, so an acknowledgement of the message before cannot be
            // taken for this one.
            ++s_send.sequence;
            continue;
        }
        case 3:
            if (s_send.acknowledged == s_send.sequence) {
                s_send.remaining -= static_cast<uint32_t>(s_send.chunkLength);
                if (s_send.remaining > 0 && s_send.chunkLength > 0) {
                    s_send.state = 2;
                    continue;
                }
                // The handle is closed first, since Win32 does not delete a file that is open
                // without delete sharing. The local journal is removed only after its last chunk
                // counts as acknowledged.
                CloseSenderFile();
                DeleteFileA(s_send.path);
                s_send.state = 0;
                ++s_send.kind;
                continue;
            }
            s.WriteBool(false);
            s.WriteBits(s_send.sequence, 32);
            s.WriteBits(static_cast<uint32_t>(s_send.chunkLength), kChunkLengthBits);
            s.WriteBytes(s_send.chunk, s_send.chunkLength);
            return;
        default: s_send.state = kOff; s.WriteBool(false); return;
        }
    }
}

void NetReadJournalSection(BitStream& s, int slot) {
    if (!s.ReadBool()) return;
    const bool announcement = s.ReadBool();
    const uint32_t sequence = s.ReadBits(32);
    // The whole message is read first, so that a skipped one leaves the stream in step.
    bool found = false;
    // An 8-bit length gives at most 255 characters, so the last zero remains as the terminator.
    char name[256] = {};
    int nameLength = 0;
    uint32_t size = 0;
    // Sized for the longest length the field can carry, not for kJournalChunkBytes, because the
    // bytes are read before the length is checked.
    uint8_t chunk[1 << kChunkLengthBits];
    int length = 0;
    if (announcement) {
        found = s.ReadBool();
        if (found) {
            nameLength = static_cast<int>(s.ReadBits(8));
            for (int i = 0; i < nameLength; ++i) name[i] = static_cast<char>(s.ReadBits(8));
            size = s.ReadBits(32);
        }
    } else {
        length = static_cast<int>(s.ReadBits(kChunkLengthBits));
        s.ReadBytes(chunk, length);
    }
    if (!s_receive.accepted || slot < 0 || slot >= kNetPlayerSlots) return;
    if (s_receive.uploader >= 0 && s_receive.uploader != slot) return;
    // With last at 4, a repeated 4 and an early 6 are dropped and only 5 is taken.
    if (sequence != s_receive.last + 1) return;
    // The first message accepted claims the place. The folder is named once, so a later change of
    // the player's name does not split the upload.
    if (s_receive.uploader < 0) {
        s_receive.uploader = slot;
        MakeJournalFolderName(GetNetPlayerName(slot), s_receive.folder);
    }
    s_receive.last = sequence;
    if (!s_receive.receiving) {
        if (!announcement) return;
        // An announcement without a file ends the upload, and the player is dropped from the
        // session.
        if (!found) {
            SK_LOG(LOG_INFORM, "journal: slot %d finished its upload", slot);
            EndUpload();
            DropNetPlayer(slot);
            return;
        }
        StartFile(slot, name, nameLength, size);
        return;
    }
    // A chunk longer than the buffer or than what is left ends the upload.
    if (announcement || length > kJournalChunkBytes || static_cast<uint32_t>(length) > s_receive.remaining) {
        SK_LOG(LOG_WARNING, "journal: slot %d sent a chunk that does not fit; upload ended", slot);
        EndUpload();
        return;
    }
    if (s_receive.file != INVALID_HANDLE_VALUE && length > 0) {
        DWORD written = 0;
        WriteFile(s_receive.file, chunk, static_cast<DWORD>(length), &written, nullptr);
    }
    s_receive.remaining -= static_cast<uint32_t>(length);
    // An empty file is closed here too: its single chunk has length 0 and leaves 0 remaining.
    if (s_receive.remaining == 0) CloseReceiverFile();
}

void NetWriteJournalAck(BitStream& s, int destination) {
    // Without the test for a negative destination, -1 would match the free place. The number goes
    // into every acknowledgement section for the uploader, so a lost one is made good by the next.
    const bool uploader = destination >= 0 && destination == s_receive.uploader;
    s.WriteBool(uploader);
    if (uploader) s.WriteBits(s_receive.last, 32);
}

void NetReadJournalAck(BitStream& s) {
    // Sequence 1 gets no such treatment: the first announcement is repeated until the host takes
    // it, for instance while another player is uploading.
    if (s.ReadBool())
        s_send.acknowledged = s.ReadBits(32);
    else if (s_send.sequence > 1)
        // A host that does not listen: the upload ends by itself.
        s_send.acknowledged = s_send.sequence;
}

// The control journal's value hooks store nothing in this system.
void NetJournalControls(uint32_t) {}

void DisableJournalUploadsUnlessHosted() {
    const int kind = NetGetPeerKind(kNetHostPeer);
    if (kind != 1 && kind != 2) NetStopJournal();
}

void NetStartJournal() {
    // Closed before the reset, which would otherwise overwrite the open handle. A fresh Sender
    // starts out switched off, so state 0 has to be set to begin the search.
    CloseSenderFile();
    s_send = Sender{};
    s_send.state = 0;
}
// The file being sent is closed but not deleted, so a later start finds it again.
void NetStopJournal() {
    CloseSenderFile();
    s_send.state = kOff;
}
bool IsNetJournalSending() { return s_send.state < kOff; }
void SetJournalUploadsAccepted(bool on) { s_receive.accepted = on; }
bool GetJournalUploadsAccepted() { return s_receive.accepted; }
int GetJournalUploader() { return s_receive.uploader; }
uint32_t GetJournalAcceptedSequence() { return s_receive.last; }

// Both files are closed before their handles are overwritten. Accepting uploads is switched off as
// well and has to be set again.
void ResetNetJournal() {
    CloseSenderFile();
    CloseReceiverFile();
    s_send = Sender{};
    s_receive = Receiver{};
}
