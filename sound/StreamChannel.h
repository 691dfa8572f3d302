// The six stream channels that play streamed sounds, and the queue of stream
// requests they serve. A channel reads the stream tables of a stream file's
// chunk, opens the file and streams the current segment through a fixed
// chain: file source, substream splitter (two or three substreams), one IMA
// ADPCM decoder per coded substream and one renderer per substream. A
// channel is also a sink of its first table's voice output group: the most
// important streamed voice bound to that table sounds on it while it is free
// (stopped and not claimed by music); a held channel is left to that voice.
//
//   Snd::CreateStreamChannels(); Snd::StepStreamChannels(dt); Snd::DestroyStreamChannels();
//   Snd::StreamChannel* c = Snd::FindIdleStreamChannel();
//   c->OpenFile(chunk, HashName("tst_music"), "data\\_lvl_pc\\sound\\tst.lvl", nullptr, nullptr);
//   Snd::StartStreamDefinition(definition, nullptr, false);   // plays on the channel that holds its stream
//
// Game thread: opening, appending and closing take the engine lock inside;
// the other calls are made under it. The update thread pulls the chain
// through the renderers.
#pragma once

#include <cstdint>

#include "sound/BusLink.h"
#include "sound/Source.h"
#include "sound/Source3D.h"
#include "sound/SourceI3DL2.h"
#include "sound/StreamBuffer.h"
#include "sound/StreamIMAADPCMDecoder.h"
#include "sound/StreamNode.h"
#include "sound/StreamSource.h"
#include "sound/StreamTable.h"
#include "sound/SubstreamSplitter.h"
#include "sound/VoiceSink.h"

class FileChunk;

namespace Snd {

class StreamRenderer;
class Voice;
struct DefinitionBase;
struct StreamDefinition;

constexpr int kStreamChannelCount = 6;
constexpr int kStreamRequestCount = 24;
constexpr int kStreamRequestsPerChannel = 4;

class StreamChannel : public Source2D3D, public Source3D, public SourceTransport, public VoiceSink {
public:
    using Progress = void (*)(void* argument);
    enum : uint8_t { kMusicClaim = 0x01 };
    static constexpr uint32_t kBufferBytes = 0x1B000;
    static constexpr uint32_t kBufferCount = 8;
    static constexpr uint32_t kSingleReadBytes = 0x8000;
    static constexpr uint32_t kSectorBytes = 2048;
    static constexpr float kRendererMs = 200.0f;
    // How often a wait for the file's open calls the progress callback.
    static constexpr int kProgressMs = 16;

    StreamChannel();
    ~StreamChannel();
    StreamChannel(const StreamChannel&) = delete;
    StreamChannel& operator=(const StreamChannel&) = delete;

    // Reads the stream tables of the chunk (a non-zero name hash refuses
    // others), opens `fileName` and builds the chain; false (tables
    // released) when none could be read or the file or chain failed.
    bool OpenFile(FileChunk& chunk, uint32_t nameHash, const char* fileName, Progress progress, void* argument);
    // Adds the tables of another chunk; the first ones open the file as OpenFile does.
    bool AppendTables(FileChunk& chunk, uint32_t nameHash, const char* fileName, Progress progress,
                      void* argument);
    void Close();
    // Restarts the chain in the same play state from the channel's position.
    void Flush(bool lockHeld, bool resetRenderers);
    void Step(float dt);

    // The definition's parameters and a segment (0: picked from its list);
    // false without tables or when the segment is not in them.
    bool ApplyDefinition(StreamDefinition& definition, uint32_t segmentId);
    // A new current segment; a playing channel starts it from its beginning.
    void SetSegment(const StreamSegment* segment);
    bool SetSegmentById(uint32_t id);
    void SetGainThroughBus(float gain) { bus_link_.SetGain(*this, gain); }
    // The bus link's start step, then play (from 0 when asked and no position is set).
    void RequestPlay(bool fromStart);
    // Moves the play position (frames of the segment); the next step seeks there.
    void SetPosition(uint32_t samples);

    // As a sink of its table's group: a voice's parameters and segment.
    SourceTransport& SinkTransport() override { return *this; }
    void TakeVoice(Voice& voice, bool sampleToo) override;
    // Built, not opening, stopped and not claimed by music.
    bool IsAvailable() const override;
    // A voice of its table's group holds the channel.
    bool IsHeld() const { return in_use_; }

