/*
 * Runs the front end's loads, saves, deletes and storage checks as a state machine, split into
 * small steps so that a pop-up can wait for the player over many frames. The static functions fill
 * the queue or the check's parameters and choose a start state: 31 for the queue, 5 or 8 for the
 * checks. EnterState does a state's file work and prepares its pop-up; UpdateState chooses the
 * following state or waits for an answer. Once the machine is finished, Update hands control back
 * through the pending callback. The states share the queue, the pop-up fields and one save list
 * with a single iterator.
 */
#include "Source/core/SaveFsm.h"

#include <cstdio>
#include <cstring>

#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/StartupOptions.h"
#include "Source/script/LuaCall.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// Null while nobody waits for a result; Update clears it before the call.
SaveFsm::Callback s_callback = nullptr;
// Reset leaves this flag alone, so it outlives a level load, unlike s_noSaveMode, which is set
// anew there.
bool s_inMemoryMode = false;
bool s_noSaveMode = false;

// What the storage layer answers for this platform's disk.
constexpr uint32_t kFreeSaveSlots = 100;
uint32_t StorageSizeFor(uint32_t bytes) { return bytes; }

// The pop-up's interface elements.
constexpr uint32_t kButtonGroupId = 0x9E227C3Fu;
// Entry 0 belongs to button 1, in the same order as labels_ and bits 0 to 2 of flags_.
constexpr uint32_t kButtonTextIds[3] = {0x4DB5F949u, 0x597FBABCu, 0x3C76CD7Bu};
constexpr uint32_t kPopupRootId = 0xE65C8183u;
// The storage's name in the format messages.
constexpr uint32_t kStorageNameKey = 0x7CF9A572u;

// A key's text, or the key itself widened.
void LocalizedOrKey(char16_t* out, int capacity, const char* key) {
    if (const char16_t* text = Localize(HashName(key), true)) {
        WideStringCopy(out, text, capacity);
    } else {
        AsciiToWide(out, key, capacity);
    }
}

// The pop-up's message: "%s" given `name`, "%d" / "%u" / "%i" given `number` and "%%" a
// percent sign, in whatever order the text has them; other conversions stay as written.
// Locale texts come from files: no conversion reads anything but these two values.
void FillIn(char16_t* out, int capacity, const char16_t* format, const char16_t* name, uint32_t number) {
    // n stays at most capacity - 1, so the final terminator fits; text beyond that is dropped.
    // With name "Ann" and number 50, "%s: %d%%" becomes "Ann: 50%".
    int n = 0;
    auto put = [&](char16_t c) {
        if (n < capacity - 1) out[n++] = c;
    };
    for (const char16_t* p = format; *p != 0; ++p) {
        // Looking at p[1] is fine even for a percent sign at the very end: it is then the
        // terminator, matches nothing, and the sign is copied as it stands.
        if (*p == u'%' && (p[1] == u's' || p[1] == u'd' || p[1] == u'u' || p[1] == u'i' || p[1] == u'%')) {
            ++p;
            if (*p == u'%') {
                put(u'%');
            } else if (*p == u's') {
                for (const char16_t* s = name != nullptr ? name : u""; *s != 0; ++s) put(*s);
            } else {
                char digits[16];
                // The number is printed unsigned whichever of the three conversions the text has;
                // the largest, 4294967295, takes 10 digits and fits the buffer.
                std::snprintf(digits, sizeof(digits), "%u", number);
                for (const char* d = digits; *d != 0; ++d) put(static_cast<char16_t>(*d));
            }
            continue;
        }
        put(*p);
    }
    out[n] = 0;
}

}  // namespace

SaveFsm::SaveFsm() { SetStates(1, 2); }

SaveFsm& SaveFsm::Get() {
    static SaveFsm s_instance;
    return s_instance;
}

SaveList& SaveFsm::GetSaveList() { return Get().list_; }

void SaveFsm::RescanSaveList() {
    // open_ points at an entry of the list while a file is being worked on, so a new scan is held
    // back until the machine rests in a final state.
    if (Get().IsFinished()) Get().list_.Scan();
}

// --- Queue and start --------------------------------------------------------

void SaveFsm::ClearQueue() { Get().count_ = 0; }

