/*
 * Plays streamed files on a fixed pool of channels. Opening reads the stream tables, waits for the
 * file and links a chain: the file source, a splitter when there are several substreams, a decoder
 * per substream for IMA data, and a renderer per substream. Callers only post requests, positions
 * and segments; Step, run for each channel, hands values to the renderers, seeks, passes requests
 * to the nodes, then reads state and position back from the first renderer. The chain changes
 * under the update thread's lock, and opening_ keeps Step off a channel whose open is in progress.
 */
#include "sound/StreamChannel.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "sound/Bus.h"
#include "sound/Engine.h"
#include "sound/SoundDataLocal.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/StreamRenderer.h"
#include "sound/ThreadUpdate.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

StreamChannel* s_channels = nullptr;
// While false, Step returns at once, so posted requests stay pending instead of being dropped.
bool s_streamsEnabled = true;

// Speaker masks of substreams 0..2 when there is more than one.
constexpr DWORD kSubstreamMasks[SubstreamSplitter::kMaxSubstreams] = {0x3, 0x30, 0xC};

// Lives on the opener's stack, so OpenChain must not return before finished is set.
struct OpenWait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
};

void OnOpened(AsyncFile*, void* context, bool ok) {
    OpenWait& w = *static_cast<OpenWait*>(context);
    std::lock_guard<std::mutex> hold(w.mutex);
    w.finished = true;
    w.ok = ok;
    // Notified with the mutex held, so the waiter cannot wake, return and destroy the condition
    // variable during this call.
    w.done.notify_all();
}

// The codes that get a decoder; BuildChain refuses any other code except 16-bit PCM.
bool IsCoded(uint32_t format) { return format == StreamFormat::kImaAdpcm || format == StreamFormat::kImaAdpcmStream; }

}  // namespace

StreamChannel::StreamChannel() { properties_ = &properties_3d_; }

StreamChannel::~StreamChannel() {
    // The chain goes first, while its renderers and buffer memory still exist.
    TearDownChain();
    for (StreamRenderer*& r : renderers_) {
        delete r;
        r = nullptr;
    }
    std::free(read_memory_);
    std::free(decoder_memory_);
}

// The position in the pool array, valid only for channels that live in it.
int StreamChannel::Index() const { return s_channels ? static_cast<int>(this - s_channels) : -1; }

StreamRenderer* StreamChannel::GetRenderer(int i) const {
    return i >= 0 && i < substreams_ ? renderers_[i] : nullptr;
}

// Creates only what is missing, so it can run on every open; after a failed allocation, whatever
// succeeded is kept for the next try.
bool StreamChannel::EnsureRenderers() {
    if (read_memory_ == nullptr) read_memory_ = static_cast<uint8_t*>(std::malloc(kBufferBytes * kBufferCount));
    if (decoder_memory_ == nullptr)
        decoder_memory_ =
            static_cast<uint8_t*>(std::malloc(size_t(kBufferBytes) * kBufferCount * SubstreamSplitter::kMaxSubstreams));
    if (read_memory_ == nullptr || decoder_memory_ == nullptr) return false;
    for (uint32_t i = 0; i < kBufferCount; ++i) read_buffers_[i].data = read_memory_ + i * kBufferBytes;
    for (uint32_t s = 0; s < SubstreamSplitter::kMaxSubstreams; ++s)
        for (uint32_t i = 0; i < kBufferCount; ++i)
            decoder_buffers_[s][i].data = decoder_memory_ + (s * kBufferCount + i) * size_t(kBufferBytes);
    // Renderers register with the update thread: made outside the engine lock.
    for (StreamRenderer*& r : renderers_)
        if (r == nullptr) r = new StreamRenderer;
    return true;
}

