// Stand-in for sink voices until they are built: the 32 records join and leave
// their group and record how they were bound, but none ever plays a sample.
// The group keeps its voices by priority and steps them, and hands out no sink.
#include "sound/SinkVoice.h"

#include "sound/Voice.h"

namespace Snd {
namespace {

// Separate storage private to this source file, handed out through GetSinkVoice.
SinkVoice s_sinks[kSinkVoiceCount];

}  // namespace

void SinkVoice::Bind(bool withBuffer) {
    // Only the flag is kept: no slot is looked for and no renderer opened, whatever the output
    // type.
    sink_flags_ = static_cast<uint8_t>(withBuffer ? (sink_flags_ & ~kUnbound) : (sink_flags_ | kUnbound));
}

void SinkVoice::Step() {}

// Adds at the tail, so the group's list follows the order in which sinks joined.
void VoiceOutputGroup::AddSink(SinkVoice* sink) {
    SinkVoice** tail = &first_;
    while (*tail) tail = &(*tail)->next_in_group_;
    *tail = sink;
    sink->next_in_group_ = nullptr;
    sink->group_ = this;
    ++sink_count_;
}

// Unlinks through the address of each link, which spares the first sink a special case. An unknown
// sink changes nothing.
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

// Ranks the active voices afresh, relinks them in that order and then updates them. Idle voices
// get no update here.
void VoiceOutputGroup::Step(float dt) {
    Voice* order[kVoiceCount];
    int n = 0;
    for (Voice* v = active_first_; v && n < kVoiceCount; v = v->group_next_) {
        v->ComputePriority(false);
        order[n++] = v;
    }
    // Re-sorted by the fresh priorities (stable: equal ones keep their order).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && order[j]->cached_priority_ > order[j - 1]->cached_priority_; --j) {
            // Only a strictly higher priority moves forward: 2, 5, 3 becomes 5, 2, 3 and then 5,
            // 3, 2.
            Voice* t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    // The list is rebuilt from the sorted array, links in both directions, before any Update can
    // unlink a voice from it.
    active_first_ = nullptr;
    Voice** link = &active_first_;
    Voice* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        order[i]->group_prev_ = prev;
        order[i]->group_next_ = nullptr;
        *link = order[i];
        link = &order[i]->group_next_;
        prev = order[i];
    }
    // An earlier Update may have taken a later voice out of the list, so activity and group are
    // tested again for each one.
    for (int i = 0; i < n; ++i)
        if (order[i]->IsActive() && order[i]->group_ == this) order[i]->Update(dt);
}

void VoiceOutputGroup::Clear() {
    while (first_) RemoveSink(first_);
}

// Patches the neighbours, or the list ends where there is no neighbour. Repeated calls do nothing,
// as in_group_list_ is cleared the first time.
void VoiceOutputGroup::Unlink(Voice* v) {
    if (!v->in_group_list_) return;
    if (v->group_prev_) v->group_prev_->group_next_ = v->group_next_;
    else if (active_first_ == v) active_first_ = v->group_next_;
    else if (idle_first_ == v) idle_first_ = v->group_next_;
    if (v->group_next_) v->group_next_->group_prev_ = v->group_prev_;
    else if (idle_last_ == v) idle_last_ = v->group_prev_;
    // Must run while kActive is still set, or the active count would not go down.
    if (v->IsActive()) --active_count_;
    v->group_next_ = v->group_prev_ = nullptr;
    v->in_group_list_ = false;
    v->voice_flags_ &= ~Voice::kActive;
}

// Joins at the tail, leaving its former list first; a voice that is already idle moves to the end.
void VoiceOutputGroup::AddIdleVoice(Voice* v) {
    Unlink(v);
    v->group_ = this;
    v->group_prev_ = idle_last_;
    v->group_next_ = nullptr;
    if (idle_last_) idle_last_->group_next_ = v;
    else idle_first_ = v;
    idle_last_ = v;
    v->in_group_list_ = true;
}

void VoiceOutputGroup::InsertActive(Voice* v) {
    Voice* prev = nullptr;
    Voice* at = active_first_;
    // Passes voices of equal priority, so the newcomer ranks behind them.
    while (at && at->cached_priority_ >= v->cached_priority_) {
        prev = at;
        at = at->group_next_;
    }
    v->group_prev_ = prev;
    v->group_next_ = at;
    if (prev) prev->group_next_ = v;
    else active_first_ = v;
    if (at) at->group_prev_ = v;
    v->in_group_list_ = true;
    v->voice_flags_ |= Voice::kActive;
    ++active_count_;
}

// Listener first, then priority, then insertion: each step uses what the one before it worked out.
void VoiceOutputGroup::ActivateVoice(Voice* v) {
    if (v->IsActive() && v->group_ == this) return;
    Unlink(v);
    v->group_ = this;
    v->placement_flags_ |= Source3D::kRecomputeListener;
    if (v->IsPositional()) v->UpdateListener();
    v->voice_flags_ |= Voice::kRecomputePriority;
    v->ComputePriority(true);
    InsertActive(v);
}

void VoiceOutputGroup::DeactivateVoice(Voice* v) {
    if (SinkVoice* sink = v->GetSink()) {
        // Marked free before the voice lets go of its pointer, so FindIdleSink can offer the sink
        // again.
        sink->in_use_ = false;
        v->SetSink(nullptr);
    }
    AddIdleVoice(v);
}

void VoiceOutputGroup::RemoveVoice(Voice* v) {
    if (SinkVoice* sink = v->GetSink()) {
        sink->in_use_ = false;
        v->SetSink(nullptr);
    }
    // Unlink comes before group_ is cleared and covers both lists, whichever the voice is in.
    Unlink(v);
    v->group_ = nullptr;
}

// Walks to the tail because only the idle list keeps a pointer to its last voice.
Voice* VoiceOutputGroup::LowestActiveVoice() const {
    Voice* last = nullptr;
    for (Voice* v = active_first_; v; v = v->group_next_) last = v;
    return last;
}

// Each RemoveVoice takes the head off its list, which is what ends the two loops.
void VoiceOutputGroup::ClearVoices() {
    while (active_first_) RemoveVoice(active_first_);
    while (idle_first_) RemoveVoice(idle_first_);
    active_count_ = 0;
}

void CreateSinkVoices(VoiceOutputGroup& group) {
    for (SinkVoice& s : s_sinks) {
        s = SinkVoice{};
        group.AddSink(&s);
    }
}

// Sinks that never joined a group, or have already left it, are passed over, so a second call does
// no harm.
void DestroySinkVoices() {
    for (SinkVoice& s : s_sinks)
        if (s.group_) s.group_->RemoveSink(&s);
}

SinkVoice& GetSinkVoice(int index) { return s_sinks[index]; }
void StepSinkVoices() {}
void StepListenerEnvironment() {}

}  // namespace Snd