// Pushes onto a stack: Top() is the entry that runs next. To delete B before saving A, queue the
// save of A first and the delete of B after it. A sixth entry is dropped without notice. Only the
// pointer to the data is kept, so the block must stay alive and in place until the callback has
// run.
void SaveFsm::QueueOperation(const char16_t* name, void* data, uint32_t size, int32_t kind, int32_t op) {
    SaveFsm& m = Get();
    if (m.count_ >= kQueueCapacity) return;
    const int i = m.count_++;
    std::memset(m.names_[i], 0, sizeof(m.names_[i]));
    WideStringCopy(m.names_[i], name, kQueueNameCapacity);
    m.data_[i] = data;
    m.sizes_[i] = size;
    m.kinds_[i] = kind;
    m.ops_[i] = op;
}

void SaveFsm::QueueLoad(const char16_t* name, int32_t kind, void* data, uint32_t size) {
    QueueOperation(name, data, size, kind, kLoad);
}
void SaveFsm::QueueSave(const char16_t* name, int32_t kind, void* data, uint32_t size) {
    QueueOperation(name, data, size, kind, kSave);
}
// partOfSave changes only the text shown: state 29 then uses the message of a save in progress
// instead of the one for a delete. The work itself is the same.
void SaveFsm::QueueDelete(const char16_t* name, int32_t kind, bool partOfSave) {
    QueueOperation(name, nullptr, 0, kind, partOfSave ? kDeleteForSave : kDelete);
}

void SaveFsm::Start(int32_t state) {
    // The log of entered states starts over, so it covers the latest run only.
    entered_ = 0;
    SetNextState(state);
}

// Starts the queue as well as naming the callback, so the operations must be queued before this
// call. In no-save mode the callback runs inside this call, and the queued loads leave their data
// blocks untouched.
void SaveFsm::SetDoneCallback(Callback callback) {
    if (s_noSaveMode) {
        // Storage is never touched: the operations succeed at once.
        Get().count_ = 0;
        if (callback != nullptr) callback();
        return;
    }
    s_callback = callback;
    // Saves made or removed outside the game since the last look are seen.
    Get().list_.Scan();
    Get().Start(31);
}

void SaveFsm::StartStorageCheck(Callback callback) {
    if (s_noSaveMode) {
        if (callback != nullptr) callback();
        return;
    }
    s_callback = callback;
    Get().Start(5);
}

// Stores the conditions that states 8, 9, 11 and 12 read later, then starts at state 8.
// bytesNeeded or savesNeeded of 0 turns that test off. skipRescan ends the check before state 11,
// so it leaves out the test of savesNeeded too.
void SaveFsm::StartPreOperationCheck(Callback callback, bool offerFormat, uint32_t bytesNeeded, uint32_t savesNeeded,
                                     const char16_t* name, bool failSilently, bool skipRescan, bool allowContinue,
                                     bool spare) {
    if (s_noSaveMode) {
        if (callback != nullptr) callback();
        return;
    }
    SaveFsm& m = Get();
    s_callback = callback;
    m.offerFormat_ = offerFormat;
    m.bytesNeeded_ = bytesNeeded;
    m.savesNeeded_ = savesNeeded;
    std::memset(m.checkName_, 0, sizeof(m.checkName_));
    WideStringCopy(m.checkName_, name, 64);
    m.failSilently_ = failSilently;
    m.skipRescan_ = skipRescan;
    m.allowContinue_ = allowContinue;
    m.spare_ = spare;
    m.Start(8);
}

// Only stores the answer; the waiting state picks it up through Answered on a later step. States
// that wait set result_ to -1 on entry, so an answer given before then is lost.
void SaveFsm::SetPopupResult(int32_t button) { Get().result_ = button; }

// --- Per frame and queries --------------------------------------------------

void SaveFsm::Update(float dt) {
    if (OvInputManager::IsControllerBlocked(OvInputManager::GetPrimaryController())) return;
    SaveFsm& m = Get();
    // The small addition gives Step a time above zero even when the frame time is 0.
    m.Step(dt + 0.0001f, false);
    if (m.IsFinished() && s_callback != nullptr) {
        // The callback is cleared before it is called, because it may start another operation and
        // name a new callback; clearing afterwards would wipe that one out.
        const Callback callback = s_callback;
        s_callback = nullptr;
        callback();
    }
}