bool StreamChannel::OpenChain(const char* fileName, Progress progress, void* argument) {
    // The renderers and their buffers outlive the level that opened the stream: never in its heaps.
    struct ApplicationHeap {
        int previous = MemHeapSelect(kHeapApplication);
        ~ApplicationHeap() { MemHeapSelect(previous); }
    } heap;
    if (fileName == nullptr || !EnsureRenderers()) return false;
    OpenWait wait;
    AsyncFile file(&OnOpened, &wait);
    file.OpenAsync(fileName, FilePlatform::kRead, 0x20000, kSectorBytes, 4);
    // The open completes on the file thread or at once; wait for it without spinning.
    {
        std::unique_lock<std::mutex> hold(wait.mutex);
        // Testing the flag around the wait covers an open that finished before the wait began, as
        // well as false wakeups.
        while (!wait.finished) {
            wait.done.wait_for(hold, std::chrono::milliseconds(kProgressMs));
            if (!wait.finished && progress) {
                // Unlocked during the callback, so the file thread can report completion while
                // progress runs.
                hold.unlock();
                progress(argument);
                hold.lock();
            }
        }
    }
    if (!wait.ok) {
        SoundDataLine("Snd::StreamChannel : stream file \"%s\" could not be opened\n", fileName);
        return false;
    }
    ThreadUpdate& thread = GetThreadUpdate();
    // Taken only after the file has opened, so a slow disk does not hold up the update thread.
    thread.Lock(false);
    const bool built = BuildChain(file);
    thread.Unlock();
    return built;
}

bool StreamChannel::OpenFile(FileChunk& chunk, uint32_t nameHash, const char* fileName, Progress progress,
                             void* argument) {
    if (!tables_.IsEmpty()) Close();
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    // Set before the lock is let go: the tables are already filled during the file wait, but Step
    // and IsAvailable must still pass the channel by.
    opening_ = true;
    const bool read = ReadStreamTables(tables_, chunk, nameHash, fileName, 0);
    thread.Unlock();
    bool built = read && OpenChain(fileName, progress, argument);
    thread.Lock(false);
    if (!built) {
        // A failed open leaves the channel empty, so the next OpenFile has nothing to close.
        tables_.ReleaseTables();
        chain_ = false;
    } else {
        JoinGroup();
    }
    opening_ = false;
    thread.Unlock();
    return built;
}

bool StreamChannel::AppendTables(FileChunk& chunk, uint32_t nameHash, const char* fileName, Progress progress,
                                 void* argument) {
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    // Only the first table opens a file and builds a chain; later tables share that chain, and a
    // failure to add one releases nothing here.
    const bool first = tables_.IsEmpty();
    opening_ = true;
    bool ok = ReadStreamTables(tables_, chunk, nameHash, fileName, 0);
    thread.Unlock();
    if (ok && first) ok = OpenChain(fileName, progress, argument);
    thread.Lock(false);
    if (!ok && first) {
        tables_.ReleaseTables();
        chain_ = false;
    } else if (ok) {
        JoinGroup();
    }
    opening_ = false;
    thread.Unlock();
    return ok;
}

// The sink of its first table's group; the silent output gives none (a voice
// on a channel that never advances would never end).
void StreamChannel::JoinGroup() {
    StreamTable* first = tables_.Get(0);
    if (group_ != nullptr || first == nullptr || GetOutputType() == 4) return;
    first->group_.AddSink(this);
}

void StreamChannel::LeaveGroup() {
    if (group_) group_->RemoveSink(this);
    in_use_ = false;
}

bool StreamChannel::IsAvailable() const {
    // Besides being stopped, the channel needs a built chain, no open in progress and no music
    // claim.
    return chain_ && !opening_ && !(reserved_ & kMusicClaim) && GetPlayState(*this) == kStop;
}

void StreamChannel::TakeVoice(Voice& v, bool sampleToo) {
    // Values are set only where they differ, so an unchanged voice does not make HandValues send
    // everything to the renderers again.
    if (pitch_ != v.pitch_) SetPitch(v.pitch_);
    if (gain_ != v.gain_) SetGain(v.gain_);
    if (reverb_send_ != v.reverb_send_) {
        reverb_send_ = v.reverb_send_;
        source_flags_ |= kReverbChanged;
    }
    // Only the looping bit comes from the voice; the channel's other source flags stay.
    source_flags_ = static_cast<uint8_t>((source_flags_ & ~kLooping) | (v.source_flags_ & kLooping));
    if (pan_ != v.pan_) SetPanValue(v.pan_);
    if (IsPositional() != v.IsPositional()) SetPositional(v.IsPositional());
    properties_3d_ = v.properties_3d_;
    Source3D::CopyFrom(v);
    // Points at the channel's own copy, so its 3D values do not depend on the voice staying alive.
    properties_ = &properties_3d_;
    if (sampleToo && v.stream_segment_ != nullptr) {
        // The voice's segment from the voice's position; its own bus link counts it, not the channel's.
        tables_.current_segment_ = v.stream_segment_;
        // A segment still waiting would otherwise replace the voice's one at the next Step.
        pending_segment_ = nullptr;
        SetPosition(v.GetPosition());
        v.sample_flags_ = static_cast<uint8_t>(v.sample_flags_ & ~Voice::kSampleChanged);
    }
}

