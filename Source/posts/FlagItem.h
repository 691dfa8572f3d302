// FlagItem: a flag that characters pick up, carry, drop and capture.
//
//   FlagItem::ResetAll();     // mission start
//   FlagItem::ReleaseAll();   // level unload
#pragma once

class FlagItem {
public:
    static void ResetAll();
    static void ReleaseAll();
};