// The queue, the machine's state and the in-memory flag stay as they are.
void SaveFsm::Reset() {
    s_callback = nullptr;
    s_noSaveMode = g_startupOptions.noNewProfiles;
}

// 1 and 2 are the states the constructor hands to SetStates; they count as finished, but only 3
// counts as a success in SaveOperationSucceeded.
bool SaveFsm::IsFinished() const {
    const int32_t s = GetState();
    return s == 1 || s == 2 || s == 3 || s == 4 || s == kFinished;
}

// True throughout no-save mode, which matches the callbacks run at once there. Otherwise the
// answer concerns the latest run only, so read it before starting another.
bool SaveFsm::SaveOperationSucceeded() { return s_noSaveMode || Get().GetState() == 3; }
bool SaveFsm::IsNoSaveMode() { return s_noSaveMode; }
bool SaveFsm::IsMachineFinished() { return Get().IsFinished(); }
int32_t SaveFsm::GetMachineState() { return Get().GetState(); }
// Here and in the states below a status of -2 is handled as missing storage and -4 as unformatted
// storage.
bool SaveFsm::IsStoragePresent() { return GetSaveStorageStatus() != -2; }
bool SaveFsm::CanLeaveInMemoryMode() { return !s_noSaveMode && IsStoragePresent(); }
bool SaveFsm::IsStorageUnformatted() { return GetSaveStorageStatus() == -4; }
bool SaveFsm::IsInMemoryProfileMode() { return s_noSaveMode || s_inMemoryMode; }
void SaveFsm::SetInMemoryProfileMode(bool on) { s_inMemoryMode = on; }

void SaveFsm::RewindSaveList() { Get().list_.Rewind(); }

// Goes on from where the shared iterator stands, so call RewindSaveList before the first search
// and repeat until null. Each hit overwrites the static buffer: copy a name that must outlive the
// next call.
const char16_t* SaveFsm::FindSaveOfKind(int32_t kind, int32_t* out) {
    static char16_t s_name[kSaveNameCapacity];
    while (const SaveList::Entry* e = Get().list_.Next()) {
        if (e->kind != kind) continue;
        WideStringCopy(s_name, e->fileName, kSaveNameCapacity);
        if (out != nullptr) *out = 0;
        return s_name;
    }
    return nullptr;
}

// Both names are lowered in local copies before they are compared. The shared iterator is rewound
// before and after, so a call in the middle of a FindSaveOfKind loop sends that loop back to the
// first entry.
bool SaveFsm::IsSaveNameFree(const char16_t* name, int32_t kind) {
    if (name == nullptr || name[0] == 0) return false;
    SaveList& list = Get().list_;
    char16_t wanted[kSaveNameCapacity];
    WideStringCopy(wanted, name, kSaveNameCapacity);
    WideToLower(wanted);
    list.Rewind();
    bool free = true;
    while (const SaveList::Entry* e = list.Next()) {
        if (e->kind != kind) continue;
        char16_t have[kSaveNameCapacity];
        WideStringCopy(have, e->fileName, kSaveNameCapacity);
        WideToLower(have);
        if (WideStringCompare(have, wanted) == 0) free = false;
    }
    list.Rewind();
    return free;
}

// Tries numbers up to 9999. If none is free the result is 10000 and the pattern is unchanged, so a
// result of 10000 or more means no name was found. The pattern's buffer must hold 16 characters.
int32_t SaveFsm::MakeUniqueSaveName(char16_t* pattern, int32_t start) {
    if (start >= 10000) return start;
    for (int32_t n = start;; ++n) {
        if (n > 9999) return n;
        // A separate buffer keeps the pattern intact as the format for the next number; it is
        // overwritten only once a free name is found.
        char16_t text[256];
        FormatNumberedName(text, 256, pattern, static_cast<uint32_t>(n));
        if (IsSaveNameFree(text, kSaveKindProfile)) {
            WideStringCopy(pattern, text, 16);
            return n;
        }
    }
}

