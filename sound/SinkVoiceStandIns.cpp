// Stand-in for sink voices until they are built: the 32 records join and leave
// their group and record how they were bound, but none ever plays a sample.
#include "sound/SinkVoice.h"

namespace Snd {
namespace {

SinkVoice s_sinks[kSinkVoiceCount];

}  // namespace

void SinkVoice::Bind(bool withBuffer) {
    sink_flags_ = static_cast<uint8_t>(withBuffer ? (sink_flags_ & ~kUnbound) : (sink_flags_ | kUnbound));
}

void SinkVoice::Step() {}

void VoiceOutputGroup::AddSink(SinkVoice* sink) {
    SinkVoice** tail = &first_;
    while (*tail) tail = &(*tail)->next_in_group_;
    *tail = sink;
    sink->next_in_group_ = nullptr;
    sink->group_ = this;
    ++sink_count_;
}

void VoiceOutputGroup::RemoveSink(SinkVoice* sink) {
    for (SinkVoice** link = &first_; *link; link = &(*link)->next_in_group_) {
        if (*link != sink) continue;
        *link = sink->next_in_group_;
        sink->next_in_group_ = nullptr;
        sink->group_ = nullptr;
        --sink_count_;
        return;
    }
}

SinkVoice* VoiceOutputGroup::FindIdleSink() const {
    for (SinkVoice* s = first_; s; s = s->next_in_group_)
        if (!s->in_use_) return s;
    return nullptr;
}

void VoiceOutputGroup::Step(float) {}

void VoiceOutputGroup::Clear() {
    while (first_) RemoveSink(first_);
}

void CreateSinkVoices(VoiceOutputGroup& group) {
    for (SinkVoice& s : s_sinks) {
        s = SinkVoice{};
        group.AddSink(&s);
    }
}

void DestroySinkVoices() {
    for (SinkVoice& s : s_sinks)
        if (s.group_) s.group_->RemoveSink(&s);
}

SinkVoice& GetSinkVoice(int index) { return s_sinks[index]; }
void StepSinkVoices() {}
void StepListenerEnvironment() {}

}  // namespace Snd
