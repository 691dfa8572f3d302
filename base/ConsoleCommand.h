// Registration object of a console command, for static initialisers:
//
//   static int ListPools(Console*, uint32_t, const char*) { ...; return 0; }
//   static ConsoleCommand s_listPools("mem.ListPools", &ListPools);
//
// The constructor calls ConsoleRegisterCommand; the entry stays registered for
// the whole process (the destructor does not remove it).
#pragma once

#include "base/ConsoleEntry.h"

class ConsoleCommand {
public:
    ConsoleCommand(const char* name, ConsoleCommandFn command);
    ConsoleCommand(const ConsoleCommand&) = delete;
    ConsoleCommand& operator=(const ConsoleCommand&) = delete;

    // False when the name was refused (malformed or already registered).
    bool IsRegistered() const { return registered_; }

private:
    bool registered_;
};
