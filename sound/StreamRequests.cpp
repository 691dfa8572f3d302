// The stream requests: starting streamed definitions on the channel that
// holds their stream, now or through the channel's queue of at most four
// requests ordered by audibility, served when the channel stops.
#include <cmath>

#include "base/VectorMath.h"
#include "sound/Bus.h"
#include "sound/Listener.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

// A record is either on the free list or in one channel's queue, and `next` serves as the link for
// both.
struct StreamRequest {
    StreamDefinition* definition = nullptr;
    Vector3 position;
    Vector3 velocity;
    float pitch = 1.0f;
    float gain = 0.0f;
    uint32_t segment = 0;
    float audibility = 0.0f;
    StreamRequest* next = nullptr;
};

// What a channel was last started with. Begin points the channel at this position and velocity, so
// they must stay in place while it plays.
struct ChannelRequests {
    StreamDefinition* current = nullptr;
    Vector3 position;
    Vector3 velocity;
    StreamRequest* queue = nullptr;   // highest audibility first
    int count = 0;
};

StreamRequest s_requests[kStreamRequestCount];
// Null until ResetStreamRequests threads the records together; before that no request can be
// queued.
StreamRequest* s_free = nullptr;
ChannelRequests s_channelRequests[kStreamChannelCount];

void Free(StreamRequest* r) {
    *r = StreamRequest();
    // Linked after the wipe, which clears `next` as well.
    r->next = s_free;
    s_free = r;
}

float BusGain(const DefinitionBase& d) { return d.bus ? d.bus->GetEffectiveGain() : MasterBus().GetEffectiveGain(); }

bool IsPositional(const DefinitionBase& d) { return (d.flags3d & 1) != 0; }

// Equal audibilities keep their order of arrival: 0.5 inserted into 0.8, 0.5 goes last.
void Insert(ChannelRequests& q, StreamRequest* r) {
    StreamRequest** link = &q.queue;
    while (*link && (*link)->audibility >= r->audibility) link = &(*link)->next;
    r->next = *link;
    *link = r;
    ++q.count;
}

void Unlink(ChannelRequests& q, StreamRequest* r) {
    for (StreamRequest** link = &q.queue; *link; link = &(*link)->next)
        if (*link == r) {
            *link = r->next;
            --q.count;
            return;
        }
}

// Starts the definition on the channel with the values of a request.
void Begin(StreamChannel& channel, ChannelRequests& q, StreamDefinition& d, uint32_t segment,
           const Vector3& position, const Vector3& velocity, float pitch, float gain) {
    // If the channel refuses the definition, the record of what it plays stays untouched.
    if (!channel.ApplyDefinition(d, segment)) return;
    q.current = &d;
    q.position = position;
    q.velocity = velocity;
    channel.SetPitch(pitch);
    channel.SetGainThroughBus(gain);
    // The channel gets pointers to the queue's own copies because the vectors passed in may be
    // temporaries or belong to a freed request.
    channel.source_position_ = &q.position;
    channel.source_velocity_ = &q.velocity;
    channel.placement_flags_ |= Source3D::kRecomputeListener;
    channel.RequestPlay(true);
}

// Takes a free request onto the channel's queue; at most four stay.
void Queue(int index, StreamDefinition& d, const Vector3& position, const Vector3& velocity, uint32_t segment,
           float gain, float audibility) {
    ChannelRequests& q = s_channelRequests[index];
    for (StreamRequest* r = q.queue; r;) {
        // Fetched first, since Free relinks the record into the free list.
        StreamRequest* next = r->next;
        // Waiting requests are rated again because the listener may have moved since they were
        // queued; those no longer audible give up their record, which may be the one taken below.
        r->audibility = StreamRequestAudibility(*r->definition, &r->position, &r->velocity);
        if (!(r->audibility > 0.0f)) {
            Unlink(q, r);
            Free(r);
        }
        r = next;
    }
    // Re-sorted after the new audibilities.
    StreamRequest* all = q.queue;
    q.queue = nullptr;
    q.count = 0;
    while (all) {
        // Insert overwrites the link, so the rest of the old list has to be remembered first.
        StreamRequest* next = all->next;
        Insert(q, all);
        all = next;
    }
    StreamRequest* r = s_free;
    if (r == nullptr) return;   // every record is queued: refused
    s_free = r->next;
    r->definition = &d;
    r->position = position;
    r->velocity = velocity;
    r->segment = segment;
    r->gain = gain;
    r->pitch = d.rules.VaryPitch(d.pitch);
    r->audibility = audibility;
    Insert(q, r);
    // The new request is inserted before the limit is checked, so the queue can briefly hold one
    // too many, and the request dropped can be the new one.
    if (q.count <= kStreamRequestsPerChannel) return;
    StreamRequest* lowest = q.queue;
    StreamRequest* second = nullptr;
    while (lowest->next) {
        second = lowest;
        lowest = lowest->next;
    }
    // A new non-positional request is not dropped for being the quietest; the one before it goes
    // instead. With 0.9, 0.7, 0.5, 0.4 queued and a flat 0.2 arriving, 0.4 is dropped.
    StreamRequest* drop = (lowest == r && !IsPositional(d) && second) ? second : lowest;
    Unlink(q, drop);
    Free(drop);
}

}  // namespace

