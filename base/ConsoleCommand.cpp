#include "base/ConsoleCommand.h"

ConsoleCommand::ConsoleCommand(const char* name, ConsoleCommandFn command)
    : m_registered(ConsoleRegisterCommand(name, command) != 0) {}
