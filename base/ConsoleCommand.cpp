/*
 * Registers the command on construction and keeps only whether that succeeded.
 */
#include "base/ConsoleCommand.h"

ConsoleCommand::ConsoleCommand(const char* name, ConsoleCommandFn command)
    : registered_(ConsoleRegisterCommand(name, command) != 0) {}
