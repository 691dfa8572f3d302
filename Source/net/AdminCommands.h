// The administration command interpreter: runs one slash-command line for a
// requester (a player slot, 64 for the administrator's own console), checking
// its log-in unless the source is trusted.
//
//   if (ExecuteAdminCommand(slot, text, false, true)) return;   // an administration line
//
// Main thread only.
#pragma once

// True when the line was an administration line (run or refused); false otherwise.
bool ExecuteAdminCommand(int requester, const char16_t* text, bool trusted, bool needsPrefix);
