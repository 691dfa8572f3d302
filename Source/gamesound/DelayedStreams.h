// Two records of sounds that start after a delay (the front end's
// "ScriptCB_ShellPlayDelayedStream"): each waits its time through the game
// sound steps, then starts its sound once, a streamed one with the gain of
// the bus it was given.
//
//   SetDelayedStream(0, "tst_music_a", 2.0f, busGain, true);   // 2 s from now
//   UpdateDelayedStreams(dt);                                   // UpdateSound does this
//
// Main thread only.
#pragma once

constexpr int kDelayedStreamRecords = 2;

// Record 0 or 1 (others: false, nothing changes); gain -1 means none. The
// records are stepped once at once with 0 s.
bool SetDelayedStream(int record, const char* soundName, float delay, float gain, bool loop);
void UpdateDelayedStreams(float dt);
// No reference, gain -1, loop flag set (the sound system's start).
void ClearDelayedStreams();
bool IsDelayedStreamWaiting(int record);
