// Network debug journals: a client sends its journal files ("journal_f_0.dat",
// "values_h_2.dat" ... in the working folder) to the host inside its client
// updates, one stop-and-wait chunk at a time; a host whose setting accepts
// uploads stores each in a folder named after the player and acknowledges
// the sequence in the player's game update. The section codecs are in
// NetUpdateSections.h.
//
//   SetJournalUploadsAccepted(true);   // host: off by default
//   NetStartJournal();                 // client: look for files to send
//
// Main thread only.
#pragma once

#include <cstdint>

// The largest upload the host takes, and the chunk buffer.
constexpr uint32_t kJournalMaxUploadBytes = 16u << 20;
constexpr int kJournalChunkBytes = 1012;
constexpr int kJournalNameChars = 15;

// "journal_f_N.dat", "journal_m_N.dat", "values_f_N.dat", "values_h_N.dat",
// "values_l_N.dat" for kinds 0-4; a kind above 4 becomes 0 and the number grows.
void NetJournalFileName(int* kind, int* number, char* out, int capacity);

// Client: the sender looks for files (state 0); off (state 100) at start.
void NetStartJournal();
void NetStopJournal();
bool IsNetJournalSending();
// Host: uploads are taken only when accepted.
void SetJournalUploadsAccepted(bool on);
bool GetJournalUploadsAccepted();
// The host's uploader slot (-1 none) and its last accepted sequence.
int GetJournalUploader();
uint32_t GetJournalAcceptedSequence();
// The folder an upload from a player of that name goes to ("" never: a name with nothing usable gives "player").
void MakeJournalFolderName(const char* playerName, char out[9]);
// Both sides back to their start (tests).
void ResetNetJournal();