// Rates a definition as if it were playing, through temporary source objects that no channel sees.
// It uses the definition's own gain, not the varied gain of a request, so repeated ratings stay
// comparable.
float StreamRequestAudibility(const DefinitionBase& d, const Vector3* position, const Vector3* velocity) {
    Source2D3D source;
    source.gain_ = d.gain;
    source.properties_3d_ = d.properties3d;
    source.SetPositional(IsPositional(d));
    SourcePriority priority;
    priority.priority = d.priority;
    priority.weight = d.priorityWeight;
    const Vector3 zero;
    Source3D placement;
    placement.properties_ = &source.properties_3d_;
    placement.source_position_ = position ? position : &zero;
    placement.source_velocity_ = velocity ? velocity : &zero;
    const bool positional = source.IsPositional();
    // Listener values are needed only for positional sounds; the others are scored without a
    // placement.
    if (positional) placement.UpdateListener();
    const float a = AudibilityScore(priority, SourceTransport::kPlay, source, positional ? &placement : nullptr,
                                    nullptr, BusGain(d), false);
    // A score that is not finite counts as inaudible, which keeps it out of the ordering
    // comparisons.
    return std::isfinite(a) ? a : 0.0f;
}

// Each failed check drops the request silently: no channel for the stream, a muted bus, nothing
// picked, a rule against playing, or no audibility.
void StartStreamDefinition(StreamDefinition* d, const Source3D* placement, bool queue) {
    if (d == nullptr) return;
    StreamChannel* channel = FindStreamChannelBySegment(d->streamHash);
    if (channel == nullptr) return;
    if (!(BusGain(*d) > 0.0f)) return;
    const WeightedItem* item = d->currentList ? d->currentList->Pick() : nullptr;
    if (item == nullptr) return;
    const float gain = d->rules.VaryGain(d->gain);
    if (!(gain > 0.0f) || !d->rules.CanPlay(false)) return;
    Vector3 position, velocity;
    // A missing or non-finite vector leaves the default one in place.
    if (placement && placement->source_position_ && IsFinite(*placement->source_position_))
        position = *placement->source_position_;
    if (placement && placement->source_velocity_ && IsFinite(*placement->source_velocity_))
        velocity = *placement->source_velocity_;
    const float audibility = StreamRequestAudibility(*d, &position, &velocity);
    if (!(audibility > 0.0f)) return;
    const int index = channel->Index();
    ChannelRequests& q = s_channelRequests[index];
    // A queued request waits for ServeStreamRequests even if the channel is already stopped.
    if (queue) {
        Queue(index, *d, position, velocity, item->id, gain, audibility);
        return;
    }
    // A busy channel is taken over unless its current definition, rated now at its stored
    // position, is more audible; a tie goes to the new one.
    if (GetPlayState(*channel) != SourceTransport::kStop && q.current &&
        audibility < StreamRequestAudibility(*q.current, &q.position, &q.velocity))
        return;
    Begin(*channel, q, *d, item->id, position, velocity, d->rules.VaryPitch(d->pitch), gain);
}

// Starts at most one request per stopped channel, the most audible as of the last sort. If Begin
// is refused, that request is lost.
void ServeStreamRequests() {
    for (int i = 0; i < kStreamChannelCount; ++i) {
        StreamChannel* channel = GetStreamChannel(i);
        ChannelRequests& q = s_channelRequests[i];
        if (channel == nullptr || q.queue == nullptr || channel->IsHeld() ||
            GetPlayState(*channel) != SourceTransport::kStop)
            continue;
        StreamRequest* r = q.queue;
        Unlink(q, r);
        // Copied because Free wipes the record.
        const StreamRequest taken = *r;
        Free(r);
        Begin(*channel, q, *taken.definition, taken.segment, taken.position, taken.velocity, taken.pitch, taken.gain);
    }
    RefreshStreamVoiceGains();
}

void ResetStreamRequests() {
    s_free = nullptr;
    // Freed from last to first so that record 0 heads the list. This takes back queued records
    // too, which is why the queues can then simply be cleared.
    for (int i = kStreamRequestCount - 1; i >= 0; --i) Free(&s_requests[i]);
    for (ChannelRequests& q : s_channelRequests) q = ChannelRequests();
}

void CreateStreamRequestLists() { ResetStreamRequests(); }
void DestroyStreamRequestLists() { ResetStreamRequests(); }

int QueuedStreamRequests(int channel) {
    return channel >= 0 && channel < kStreamChannelCount ? s_channelRequests[channel].count : 0;
}

// Still names the last started definition after the channel has stopped; only a new start or a
// reset changes it.
const StreamDefinition* CurrentStreamDefinition(int channel) {
    return channel >= 0 && channel < kStreamChannelCount ? s_channelRequests[channel].current : nullptr;
}

}  // namespace Snd
