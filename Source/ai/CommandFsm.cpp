/*
 * Runs unit commands one after another on top of the state machine. Setting a command or pushing
 * one to the front raises the replaced flag, so the next full Step starts it even if the current
 * command is unfinished; an appended one waits for the current-done flag.
 */
#include "Source/ai/CommandFsm.h"

#include <algorithm>

void CommandFsm::Step(float dt, bool updateOnly) {
    if (updateOnly) {
        if (!IsCommandPending()) Fsm::Step(dt, true);
        return;
    }
    // Repeats with the same dt, so a command set while a state runs starts within this call.
    do {
        if (IsCommandPending()) {
            PopCommand();
            // Cleared before StartCommand, so that a command set from inside it stays pending.
            replaced_ = false;
            StartCommand();
        }
        Fsm::Step(dt, false);
    } while (IsCommandPending());
}

void CommandFsm::PopCommand() {
    if (count_ > 0) {
        current_ = queue_[0];
        std::move(queue_ + 1, queue_ + count_, queue_);
        --count_;
        queue_[count_] = UnitCommand{};
    } else {
        current_ = UnitCommand{};
    }
    currentDone_ = false;
}

void CommandFsm::SetCommand(const UnitCommand& command) {
    for (UnitCommand& c : queue_) c = UnitCommand{};
    queue_[0] = command;
    count_ = 1;
    replaced_ = true;
}

void CommandFsm::AppendCommand(const UnitCommand& command) {
    if (count_ >= kQueueSize) return;
    queue_[count_++] = command;
}

void CommandFsm::RemoveCommandsOfKind(int32_t kind) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (queue_[i].kind == UnitCommand::kEmpty) break;
        if (queue_[i].kind != kind) queue_[kept++] = queue_[i];
    }
    for (int32_t i = kept; i < kQueueSize; ++i) queue_[i] = UnitCommand{};
    count_ = kept;
}

void CommandFsm::PushFrontCommand(const UnitCommand& command) {
    if (replaced_) return;
    count_ = std::min(count_ + 1, kQueueSize);
    std::move_backward(queue_, queue_ + count_ - 1, queue_ + count_);
    queue_[0] = command;
    replaced_ = true;
}

void CommandFsm::PushFrontCommands(const UnitCommand& second, const UnitCommand& first) {
    if (replaced_) return;
    // At most three old commands fit behind the two new ones: with 4 queued, the fourth is lost.
    const int32_t moved = std::min(count_, kQueueSize - 2);
    count_ = std::min(count_ + 2, kQueueSize);
    std::move_backward(queue_, queue_ + moved, queue_ + moved + 2);
    queue_[0] = first;
    queue_[1] = second;
    replaced_ = true;
}