// Renderers count bytes for PCM and frames for decoded data. Stereo PCM frame 1000 becomes 4000
// bytes; with one decoded substream whose region starts at frame 960, it becomes 40.
int32_t StreamChannel::ToRendererUnits(int32_t frames) const {
    if (frames <= 0) return 0;
    if (decoded_ && substreams_ == 1)
        return frames > static_cast<int32_t>(region_frame_) ? frames - static_cast<int32_t>(region_frame_) : 0;
    if (decoded_) return frames;
    const int64_t bytes = int64_t(frames) * channels_ * 2;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

// The inverse of ToRendererUnits: 4000 bytes of stereo PCM give frame 1000, and decoded frame 40
// in a region starting at 960 also gives 1000.
int32_t StreamChannel::ToFrames(int32_t at) const {
    if (at <= 0) return decoded_ && substreams_ == 1 ? static_cast<int32_t>(region_frame_) : 0;
    if (decoded_) {
        const int64_t frames = int64_t(at) + (substreams_ == 1 ? region_frame_ : 0);
        return frames > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(frames);
    }
    return channels_ > 0 ? at / (channels_ * 2) : 0;
}

// Checks the table before touching any node, then links the chain from the file end to the
// renderers. The caller holds the thread lock.
bool StreamChannel::BuildChain(AsyncFile& file) {
    const StreamTable* t = tables_.Get(0);
    if (t == nullptr) return false;
    const uint32_t n = t->substream_count_;
    const uint32_t c = t->channels_;
    const uint32_t s = t->interleave_;
    const uint32_t format = t->format_code_;
    const uint32_t rate = tables_.current_segment_ ? tables_.current_segment_->rate : 0;
    const char* refusal = nullptr;
    if (n < 1 || n > SubstreamSplitter::kMaxSubstreams) refusal = "substream count";
    else if (c < 1 || c > static_cast<uint32_t>(StreamIMAADPCMDecoder::kMaxChannels)) refusal = "channel count";
    else if (format != StreamFormat::kPcm16 && !IsCoded(format)) refusal = "format";
    else if (n > 1 && (s == 0 || s > kBufferBytes / n || (n * s) % kSectorBytes != 0)) refusal = "interleave";
    else if (rate == 0 || rate > 192000) refusal = "sample rate";
    if (refusal) {
        SoundDataLine("Snd::StreamChannel : stream 0x%08x: its %s does not fit the channel: not opened\n",
                   t->name_hash_, refusal);
        return false;
    }
    // With several substreams one read covers one interleaved piece of each, so the splitter gets
    // whole rounds.
    const uint32_t readBytes = n < 2 ? kSingleReadBytes : n * s;
    if (!source_.Attach(file, readBytes, kBufferCount, read_buffers_, kSectorBytes)) return false;
    substreams_ = static_cast<int>(n);
    channels_ = static_cast<int>(c);
    format_ = static_cast<uint16_t>(format);
    decoded_ = IsCoded(format);
    if (n > 1) {
        splitter_.SetLayout(n, s, split_slots_, split_write_, split_read_, SubstreamSplitter::kMaxSlots);
        splitter_.source_ = &source_;
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Each renderer pulls from its decoder if there is one, and that pulls from the splitter
        // output or straight from the source.
        StreamNodeSource* feed = &source_;
        int output = 0;
        if (n > 1) {
            feed = &splitter_;
            output = static_cast<int>(i);
        }
        StreamRenderer& r = *renderers_[i];
        if (decoded_) {
            decoders_[i].Setup(kBufferBytes, decoder_buffers_[i], kBufferCount, static_cast<int>(c));
            decoders_[i].source_ = feed;
            decoders_[i].output_ = output;
            r.source_ = &decoders_[i];
            r.output_ = 0;
        } else {
            r.source_ = feed;
            r.output_ = output;
        }
        // Mono or single-substream sound gets no speaker mask; otherwise each substream goes to
        // its own pair of speakers.
        const DWORD mask = (c == 1 || n == 1) ? 0 : kSubstreamMasks[i];
        // The renderer format is PCM 16 even for coded streams, as the decoders sit in front of
        // it.
        r.Open(StreamFormat::kPcm16, static_cast<int>(c), rate, IsPositional(), mask, kRendererMs);
    }
    // Must be set first: PositionSource returns early without a chain.
    chain_ = true;
    PositionSource();
    return true;
}

void StreamChannel::TearDownChain() {
    if (!chain_) return;
    // Renderers stop before what feeds them is reset and closed; substreams_ is cleared last
    // because this loop needs it.
    for (int i = 0; i < substreams_; ++i) {
        renderers_[i]->PostStop();
        renderers_[i]->Reset();
        renderers_[i]->source_ = nullptr;
        decoders_[i].Reset();
        decoders_[i].source_ = nullptr;
    }
    splitter_.Flush();
    source_.Close();
    chain_ = false;
    substreams_ = 0;
}

// The source at the current segment: whole frames of the channel's position
// for one PCM substream, else the segment's start.
void StreamChannel::PositionSource() {
    const StreamSegment* g = tables_.current_segment_;
    if (!chain_ || g == nullptr) return;
    const uint32_t frames = position_ > 0 ? static_cast<uint32_t>(position_) : 0;
    uint32_t start = g->offset, size = g->size, at = 0;
    region_frame_ = 0;
    if (substreams_ == 1 && !decoded_) {
        // Computed in 64 bits so a large frame number cannot wrap; a position past the end is held
        // at the segment's size.
        const uint64_t bytes = uint64_t(frames) * uint32_t(channels_) * 2u;
        at = bytes < g->size ? static_cast<uint32_t>(bytes) : g->size;
    } else if (substreams_ == 1) {
        // Coded blocks decode alone: the region starts at the block that holds the frame.
        const uint64_t block = StreamIMAADPCMDecoder::kBlockBytes * uint32_t(channels_);
        // With 36-byte blocks of 64 frames, mono frame 1000 is in block 15, so the region starts
        // 540 bytes in and region_frame_ becomes 960.
        uint64_t bytes = uint64_t(frames / StreamIMAADPCMDecoder::kBlockFrames) * block;
        // Past the end, the start falls back to the last whole block boundary within the segment.
        if (bytes > g->size) bytes = g->size / block * block;
        start += static_cast<uint32_t>(bytes);
        size -= static_cast<uint32_t>(bytes);
        region_frame_ = static_cast<uint32_t>(bytes / block * StreamIMAADPCMDecoder::kBlockFrames);
    }
    source_.SetRegion(start, size, 0);
    // The source seeks when it takes its next request (a play keeps a set position).
    source_.position_ = static_cast<int32_t>(at);
    // Set directly because the source is not told to play here; ApplyRequest posts that later.
    source_.transport_ |= kPositionSet;
}

// Empties every node of the chain and posts the channel's former play or pause again, so that the
// next ApplyRequest resumes it from the new place.
void StreamChannel::Flush(bool lockHeld, bool resetRenderers) {
    ThreadUpdate& thread = GetThreadUpdate();
    if (!lockHeld) thread.Lock(false);
    // Read before the nodes are stopped, as it decides which request is posted at the end.
    const int state = GetPlayState(*this);
    if (chain_) {
        for (int i = 0; i < substreams_; ++i) {
            renderers_[i]->PostStop();
            if (resetRenderers) renderers_[i]->Reset();
            renderers_[i]->SetState(kStop);
            // The stop just posted is taken back once its state is set by hand; left pending, it
            // could end the next play.
            renderers_[i]->transport_ &= static_cast<uint16_t>(~kRequests);
            if (decoded_) decoders_[i].Reset();
            decoders_[i].SetState(kStop);
        }
        if (substreams_ > 1) {
            splitter_.Flush();
            splitter_.SetState(kStop);
        }
        source_.PostStop();
        source_.Drain();
        source_.SetState(kStop);
        source_.transport_ &= static_cast<uint16_t>(~kRequests);
    }
    if (state == kPlay) {
        SetRequest(kPlay);
        // Without a chosen position the resumed play starts at 0; a pending seek keeps its place.
        if (!(transport_ & kPositionSet)) position_ = 0;
    } else if (state == kPause || state == kPausingState) {
        SetRequest(kPause);
    }
    if (!lockHeld) thread.Unlock();
}

// Runs the stop through the chain before taking it apart, all under one hold of the thread lock.
void StreamChannel::Close() {
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    // Told first, while the play state still shows what is being stopped.
    if (GetPlayState(*this) != kStop) bus_link_.OnStop(GetPlayState(*this));
    PostStop();
    Step(0.0f);
    Flush(true, true);
    // Overwrites any request Flush has posted again, for example when Step returned early because
    // streams are disabled.
    transport_ = kStopped;
    LeaveGroup();
    // The chain goes before the tables, whose segment it was positioned by.
    TearDownChain();
    tables_.ReleaseTables();
    pending_segment_ = nullptr;
    last_state_ = kStop;
    thread.Unlock();
}

// A playing channel is restarted on the new segment; a stopped or paused one only remembers it.
// Null changes nothing.
void StreamChannel::SetSegment(const StreamSegment* segment) {
    if (segment == nullptr) return;
    tables_.current_segment_ = segment;
    pending_segment_ = nullptr;
    if (GetPlayState(*this) == kPlay) {
        bus_link_.OnStart(kPlay);
        RequestPlay(true);
    }
}

bool StreamChannel::SetSegmentById(uint32_t id) {
    const StreamSegment* s = tables_.FindSegment(id);
    if (s == nullptr) return false;
    SetSegment(s);
    return true;
}

void StreamChannel::RequestPlay(bool fromStart) {
    bus_link_.OnStart(GetPlayState(*this));
    SetRequest(kPlay);
    // A seek already posted wins: after SetPosition(48000), a play from the start still begins at
    // frame 48000. Otherwise frame 0 is posted as a seek, which makes Step move the source.
    if (fromStart && !(transport_ & kPositionSet)) {
        position_ = 0;
        transport_ |= kPositionSet;
    }
}

void StreamChannel::SetPosition(uint32_t samples) {
    // Held at the largest signed value, because position_ is signed and negative values count as
    // the start.
    position_ = static_cast<int32_t>(samples > 0x7FFFFFFFu ? 0x7FFFFFFFu : samples);
    // Only marks the seek; the next Step moves the source and empties the chain.
    transport_ |= kPositionSet;
}

void StreamChannel::HandValues() {
    const bool changed = HasChanged();
    const bool positional = IsPositional();
    for (int i = 0; i < substreams_; ++i) {
        StreamRenderer& r = *renderers_[i];
        if (changed) {
            r.SetGain(gain_);
            r.reverb_send_ = reverb_send_;
            r.SetPanValue(pan_);
            r.SetPitch(pitch_);
            r.SetPositional(positional);
        }
        // Placement is copied on every step for positional sound, not only when a value has
        // changed.
        if (positional) r.CopyPlacement(*this);
    }
    ClearChanged();
}

void StreamChannel::ApplyRequest() {
    const int request = GetRequest();
    if (request == kNone) return;
    // Cleared before it is carried out, so each posted request is handled once.
    transport_ &= static_cast<uint16_t>(~kRequests);
    if (request == kPlay) {
        // Posted from the source down to the renderers, so the feeding nodes have their play
        // request before a renderer pulls from them.
        source_.PostPlay();
        if (substreams_ > 1) splitter_.PostPlay();
        for (int i = 0; i < substreams_; ++i) {
            if (decoded_) decoders_[i].PostPlay();
            // Each renderer starts counting at the channel's position, so the value Step reads
            // back continues from there.
            renderers_[i]->position_ = ToRendererUnits(position_);
            renderers_[i]->PostPlay();
        }
        SetState(kPlay);
    } else if (request == kPause) {
        source_.PostPause();
        if (substreams_ > 1) splitter_.PostPause();
        for (int i = 0; i < substreams_; ++i) {
            if (decoded_) decoders_[i].PostPause();
            renderers_[i]->PostPause();
        }
        SetState(kPause);
    } else if (request == kStop) {
        Flush(true, true);
        // The channel still counted as playing when Flush ran, so Flush may have posted a play
        // again; that must not survive a stop.
        transport_ &= static_cast<uint16_t>(~kRequests);
        for (int i = 0; i < substreams_; ++i) renderers_[i]->PostStop();
        SetState(kStop);
    }
}

// A segment id of 0 lets the definition's current list pick one. False means no bus, parameter or
// segment of the channel was changed.
bool StreamChannel::ApplyDefinition(StreamDefinition& d, uint32_t segmentId) {
    if (tables_.IsEmpty()) return false;
    if (segmentId == 0) {
        const WeightedItem* item = d.currentList ? d.currentList->Pick() : nullptr;
        if (item == nullptr) return false;
        segmentId = item->id;
    }
    const StreamSegment* segment = tables_.FindSegment(segmentId);
    if (segment == nullptr) return false;
    bus_link_.SetBus(d.bus);
    d.CopyPlayParameters(*this);
    SetSegment(segment);
    if (d.rules.randomStart && segment->length > 0)
        SetPosition(static_cast<uint32_t>(SoundRandomFloat() * static_cast<float>(segment->length)));
    return true;
}

// Ties a voice to the definition's table, group, bus and play values without starting it. An
// unknown stream leaves the voice as it was.
void StreamChannel::BindDefinition(Voice& voice, StreamDefinition& d) {
    StreamTable* table = FindStreamTable(d.streamHash);
    if (table == nullptr) return;
    // An entry of another table is not kept.
    if (voice.stream_table_ != table) voice.stream_segment_ = nullptr;
    voice.stream_table_ = table;
    if (voice.group_ != &table->group_) {
        // The voice leaves its old group before it is added to the table's group as idle.
        if (voice.group_) voice.group_->RemoveVoice(&voice);
        table->group_.AddIdleVoice(&voice);
    }
    voice.GetBusLink().SetBus(d.bus);
    d.CopyPlayParameters(voice);
    voice.priority_.priority = d.priority;
    voice.priority_.weight = d.priorityWeight;
    // The priority fields were written directly, so their change flags are set by hand.
    voice.priority_.flags |= SourcePriority::kPriorityChanged | SourcePriority::kWeightChanged;
}

// Picks a new segment from the current list and plays it with freshly varied pitch and gain. The
// voice is not altered until the segment has been found.
bool StreamChannel::RestartDefinition(Voice& voice, StreamDefinition& d, bool resetPosition) {
    if (voice.stream_table_ == nullptr || !d.rules.CanPlay(false)) return false;
    const WeightedItem* item = d.currentList ? d.currentList->Pick() : nullptr;
    if (item == nullptr) return false;
    const StreamSegment* segment = voice.stream_table_->FindSegment(item->id);
    if (segment == nullptr) return false;
    voice.SetPitch(d.rules.VaryPitch(d.pitch));
    voice.GetBusLink().SetGain(voice, d.rules.VaryGain(d.gain));
    voice.stream_segment_ = segment;
    // Marks the new segment as not yet taken up; TakeVoice clears the flag when a channel copies
    // it.
    voice.sample_flags_ |= Voice::kSampleChanged;
    if (d.rules.randomStart) voice.StartAtRandom();
    voice.GetBusLink().OnStart(GetPlayState(voice));
    voice.Play(resetPosition);
    return true;
}

// One update of the channel. The order matters: values first, then a seek, then the request, so
// that a play starts with the right gain and place in the same step.
void StreamChannel::Step(float) {
    if (tables_.IsEmpty() || opening_ || !s_streamsEnabled || !chain_) return;
    source_.SetLooping((source_flags_ & kLooping) != 0);
    // A held channel sounds its voice, whose own bus link gave its gain.
    if (!in_use_) bus_link_.Refresh(*this, GetPlayState(*this));
    if (IsPositional() && refresh_positional_) {
        placement_flags_ |= kRecomputeListener;
        UpdateListener();
        if (listener_ && source_position_)
            space_values_[0].TrackSpace(listener_, *source_position_, properties_3d_.probeDistance, true);
    }
    // SetSegment also clears the pending pointer, so a waiting segment is applied once.
    if (pending_segment_) SetSegment(pending_segment_);
    HandValues();
    if (transport_ & kPositionSet) {
        PositionSource();
        // The renderers' queued buffers are of the old place: a seek is heard at once.
        Flush(true, true);
        // Cleared only after Flush, which reads the flag to decide whether position_ is kept or
        // set to 0.
        transport_ &= static_cast<uint16_t>(~kPositionSet);
    }
    ApplyRequest();
    // The first renderer's state and position stand for the whole channel.
    StreamRenderer& first = *renderers_[0];
    for (int i = 0; i < substreams_; ++i) renderers_[i]->Update();
    if (first.GetRenderer()) {
        const int state = first.GetState();
        // This is how a stream that has run out turns the channel to stopped without a request.
        if (state != kNone) SetState(state);
        position_ = ToFrames(first.position_);
    }
    const int now = GetState();
    // Catches the step on which playing ended and tells the bus; a held channel is left out
    // because its voice has its own bus link.
    if (last_state_ == kPlay && now == kStop && !in_use_) bus_link_.OnStop(kPlay);
    last_state_ = now;
}

StreamChannel* FindIdleStreamChannel() {
    if (s_channels == nullptr) return nullptr;
    for (int i = 0; i < kStreamChannelCount; ++i)
        if (s_channels[i].IsIdle() && !s_channels[i].IsOpening()) return &s_channels[i];
    return nullptr;
}

StreamChannel* GetStreamChannel(int index) {
    return s_channels && index >= 0 && index < kStreamChannelCount ? &s_channels[index] : nullptr;
}

// Finds a channel by the name of any table it has loaded. A stopped one is returned at once;
// failing that, the last match that is still busy.
StreamChannel* FindStreamChannelBySegment(uint32_t streamNameHash) {
    StreamChannel* found = nullptr;
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) {
        StreamChannel& c = s_channels[i];
        const StreamTableSet& t = c.GetTables();
        if (c.IsHeld()) continue;   // a streamed voice sounds on it
        for (int k = 0; k < t.Count(); ++k)
            if (t.Get(k)->name_hash_ == streamNameHash) {
                if (GetPlayState(c) == SourceTransport::kStop) return &c;
                found = &c;
                break;
            }
    }
    return found;
}

