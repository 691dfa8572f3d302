// The save state machine: every storage operation of the front end (loading,
// saving and deleting profile, metagame and campaign saves, the checks of free
// space) runs through its one instance, stepped once a frame by the shell and
// the mission. The shell queues up to five operations (the last queued runs
// first), names a completion callback and answers the machine's pop-ups.
//
//   SaveFsm::ClearQueue();
//   SaveFsm::QueueSave(u"Ann", kSaveKindProfile, GetProfile(0), 4352);
//   SaveFsm::SetDoneCallback(&OnSaved);       // starts the queue
//   SaveFsm::Update(dt);                      // every frame
//   void OnSaved() { if (SaveFsm::SaveOperationSucceeded()) ... }
//
// States 3 (success) and 4 (failure) are final until the next start; the
// callback runs once, on the frame that reaches one. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/Fsm.h"
#include "Source/core/SaveList.h"

class SaveFsm : public Fsm {
public:
    using Callback = void (*)();
    static constexpr int kQueueCapacity = 5;
    static constexpr int kQueueNameCapacity = 66;
    static constexpr int kMessageCapacity = 400;
    static constexpr int kLabelCapacity = 100;
    // Operation codes.
    static constexpr int32_t kLoad = 0, kSave = 1, kDelete = 2, kDeleteForSave = 3;

    static void ClearQueue();
    static void QueueOperation(const char16_t* name, void* data, uint32_t size, int32_t kind, int32_t op);
    static void QueueLoad(const char16_t* name, int32_t kind, void* data, uint32_t size);
    static void QueueSave(const char16_t* name, int32_t kind, void* data, uint32_t size);
    static void QueueDelete(const char16_t* name, int32_t kind, bool partOfSave);
    static void SetDoneCallback(Callback callback);
    static void StartStorageCheck(Callback callback);
    static void StartPreOperationCheck(Callback callback, bool offerFormat, uint32_t bytesNeeded, uint32_t savesNeeded,
                                       const char16_t* name, bool failSilently, bool skipRescan, bool allowContinue,
                                       bool spare);
    // The pop-up's answer, button 1 to 3.
    static void SetPopupResult(int32_t button);

    // Once a frame (nothing while the primary controller is blocked).
    static void Update(float dt);
    // Every level load: no callback; the no-save mode from the start-up options.
    static void Reset();

    static bool SaveOperationSucceeded();
    static bool IsNoSaveMode();
    static bool IsMachineFinished();
    static int32_t GetMachineState();
    static bool IsStoragePresent();
    static bool CanLeaveInMemoryMode();
    static bool IsStorageUnformatted();
    static bool IsStorageMarked() { return true; }
    static bool IsInMemoryProfileMode();
    static void SetInMemoryProfileMode(bool on);
    static bool CanAddProfile() { return true; }

    // The save list for the shell.
    static void RewindSaveList();
    // The next save of that kind from the iterator: its file name (one static buffer), null when none.
    static const char16_t* FindSaveOfKind(int32_t kind, int32_t* out);
    // False for an empty name; else no save of that kind has the name, whatever the case.
    static bool IsSaveNameFree(const char16_t* name, int32_t kind);
    // The pattern formatted with start, start + 1, ... until a profile name is free
    // (the pattern then holds it, 15 characters at most); yields the number.
    static int32_t MakeUniqueSaveName(char16_t* pattern, int32_t start);
    static SaveList& GetSaveList();
    // The list read again from the disk, unless an operation is in work on one of its entries.
    static void RescanSaveList();

    // The pop-up as shown: message, labels, flags (bits 0-2 buttons; high byte the first selected), result.
    static const char16_t* GetPopupMessage();
    static const char16_t* GetPopupLabel(int button);
    static uint16_t GetPopupFlags();
    static bool IsPopupShown();
    // The states entered since the last start (tests and the log), at most 64.
    static int GetEnteredStateCount();
    static int32_t GetEnteredState(int i);

    void EnterState() override;
    void ExitState() override {}
    void UpdateState(float dt) override;
    bool IsFinished() const override;

private:
    SaveFsm();
    static SaveFsm& Get();
    void Start(int32_t state);
    void Show(bool show);
    // A message key's localized text (or the key) with its numbers and name put in.
    void SetMessage(const char* key, const char16_t* name, uint32_t number);
    void SetButtons(const char* label1, const char* label2, const char* label3, int firstSelected);
    // Waits for the pop-up: false while unanswered; else hidden and the button given.
    bool Answered(int32_t* button);
    void FinishOperation();
    int32_t Top() const { return count_ - 1; }

    SaveList list_;
    uint32_t crc_ = 0;
    SaveList::Entry* open_ = nullptr;
    int32_t count_ = 0;
    char16_t names_[kQueueCapacity][kQueueNameCapacity] = {};
    uint32_t sizes_[kQueueCapacity] = {};
    void* data_[kQueueCapacity] = {};
    int32_t kinds_[kQueueCapacity] = {};
    int32_t ops_[kQueueCapacity] = {};
    char16_t message_[kMessageCapacity] = {};
    char16_t labels_[3][kLabelCapacity] = {};
    uint16_t flags_ = 0;
    int32_t result_ = -1;
    bool shown_ = false;
    uint32_t sizeToFree_ = 0;
    uint32_t shortfall_ = 0;
    bool lowSpaceChoice_ = false;
    bool offerFormat_ = false;
    uint32_t bytesNeeded_ = 0;
    uint32_t savesNeeded_ = 0;
    char16_t checkName_[64] = {};
    bool failSilently_ = false;
    bool skipRescan_ = false;
    bool allowContinue_ = false;
    bool spare_ = false;
    bool writeError_ = false;
    bool readError_ = false;
    int entered_ = 0;
    int32_t enteredStates_[64] = {};
    // A loaded block is read here first: a cut-off file leaves the caller's data as it was.
    uint8_t readBuffer_[4352] = {};
};

// The time-stamp names of metagame and campaign saves: 8 lower-case hexadecimal digits.
uint32_t PackSaveTime(char16_t* out, int year, int month, int day, int hour, int minute, int second);
void UnpackSaveTime(const char16_t* text, int* year, int* month, int* day, int* hour, int* minute, int* second);
// A locale pattern ("Player %d") with the number put in (FormatLocalizedText: patterns come
// from files; its one integer conversion takes the number, any other conversion ends the name).
void FormatNumberedName(char16_t* out, int capacity, const char16_t* pattern, uint32_t number);
// FNV-1a over the 16-bit characters; 0 for null or "".
uint32_t HashWideName(const char16_t* text);