const char16_t* SaveFsm::GetPopupMessage() { return Get().message_; }
const char16_t* SaveFsm::GetPopupLabel(int button) {
    // Buttons count from 1 but labels_ from 0; any other number yields an empty text, never null.
    return button >= 1 && button <= 3 ? Get().labels_[button - 1] : u"";
}
uint16_t SaveFsm::GetPopupFlags() { return Get().flags_; }
bool SaveFsm::IsPopupShown() { return Get().shown_; }
int SaveFsm::GetEnteredStateCount() { return Get().entered_; }
int32_t SaveFsm::GetEnteredState(int i) { return i >= 0 && i < Get().entered_ ? Get().enteredStates_[i] : 0; }

// --- Pop-up -----------------------------------------------------------------

void SaveFsm::SetMessage(const char* key, const char16_t* name, uint32_t number) {
    char16_t format[kMessageCapacity];
    LocalizedOrKey(format, kMessageCapacity, key);
    FillIn(message_, kMessageCapacity, format, name, number);
}

void SaveFsm::SetButtons(const char* label1, const char* label2, const char* label3, int firstSelected) {
    const char* keys[3] = {label1, label2, label3};
    // The high byte holds the first selected button, the low bits the buttons in use. Labels two
    // and three with firstSelected 2 give 0x0200 | 2 | 4 = 0x0206.
    flags_ = static_cast<uint16_t>(firstSelected << 8);
    for (int i = 0; i < 3; ++i) {
        labels_[i][0] = 0;
        if (keys[i] == nullptr) continue;
        LocalizedOrKey(labels_[i], kLabelCapacity, keys[i]);
        flags_ |= static_cast<uint16_t>(1u << i);
    }
}

// Sends the stored labels, flags and message to the interface and its scripts. Elements that
// cannot be found are skipped, so the machine runs on without them. Call SetMessage and SetButtons
// first, since later changes need another Show.
void SaveFsm::Show(bool show) {
    shown_ = show;
    if (show) {
        for (int i = 0; i < 3; ++i)
            if (RedInterfaceElement* e = RedInterfaceElement::FindById(kButtonTextIds[i]); e != nullptr && e->IsText())
                static_cast<RedTextElement*>(e)->SetText(labels_[i], true);
        if (RedInterfaceElement* group = RedInterfaceElement::FindById(kButtonGroupId)) group->SetVisible(true);
        for (int i = 0; i < 3; ++i)
            if (RedInterfaceElement* e = RedInterfaceElement::FindById(kButtonTextIds[i]))
                e->SetVisible((flags_ >> i & 1) != 0);
    }
    // A hidden pop-up offers no button and no text, so the scripts can tell it from a shown one.
    if (!show) flags_ = 0;
    CallLuaFunction("Popup_LoadSave2_ResizeButtons");
    CallLuaFunctionNumber("Popup_LoadSave2_SelectButton", static_cast<float>(flags_ >> 8));
    if (RedInterfaceElement* root = RedInterfaceElement::FindById(kPopupRootId)) root->SetVisible(show);
    CallLuaLoadSaveSetTitle(show ? message_ : u"");
}

// Leaves result_ as it is, so each state that waits must set it to -1 on entry; otherwise the
// previous pop-up's answer would be taken at once.
bool SaveFsm::Answered(int32_t* button) {
    if (result_ == -1) return false;
    Show(false);
    *button = result_;
    return true;
}

// The path of a completed operation: removes the top entry and returns to state 31, which starts
// the entry below it or, with none left, ends in success. Failures don't come through here; they
// empty the queue or stop in state 4.
void SaveFsm::FinishOperation() {
    Show(false);
    const int i = Top();
    if (i >= 0) {
        names_[i][0] = 0;
        data_[i] = nullptr;
        --count_;
    }
    SetNextState(31);
}

// --- States -----------------------------------------------------------------

