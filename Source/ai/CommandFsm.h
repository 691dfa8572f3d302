// CommandFsm: the command layer of a unit controller: the current command,
// a queue of at most five commands (front first) and the two flags that
// decide when the next one starts. The owner maps a command to a state in
// StartCommand and sets the current-done flag from its agent after updates.
//
//   fsm.SetCommand(c);                 // the queue is just c; starts at the next Step
//   fsm.PushFrontCommands(current, c); // c first, then the interrupted one
//   fsm.Step(dt, false);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/Fsm.h"
#include "Source/ai/UnitCommand.h"

class CommandFsm : public Fsm {
public:
    static constexpr int32_t kQueueSize = 5;

    void Step(float dt, bool updateOnly) override;
    // The front becomes the current command; the current-done flag clears.
    virtual void PopCommand();
    // Maps the current command's kind to a state (SetNextState), or leaves the state alone.
    virtual void StartCommand() = 0;
    virtual void SetCommand(const UnitCommand& command);
    // A sixth command is ignored.
    virtual void AppendCommand(const UnitCommand& command);
    // Keeps the others in order; the scan stops at the first empty command (dropped with all behind it).
    virtual void RemoveCommandsOfKind(int32_t kind);
    // Ignored while the replaced flag is set; on a full queue the last is lost.
    virtual void PushFrontCommand(const UnitCommand& command);
    // `first` at the front, `second` behind it; ignored while the replaced flag is set.
    virtual void PushFrontCommands(const UnitCommand& second, const UnitCommand& first);

    bool IsCommandPending() const { return replaced_ || (currentDone_ && count_ > 0); }
    const UnitCommand& GetCurrentCommand() const { return current_; }
    UnitCommand& CurrentCommand() { return current_; }
    int32_t GetCommandCount() const { return count_; }
    const UnitCommand& GetQueuedCommand(int32_t index) const { return queue_[index]; }
    bool IsReplaced() const { return replaced_; }
    bool IsCurrentDone() const { return currentDone_; }
    void SetCurrentDone(bool done) { currentDone_ = done; }

protected:
    void ClearReplaced() { replaced_ = false; }

private:
    UnitCommand current_;
    UnitCommand queue_[kQueueSize];
    int32_t count_ = 0;
    bool replaced_ = false;
    bool currentDone_ = true;
};