    // Streamed voices. Bind: the open table of the definition's stream is
    // stored in the voice, the voice moves into that table's voice output
    // group and takes the definition's parameters (nothing without the table).
    static void BindDefinition(Voice& voice, StreamDefinition& definition);
    // The rules asked, a segment picked and looked up in the voice's table,
    // varied pitch and gain, random start, then play; false when refused or
    // the segment is not in the table.
    static bool RestartDefinition(Voice& voice, StreamDefinition& definition, bool resetPosition);

    bool IsIdle() const { return tables_.IsEmpty(); }
    bool IsOpening() const { return opening_; }
    const StreamTableSet& GetTables() const { return tables_; }
    const StreamSegment* GetSegment() const { return tables_.current_segment_; }
    BusLink& GetBusLink() { return bus_link_; }
    const StreamSource& GetSource() const { return source_; }
    const SubstreamSplitter& GetSplitter() const { return splitter_; }
    // Renderer i of the chain (none past the substream count).
    StreamRenderer* GetRenderer(int i) const;
    int SubstreamCount() const { return substreams_; }
    int Index() const;

    // Bit 0: music holds this channel (the game side only).
    uint8_t reserved_ = 0;
    uint8_t refresh_positional_ = 1;
    SourceI3DL2 space_values_[2];

private:
    bool OpenChain(const char* fileName, Progress progress, void* argument);
    bool BuildChain(AsyncFile& file);
    void TearDownChain();
    void PositionSource();
    void ApplyRequest();
    void HandValues();
    bool EnsureRenderers();
    void JoinGroup();
    void LeaveGroup();
    // The renderers' position (bytes of the region, or decoded frames) and frames of the segment.
    int32_t ToRendererUnits(int32_t frames) const;
    int32_t ToFrames(int32_t rendererPosition) const;

    BusLink bus_link_;
    StreamTableSet tables_;
    const StreamSegment* pending_segment_ = nullptr;
    StreamBuffer read_buffers_[kBufferCount];
    uint8_t* read_memory_ = nullptr;
    StreamSource source_;
    SubstreamSplitter splitter_;
    StreamBuffer split_slots_[SubstreamSplitter::kMaxSlots];
    uint16_t split_write_[SubstreamSplitter::kMaxSubstreams] = {};
    uint16_t split_read_[SubstreamSplitter::kMaxSubstreams] = {};
    StreamIMAADPCMDecoder decoders_[SubstreamSplitter::kMaxSubstreams];
    StreamBuffer decoder_buffers_[SubstreamSplitter::kMaxSubstreams][kBufferCount];
    uint8_t* decoder_memory_ = nullptr;
    StreamRenderer* renderers_[SubstreamSplitter::kMaxSubstreams] = {};
    int substreams_ = 0;
    int channels_ = 0;
    uint16_t format_ = 0;
    bool decoded_ = false;
    // The first frame of the source's region (a coded single substream starts at a block).
    uint32_t region_frame_ = 0;
    bool chain_ = false;
    bool opening_ = false;
    int last_state_ = kStop;
};

StreamChannel* FindIdleStreamChannel();
// Channel 0..5; none outside.
StreamChannel* GetStreamChannel(int index);
// A channel holding a table of that name: a stopped one first, else the last found.
StreamChannel* FindStreamChannelBySegment(uint32_t streamNameHash);

void CreateStreamChannels();
void DestroyStreamChannels();
// Each channel's bus link stops and its play state becomes stop requested;
// then each is stepped with dt 0.
void StopStreamChannels();
void StepStreamChannels(float dt);
void CreateStreamRequestLists();
void DestroyStreamRequestLists();
void ServeStreamRequests();
// Every channel's bus link back at the master bus.
void ResetStreamChannelBuses();
// Starts a streamed definition, or queues it on its channel's request list; the
// placement's position and velocity are copied (the caller's vectors may be locals).
void StartStreamDefinition(StreamDefinition* definition, const Source3D* placement, bool queue);
// The score a request is ordered by: priority, gain, distance gain when
// positional, the bus's effective gain; none of them at or below 0 plays.
// Delayed layer starts score plain definitions the same way.
float StreamRequestAudibility(const DefinitionBase& definition, const Vector3* position, const Vector3* velocity);
// Requests queued on a channel (tests and the debug display).
int QueuedStreamRequests(int channel);
const StreamDefinition* CurrentStreamDefinition(int channel);
void ResetStreamRequests();
void SetStreamsEnabled(bool enabled);
bool StreamsEnabled();
// One channel asked to stop (its stop request bit set); the channels that
// play uncounted on their bus links and asked to stop.
void RequestStreamChannelStop(int channel);
void StopPlayingStreamChannels();
// Every channel back on the master bus, closed when it holds stream tables,
// its reserved bit cleared.
void ReleaseStreamChannels();

}  // namespace Snd
