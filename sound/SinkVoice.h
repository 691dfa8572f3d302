// Sink voices: the 32 output channels that playing voices are given by
// priority, and the voice output group that owns them.
//
//   Snd::CreateSinkVoices();             // each joins the group
//   Snd::GetSinkVoice(i).Bind();         // its output (engine start)
//   group.RemoveSink(&sink);             // surplus sinks leave the group
#pragma once

#include <cstdint>

#include "sound/Source.h"
#include "sound/StreamNode.h"

namespace Snd {

class Voice;
class VoiceOutputGroup;

class SinkVoice : public Source2D3D, public SourceTransport {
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

// The sinks and the voices that share them: an active list of voices sorted
// by cached priority (highest first) and an idle list. The step recomputes
// priorities, hands out sinks and updates every active voice in order.
class VoiceOutputGroup {
public:
    void AddSink(SinkVoice* sink);
    void RemoveSink(SinkVoice* sink);
    int SinkCount() const { return sink_count_; }
    SinkVoice* FindIdleSink() const;
    void Step(float dt);
    void Clear();

    void AddIdleVoice(Voice* voice);
    // Out of the idle list into the active one by priority (listener and
    // priority recomputed first).
    void ActivateVoice(Voice* voice);
    // Its sink released, back into the idle list.
    void DeactivateVoice(Voice* voice);
    // Out of every list.
    void RemoveVoice(Voice* voice);
    Voice* FirstIdleVoice() const { return idle_first_; }
    Voice* FirstActiveVoice() const { return active_first_; }
    Voice* LowestActiveVoice() const;
    int ActiveVoiceCount() const { return active_count_; }
    void ClearVoices();

private:
    void Unlink(Voice* voice);
    void InsertActive(Voice* voice);

    SinkVoice* first_ = nullptr;
    int sink_count_ = 0;
    Voice* active_first_ = nullptr;
    Voice* idle_first_ = nullptr;
    Voice* idle_last_ = nullptr;
    int active_count_ = 0;
};

constexpr int kSinkVoiceCount = 32;

void CreateSinkVoices(VoiceOutputGroup& group);
void DestroySinkVoices();
SinkVoice& GetSinkVoice(int index);
void StepSinkVoices();
// The listener's environment step (after its space update).
void StepListenerEnvironment();

}  // namespace Snd
