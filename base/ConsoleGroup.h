// A group of the console tree: entries and child groups of one dotted-name
// part, both in ascending name order ignoring case. Walk it like this:
//
//   ConsoleGroup* g = ConsoleFindGroups("debugmenu", false);
//   for (KtlList<ConsoleEntry>::Iterator it(g->entries); it.Get(); it.Next())
//       AddRow(it.Get()->name);
//
// Groups are made by the registration functions of ConsoleEntry.h and live
// for the whole process.
#pragma once

#include <cstdint>

#include "base/ConsoleEntry.h"
#include "base/KtlList.h"

struct ConsoleGroup {
    static constexpr int kNameBytes = 32;   // 31 characters and a terminator

    uint32_t nameHash = 0;   // 0 for the root
    char name[kNameBytes] = {};
    KtlList<ConsoleEntry> entries;
    ConsoleGroup* parent = nullptr;
    KtlList<ConsoleGroup> children;
    KtlList<ConsoleGroup>::Node node{this};   // in the parent's child list
};
