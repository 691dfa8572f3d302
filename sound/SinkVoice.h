// Sink voices: the 32 output channels that playing voices are given by
// priority, and the voice output group that owns them.
//
//   Snd::CreateSinkVoices();             // each joins the group
//   Snd::GetSinkVoice(i).Bind();         // its output (engine start)
//   group.RemoveSink(&sink);             // surplus sinks leave the group
#pragma once

#include <cstdint>

#include "sound/Source.h"

namespace Snd {

class VoiceOutputGroup;

class SinkVoice : public Source2D3D {
public:
    enum : uint8_t { kUnbound = 0x01, kSampleChanged = 0x02 };

    // Binds the sink to its output; `withBuffer` false binds it without a
    // DirectSound buffer (a surplus sink).
    void Bind(bool withBuffer);
    void Step();

    bool in_use_ = false;
    uint8_t sink_flags_ = 0;
    VoiceOutputGroup* group_ = nullptr;
    SinkVoice* next_in_group_ = nullptr;
};

class VoiceOutputGroup {
public:
    void AddSink(SinkVoice* sink);
    void RemoveSink(SinkVoice* sink);
    int SinkCount() const { return sink_count_; }
    SinkVoice* FindIdleSink() const;
    void Step(float dt);
    void Clear();

private:
    SinkVoice* first_ = nullptr;
    int sink_count_ = 0;
};

constexpr int kSinkVoiceCount = 32;

void CreateSinkVoices(VoiceOutputGroup& group);
void DestroySinkVoices();
SinkVoice& GetSinkVoice(int index);
void StepSinkVoices();
// The listener's environment step (after its space update).
void StepListenerEnvironment();

}  // namespace Snd
