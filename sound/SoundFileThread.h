// The sound library's one asynchronous file thread: it serves the read
// requests of every Snd::AsyncFile in priority order, and between them fills
// the read-ahead blocks of the files that have them, one block per turn, in
// the same order.
//
//   StartSoundFileThread(0x7FFFFFFF);   // normal priority; true when already started
//   ...
//   StopSoundFileThread();              // ends and joins the thread
//
// Requests still queued at the stop stay queued and are not served; a block
// fill under way at the stop is finished before the thread ends.
#pragma once

#include <cstdint>

namespace Snd {
class AsyncFile;

// Queue operations used by AsyncFile.
// A request: false when the thread is not running (a file already queued
// for read-ahead keeps its place).
bool SoundFileQueueInsert(AsyncFile* file);
// A read-ahead pass: queued when the file has blocks to fill and is neither
// queued nor being served.
bool SoundFileQueueAhead(AsyncFile* file);
// Unlinks the file (a pending request only when dropped); true while the
// thread is still serving it.
bool SoundFileQueueRelease(AsyncFile* file, bool dropRequest);
void SoundFileQueueUnlink(AsyncFile* file);
void SoundFileQueueLink(AsyncFile* file);   // with the list lock held
AsyncFile* SoundFileQueueTakeFirst();
void SoundFileThreadMain(void* startSignal);
bool IsSoundFileThreadRunning();
}  // namespace Snd

// `priority` is taken as an unsigned value of the seven bands of
// Snd::ThreadPriorityFromValue; every caller passes 0x7FFFFFFF (normal).
bool StartSoundFileThread(int priority);
void StopSoundFileThread();
