// The sound library's one asynchronous file thread: it serves the read
// requests of every Snd::AsyncFile in priority order.
//
//   StartSoundFileThread(0x7FFFFFFF);   // normal priority; true when already started
//   ...
//   StopSoundFileThread();              // ends and joins the thread
//
// Requests still queued at the stop stay queued and are not served.
#pragma once

#include <cstdint>

namespace Snd {
class AsyncFile;

// Queue operations used by AsyncFile.
bool SoundFileQueueInsert(AsyncFile* file);   // false when the thread is not running
void SoundFileQueueUnlink(AsyncFile* file);
AsyncFile* SoundFileQueueTakeFirst();
void SoundFileThreadMain(void* startSignal);
bool IsSoundFileThreadRunning();
}  // namespace Snd

// `priority` is taken as an unsigned value of the seven bands of
// Snd::ThreadPriorityFromValue; every caller passes 0x7FFFFFFF (normal).
bool StartSoundFileThread(int priority);
void StopSoundFileThread();
