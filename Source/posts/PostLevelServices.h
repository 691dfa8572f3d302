// Stand-in for the level-scoped hooks of objects and command posts until that subsystem is built: each hook does nothing.
//
//   CommandPost::ResetTable(); ResetDoorRegistry(); CommandPost::DeleteAll();
#pragma once

void ResetDoorRegistry();
void ClearLightAndHologramTables();

class CommandPost {
public:
    static void ResetTable();
    static void CreateAIHelper();
    static void DeleteAll();
};

class FlagItem {
public:
    static void ResetAll();
    static void ReleaseAll();
};