void SaveFsm::EnterState() {
    const int32_t state = GetState();
    if (entered_ < 64) enteredStates_[entered_++] = state;
    // The storage checks can run with an empty queue, where Top() is -1; name and kind then get
    // neutral values instead of an access before the arrays.
    const int i = Top();
    const char16_t* name = i >= 0 ? names_[i] : u"";
    const int32_t kind = i >= 0 ? kinds_[i] : 0;
    switch (state) {
        case 5: {
            lowSpaceChoice_ = false;
            const int status = GetSaveStorageStatus();
            // Missing or unformatted storage ends this check in success: it is concerned only with
            // low space on usable storage.
            if (status == -2 || status == -4) {
                SetNextState(3);
                break;
            }
            const uint32_t needed = StorageSizeFor(6144) > 35 ? StorageSizeFor(6144) : 35;
            const uint32_t free = GetSaveStorageFreeBytes();
            if (free >= needed) {
                SetNextState(3);
                break;
            }
            // With 2048 bytes free and 6144 needed, the shortfall is 4096, the number state 6
            // later puts in its message.
            sizeToFree_ = needed / 1024;
            shortfall_ = needed - free;
            SetNextState(6);
            break;
        }
        case 6:
            list_.Scan();
            SetMessage("ifs.loadsave_pc.save19", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            break;
        case 7:
        case 9:
            // A silent check goes straight to failure and never waits for an answer.
            if (state == 9 && failSilently_) {
                SetNextState(4);
                break;
            }
            result_ = -1;
            Show(true);
            break;
        case 8: {
            SetMessage("ifs.loadsave_pc.save19", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            const int status = GetSaveStorageStatus();
            if (status == -2) {
                // State 9 shows whatever message and buttons are stored, so they must be set
                // before moving there.
                SetMessage("ifs.loadsave_pc.save04", checkName_, 0);
                SetButtons(nullptr, "common.ok", nullptr, 0);
                SetNextState(9);
                break;
            }
            if (status == -4) {
                if (offerFormat_) {
                    SetNextState(12);
                } else {
                    SetMessage("ifs.loadsave_pc.save05", checkName_, 0);
                    SetButtons(nullptr, "common.ok", nullptr, 0);
                    SetNextState(9);
                }
                break;
            }
            if (bytesNeeded_ != 0) {
                const uint32_t needed = StorageSizeFor(bytesNeeded_) > 3 ? StorageSizeFor(bytesNeeded_) : 3;
                const uint32_t free = GetSaveStorageFreeBytes();
                if (free < needed) {
                    shortfall_ = needed - free;
                    sizeToFree_ = needed / 1024 * 3;
                    // Button 1 frees space and checks again from state 8. Button 2 ends in state 4
                    // under either text, so the caller sees no success even when the player picked
                    // to continue.
                    if (allowContinue_) {
                        SetMessage("ifs.loadsave_pc.save02", nullptr, shortfall_);
                        SetButtons("ifs.loadsave_pc.freemoreblocks", "ifs.loadsave_pc.continue", nullptr, 2);
                    } else {
                        SetMessage("ifs.loadsave_pc.save06", checkName_, shortfall_);
                        SetButtons(nullptr, "common.ok", nullptr, 0);
                    }
                    SetNextState(9);
                    break;
                }
            }
            if (skipRescan_) {
                SetNextState(3);
                break;
            }
            list_.Scan();
            SetNextState(11);
            break;
        }
        case 12:
            SetMessage("ifs.loadsave_pc.save10", checkName_, 0);
            SetButtons(nullptr, "common.no", "common.yes", 2);
            result_ = -1;
            Show(true);
            break;
        case 13: {
            SetMessage("ifs.loadsave_pc.save11", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            // Nothing here formats a disk: a present disk needs none, a missing one cannot be had.
            char16_t storage[64];
            LocalizeToBuffer(storage, sizeof(storage), kStorageNameKey);
            if (GetSaveStorageStatus() == -2) {
                SetMessage("ifs.loadsave_pc.save04", storage, 0);
            } else {
                SetMessage("ifs.loadsave_pc.save13", storage, 0);
            }
            SetButtons(nullptr, "common.ok", nullptr, 0);
            SetNextState(9);
            break;
        }
        case 14:
            writeError_ = false;
            if (GetSaveStorageStatus() == -2) {
                SetNextState(22);
                break;
            }
            if (kind == kSaveKindNone) {
                SetNextState(17);
                break;
            }
            // A save that is already listed is opened directly in state 17; a new name goes
            // through state 16 first, which creates its file.
            open_ = list_.FindSave(name, kind);
            SetNextState(open_ != nullptr ? 17 : 16);
            break;
        case 16: {
            SetMessage("ifs.loadsave_pc.save15", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            result_ = -1;
            Show(true);
            const int answer = list_.CreateFile(name, kind);
            // -6 leads to the pop-up of state 22 about the storage, other failures to the general
            // save error of state 21. Answers 0 and 1 both count as good, here and in the other
            // file steps.
            if (answer == -6) {
                SetNextState(22);
            } else if (answer != 0 && answer != 1) {
                SetNextState(21);
            }
            break;
        }
        case 17:
            SetMessage("ifs.loadsave_pc.save15", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            // Looked up again because for a file just created in state 16 the search in state 14
            // gave null.
            open_ = list_.FindSave(name, kind);
            if (open_ == nullptr) {
                SetNextState(21);
                break;
            }
            if (const int answer = list_.OpenFile(open_); answer != 0 && answer != 1) SetNextState(21);
            break;
        case 18: {
            if (kind == kSaveKindNone) {
                SetNextState(19);
                break;
            }
            // The checksum of the whole block goes in front of the data, lowest byte first
            // whatever the machine's byte order: 0x12345678 is written as 78 56 34 12. State 25
            // reads it back in the same order, so the two must change together.
            crc_ = Crc32Block(data_[i], sizes_[i], 0);
            const uint8_t bytes[4] = {static_cast<uint8_t>(crc_), static_cast<uint8_t>(crc_ >> 8),
                                      static_cast<uint8_t>(crc_ >> 16), static_cast<uint8_t>(crc_ >> 24)};
            if (const int answer = list_.Write(open_, bytes, 4); answer != 0 && answer != 1) {
                // The error is remembered and the machine goes to state 20, so the file is closed
                // before state 21 reports the failure.
                writeError_ = true;
                SetNextState(20);
            }
            break;
        }
        case 19:
            if (const int answer = list_.Write(open_, data_[i], sizes_[i]); answer != 0 && answer != 1) {
                writeError_ = true;
                SetNextState(20);
            }
            break;
        case 20:
            if (const int answer = list_.Close(open_); answer != 0 && answer != 1) SetNextState(21);
            break;
        case 21:
            SetMessage("ifs.loadsave_pc.save16", nullptr, 0);
            SetButtons(nullptr, "ifs.loadsave_pc.ok", nullptr, 0);
            result_ = -1;
            Show(true);
            break;
        case 22:
            // Also a save without any storage folder: storage missing.
            if (GetSaveStorageStatus() == -2) {
                SetMessage("ifs.loadsave_pc.save04", name, 0);
            } else {
                SetMessage("ifs.loadsave_pc.save03", nullptr, 0);
            }
            SetButtons(nullptr, "common.ok", nullptr, 0);
            result_ = -1;
            Show(true);
            break;
        case 23:
            readError_ = false;
            SetMessage("ifs.loadsave_pc.save18", nullptr, 0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            open_ = list_.FindSave(name, kind);
            SetNextState(open_ != nullptr ? 24 : 28);
            break;
        case 24:
            if (const int answer = list_.OpenFile(open_); answer != 0 && answer != 1) SetNextState(28);
            break;
        case 25: {
            uint8_t bytes[4];
            if (const int answer = list_.Read(open_, bytes, 4); answer != 0 && answer != 1) {
                // As with writing, the file is closed in state 27 before state 28 reports the
                // error.
                readError_ = true;
                SetNextState(27);
                break;
            }
            // The top byte is widened to unsigned before the shift: as a plain int, a value of
            // 0x80 or more moved up by 24 bits would not fit.
            crc_ = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
            break;
        }
        case 26: {
            // Read whole before it replaces the caller's block.
            const bool bounce = sizes_[i] <= sizeof(readBuffer_);
            void* target = bounce ? static_cast<void*>(readBuffer_) : data_[i];
            if (const int answer = list_.Read(open_, target, sizes_[i]); answer != 0 && answer != 1) {
                readError_ = true;
                SetNextState(27);
            } else if (bounce && data_[i] != nullptr) {
                std::memcpy(data_[i], readBuffer_, sizes_[i]);
            }
            break;
        }
        case 27:
            if (const int answer = list_.Close(open_); answer != 0 && answer != 1) SetNextState(28);
            break;
        case 28:
            SetMessage("ifs.loadsave_pc.save17", nullptr, 0);
            SetButtons("ifs.loadsave_pc.ok", nullptr, nullptr, 1);
            result_ = -1;
            Show(true);
            break;
        case 29:
            readError_ = false;
            SetMessage(i >= 0 && ops_[i] == kDeleteForSave ? "ifs.loadsave_pc.save15" : "ifs.loadsave_pc.save22", nullptr,
                       0);
            SetButtons(nullptr, nullptr, nullptr, 0);
            Show(true);
            open_ = list_.FindSave(name, kind);
            // Deleting a save that isn't listed counts as a failure. State 30 then empties the
            // queue, so a save waiting beneath this delete doesn't run either.
            if (open_ == nullptr) {
                SetNextState(30);
                break;
            }
            if (const int answer = list_.DeleteFile(name, kind); answer != 0 && answer != 1) SetNextState(30);
            break;
        case 30:
            SetMessage("ifs.loadsave_pc.save23", nullptr, 0);
            SetButtons("ifs.loadsave_pc.ok", nullptr, nullptr, 1);
            result_ = -1;
            Show(true);
            break;
        case 31:
            // An empty queue is the success of the whole run: it is reached at once when nothing
            // was queued, or after FinishOperation has removed the last entry.
            if (count_ == 0) {
                SetNextState(3);
                break;
            }
            switch (ops_[i]) {
                case kLoad: SetNextState(23); break;
                case kSave: SetNextState(14); break;
                case kDelete:
                case kDeleteForSave: SetNextState(29); break;
                default: break;
            }
            break;
        default:
            break;
    }
}

void SaveFsm::UpdateState(float) {
    const int32_t state = GetState();
    int32_t button = 0;
    const int i = Top();
    switch (state) {
        case 6: {
            bool kinds[4] = {};
            list_.Rewind();
            while (const SaveList::Entry* e = list_.Next())
                if (e->kind >= 0 && e->kind <= 3) kinds[e->kind] = true;
            list_.Rewind();
            // If at least one save each of kinds 1, 2 and 3 exists, the check succeeds without
            // asking the player, despite the low space.
            if (kinds[1] && kinds[2] && kinds[3]) {
                SetNextState(3);
                break;
            }
            SetMessage("ifs.loadsave_pc.save02", nullptr, shortfall_);
            SetButtons("ifs.loadsave_pc.freemoreblocks", "ifs.loadsave_pc.continue", nullptr, 1);
            lowSpaceChoice_ = true;
            SetNextState(7);
            break;
        }
        case 7:
            // Button 1 measures the space again from state 5. The other choice counts as success
            // because state 6 set lowSpaceChoice_ before coming here.
            if (Answered(&button)) SetNextState(button == 1 ? 5 : (lowSpaceChoice_ ? 3 : 4));
            break;
        case 9:
            if (Answered(&button)) SetNextState(button == 1 ? 8 : 4);
            break;
        case 11:
            // Up to 100 saves pass; 101 would bring up the message and fail through state 9.
            if (savesNeeded_ == 0 || kFreeSaveSlots >= savesNeeded_) {
                SetNextState(3);
            } else {
                SetMessage("ifs.loadsave_pc.save07", nullptr, 0);
                SetButtons(nullptr, "common.ok", nullptr, 0);
                SetNextState(9);
            }
            break;
        case 12:
            // Button 2 is the "no" and ends in failure, button 3 the "yes" and goes on to state
            // 13.
            if (Answered(&button)) SetNextState(button == 1 ? 8 : (button == 2 ? 4 : 13));
            break;
        case 13:
            SetNextState(8);
            break;
        case 16: SetNextState(17); break;
        case 17: SetNextState(18); break;
        case 18: SetNextState(19); break;
        case 19: SetNextState(20); break;
        case 20:
            if (writeError_) {
                SetNextState(21);
            } else {
                FinishOperation();
            }
            break;
        case 21:
            if (Answered(&button)) {
                if (button == 1) {
                    // The entry is still on the queue, so state 14 starts the same save over. Any
                    // other answer drops the remaining operations too.
                    SetNextState(14);
                } else {
                    count_ = 0;
                    SetNextState(4);
                }
            }
            break;
        case 22:
            if (Answered(&button)) {
                if (button != 1) count_ = 0;
                SetNextState(4);
            }
            break;
        case 24: SetNextState(25); break;
        case 25: SetNextState(26); break;
        case 26: SetNextState(27); break;
        case 27:
            if (readError_) {
                SetNextState(28);
            } else {
                FinishOperation();
            }
            break;
        case 28:
        case 30:
            if (Answered(&button)) {
                count_ = 0;
                SetNextState(4);
            }
            break;
        case 29: FinishOperation(); break;
        default: break;
    }
    (void)i;
}

// --- Save names ---------------------------------------------------------------

void FormatNumberedName(char16_t* out, int capacity, const char16_t* pattern, uint32_t number) {
    FormatLocalizedText(out, capacity, pattern, {FormatArg::Integer(number)});
}

// Packs the fields as digits of mixed size, each factor being the product of the ranges below it:
// 32 days of 86400 seconds make 2764800, and 13 months of those make 35942400. The year is on top,
// so within a century later times give larger values. 100 years come to 3594240000, which fits 32
// bits. 2005-03-10 04:05:06 gives 188885106, or "0b422872".
uint32_t PackSaveTime(char16_t* out, int year, int month, int day, int hour, int minute, int second) {
    const uint32_t value = static_cast<uint32_t>(second % 60) + static_cast<uint32_t>(minute % 60) * 60u +
                           static_cast<uint32_t>(hour % 24) * 3600u + static_cast<uint32_t>(day % 32) * 86400u +
                           static_cast<uint32_t>(month % 13) * 2764800u + static_cast<uint32_t>(year % 100) * 35942400u;
    if (out != nullptr) {
        char digits[16];
        // Padding with zeros to eight digits makes the names sort as text in the same order as
        // their values.
        std::snprintf(digits, sizeof(digits), "%08x", value);
        AsciiToWide(out, digits, 16);
    }
    return value;
}

// Reverses PackSaveTime: dividing by a field's factor removes the fields below it, and the
// remainder removes those above. Null or empty text counts as 0, giving year 2000 with month and
// day 0. Outputs that aren't wanted may be null.
void UnpackSaveTime(const char16_t* text, int* year, int* month, int* day, int* hour, int* minute, int* second) {
    uint32_t v = 0;
    for (const char16_t* p = text != nullptr ? text : u""; *p != 0; ++p) {
        const char16_t c = *p >= u'A' && *p <= u'Z' ? static_cast<char16_t>(*p + 32) : *p;
        // Letters were lowered just before, so 87 maps 'a' (97) to 10 and 'f' to 15.
        const uint32_t digit = c >= u'0' && c <= u'9' ? static_cast<uint32_t>(c - u'0') : static_cast<uint32_t>(c - 87);
        v = v * 16 + digit;
    }
    if (second != nullptr) *second = static_cast<int>(v % 60);
    if (minute != nullptr) *minute = static_cast<int>(v / 60 % 60);
    if (hour != nullptr) *hour = static_cast<int>(v / 3600 % 24);
    if (day != nullptr) *day = static_cast<int>(v / 86400 % 32);
    if (month != nullptr) *month = static_cast<int>(v / 2764800 % 13);
    // Only the last two digits of the year are stored, so years 2000 to 2099 survive the round
    // trip.
    if (year != nullptr) *year = static_cast<int>(2000 + v / 35942400 % 100);
}

// Computes the same value as GetProfileNameHash does for a profile's display name, so the two can
// be compared. Each 16-bit character enters in one step, not byte by byte, and upper and lower
// case give different values.
uint32_t HashWideName(const char16_t* text) {
    if (text == nullptr || text[0] == 0) return 0;
    uint32_t h = 0x811C9DC5u;
    for (; *text != 0; ++text) h = (h ^ static_cast<uint32_t>(*text)) * 16777619u;
    return h;
}
