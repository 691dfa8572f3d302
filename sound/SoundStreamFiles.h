// The file layer's files (base/StreamFile.h) as the sound library serves
// them: synchronous files are Snd::FilePlatform, asynchronous readers are
// Snd::AsyncFile on the sound file thread (StartSoundFileThread).
//
//   SetStreamFileServices(&Snd::SoundStreamFileServices());   // the game, at start-up
#pragma once

#include "base/StreamFile.h"

namespace Snd {

const StreamFileServices& SoundStreamFileServices();

}  // namespace Snd
