// The level-scoped hooks of objects and command posts: set-up and tear-down around a level and its frame updates.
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
