// What a voice output group hands its best voices: something that sounds.
// The engine's group owns the 32 sink voices; a stream table's group owns the
// stream channels that opened the table. A voice holding a sink copies its
// parameters (and its sample or segment) into it, posts its requests on the
// sink's transport word and reads its position and state back.
//
//   group.AddSink(&sink);              // a sink voice at engine start, a channel when it opens a table
//   voice->GetSink()->TakeVoice(*voice, true);
//
// Game thread, under the engine lock.
#pragma once

#include "sound/Source.h"

namespace Snd {

class Voice;
class VoiceOutputGroup;

class VoiceSink {
public:
    virtual ~VoiceSink() = default;
    // The transport word a holding voice drives and reads back.
    virtual SourceTransport& SinkTransport() = 0;
    // The voice's parameters; with `sampleToo` also its sample or stream segment.
    virtual void TakeVoice(Voice& voice, bool sampleToo) = 0;
    // Whether a voice may be given the sink now (in use or not).
    virtual bool IsAvailable() const { return true; }

    bool in_use_ = false;
    VoiceOutputGroup* group_ = nullptr;
    VoiceSink* next_in_group_ = nullptr;
};

}  // namespace Snd