// The pool is allocated once; calling this again only takes the channels off their buses.
void CreateStreamChannels() {
    if (s_channels == nullptr) s_channels = new StreamChannel[kStreamChannelCount];
    for (int i = 0; i < kStreamChannelCount; ++i) s_channels[i].GetBusLink().SetBus(nullptr);
}

void DestroyStreamChannels() {
    if (s_channels == nullptr) return;
    for (int i = 0; i < kStreamChannelCount; ++i)
        if (!s_channels[i].IsIdle()) s_channels[i].Close();
    delete[] s_channels;
    s_channels = nullptr;
}

void StopStreamChannels() {
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) {
        StreamChannel& c = s_channels[i];
        c.GetBusLink().OnStop(GetPlayState(c));
        c.PostStop();
    }
}

void StepStreamChannels(float dt) {
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) s_channels[i].Step(dt);
}

void ResetStreamChannelBuses() {
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) s_channels[i].GetBusLink().SetBus(nullptr);
}

void SetStreamsEnabled(bool enabled) { s_streamsEnabled = enabled; }
bool StreamsEnabled() { return s_streamsEnabled; }

void RequestStreamChannelStop(int channel) {
    // The bus is not told here; Step does that when it sees the play end.
    if (StreamChannel* c = GetStreamChannel(channel)) c->PostStop();
}

void StopPlayingStreamChannels() {
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) {
        StreamChannel& c = s_channels[i];
        // Skipped so that a bus is not told of a stop for a channel that was not playing.
        if (GetPlayState(c) == SourceTransport::kStop) continue;
        c.GetBusLink().OnStop(GetPlayState(c));
        c.PostStop();
    }
}

// Closes the streams but keeps the pool, so the channels can be opened again.
void ReleaseStreamChannels() {
    for (int i = 0; s_channels && i < kStreamChannelCount; ++i) {
        StreamChannel& c = s_channels[i];
        c.GetBusLink().SetBus(nullptr);
        if (!c.IsIdle()) c.Close();
        // Without the claim, IsAvailable can accept the channel again.
        c.reserved_ &= static_cast<uint8_t>(~StreamChannel::kMusicClaim);
    }
    // The level's definitions go with it: no request or channel keeps one.
    ResetStreamRequests();
}

}  // namespace Snd
