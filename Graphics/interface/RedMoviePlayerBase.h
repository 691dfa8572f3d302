// RedMoviePlayerBase: the decoder-independent half of movie playback. It opens
// a movie file of several segments (MovieSegmentTable), streams the current
// segment from disk into a byte ring through the sound library's file thread
// while the main thread goes on, hands those bytes to the decoder, switches
// to the next queued segment without a gap, and keeps a small pool of frames
// shared by the decoder and the display. RedMoviePlayer supplies the decoder
// and the frames.
//
//   player.Open("data\\_lvl_pc\\movies\\shell.mvs", table, 3, heap, ring, 262144, 131072, 0);
//   player.QueueSegment(HashName("intro"), false);  player.RequestPrime();
//   every frame: player.StreamStep();  ... ReadStream(out, n, true) ...
//   Frames: TopFreeFrame -> CommitFrame (decoded) -> PopReadyFrame (shown) -> ReturnFrame.
//
// Stream events to the callback: 1 the stream reached the current segment's
// end; 2 the decoder finished a segment; 3 the decoder was cut by an early
// switch. Main thread only; reads run on the file thread, whose completion
// is polled.
#pragma once

#include <atomic>
#include <cstdint>

#include "Graphics/interface/MovieRing.h"
#include "base/KtlList.h"
#include "sound/AsyncFile.h"
#include "sound/RingIndex.h"

struct MovieSegmentTable;

class RedMoviePlayerBase {
public:
    using EventCallback = void (*)(RedMoviePlayerBase* player, int event, void* user);

    enum PlayState : uint8_t { kStopped = 1, kPriming = 2, kPrimed = 3, kPlaying = 4 };
    enum Command : uint8_t { kNoCommand = 0, kStop = 1, kPrime = 3, kPlay = 4 };
    enum StreamFlag : uint32_t {
        kReadInFlight = 1u << 0,
        kLoop = 1u << 1,
        kWaiting = 1u << 2,
        kSwitchAtEnd = 1u << 3,
        kSwitchEarly = 1u << 4,
        kSeekPending = 1u << 5,
        kEndReported = 1u << 7,
    };
    enum Event : int { kEventSegmentEnd = 1, kEventDecoderEnded = 2, kEventDecoderCut = 3 };

    static constexpr uint32_t kRequestSlots = 10;
    static constexpr uint32_t kMaxFrames = 8;
    // The flush waits this long for the file thread before it cancels the read.
    static constexpr uint32_t kFlushWaitMs = 1500;

    struct Request {
        uint32_t segment = 0;   // index in the table
        uint8_t wait = 0;       // switch only at the end of the current segment
    };

    explicit RedMoviePlayerBase(uint32_t sectorSize);
    virtual ~RedMoviePlayerBase();
    RedMoviePlayerBase(const RedMoviePlayerBase&) = delete;
    RedMoviePlayerBase& operator=(const RedMoviePlayerBase&) = delete;

    // Bytes of frame table memory Open needs for `frames` frames.
    static uint32_t FrameTableBytes(uint32_t frames);

    bool Open(const char* path, void* frameTable, uint32_t frameCount, int heap, uint8_t* ring, uint32_t ringSize,
              uint32_t readUnit, uint8_t fileFlags);
    void Close();
    bool IsOpen() const { return segmentTable_ != nullptr; }
    const char* LastError() const { return error_; }

    bool QueueSegment(uint32_t segmentId, bool wait);
    void SetLoop(bool on);
    void SetEventCallback(EventCallback callback, void* user) {
        eventCallback_ = callback;
        eventUser_ = user;
    }
    void RequestStop();
    void RequestPrime() { command_ = kPrime; }
    void RequestPlay() { command_ = kPlay; }

    // Decoder side.
    uint32_t Available() const;
    uint32_t ReadStream(void* out, uint32_t length, bool consume);
    void StreamStep();
    void CommitSwitch();
    void Flush();

    // Frames.
    bool CreateFrames(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags);
    void ReleaseFrames(bool force, uint32_t flags);
    bool RecreateFrames();
    void* TopFreeFrame() const;
    bool CommitFrame();
    void* PopReadyFrame();
    void ReturnFrame(void* frame);
    bool IsFrameHeld(const void* frame) const;

    uint8_t GetPlayState() const { return playState_; }
    uint32_t GetStreamFlags() const { return streamFlags_; }
    const MovieSegmentTable* GetSegmentTable() const { return segmentTable_; }
    int GetCurrentSegment() const { return currentSegment_; }
    uint32_t GetFrameCount() const { return frameCount_; }
    uint32_t GetFreeCount() const { return freeCount_; }
    uint32_t GetReadyCount() const { return readyCount_; }
    uint32_t GetHeldCount() const { return heldCount_; }
    uint32_t GetQueuedRequests() const { return requests_.Count(kRequestSlots); }
    uint32_t GetReadUnit() const { return readUnit_; }
    uint32_t GetSerial() const { return serial_; }
    bool IsSwitchPrepared() const { return (streamFlags_ & (kSwitchAtEnd | kSwitchEarly)) != 0; }
    // Bytes of the current segment not yet read from the file.
    uint32_t SegmentBytesLeft() const;
    static uint32_t PlayerCount();
    // Unlinks the players and segment tables that lie in [begin, end) (the level's heaps going).
    static void DropIn(const void* begin, const void* end);

protected:
    virtual void* CreateFrame(uint32_t name, uint32_t width, uint32_t height, uint32_t depth, uint32_t index,
                              uint32_t flags) = 0;
    virtual void ReleaseFrame(void* frame, uint32_t index, uint32_t flags) = 0;
    void SendEvent(int event);

    uint8_t playState_ = kStopped;
    uint8_t command_ = kStop;
    int heap_ = 0;

private:
    static void OnReadDone(Snd::AsyncFile* file, void* context, bool success);
    bool PrepareSwitch();
    const Request* OldestRequest() const;
    bool ReadCompleted() const { return readDone_.load(std::memory_order_acquire); }
    void AcknowledgeRead();
    int FrameIndex(const void* frame) const;
    void ClearFrameTable();

    KtlList<RedMoviePlayerBase>::Node playerLink_{this};
    void** frames_ = nullptr;       // frame table: objects, free stack, ready ring, held marks
    uint32_t* freeStack_ = nullptr;
    uint32_t* readyRing_ = nullptr;
    uint32_t* heldMarks_ = nullptr;
    uint32_t frameCount_ = 0;
    EventCallback eventCallback_ = nullptr;
    void* eventUser_ = nullptr;
    uint32_t freeCount_ = 0;
    uint32_t readyHead_ = 0;
    uint32_t readyCount_ = 0;
    MovieSegmentTable* segmentTable_ = nullptr;
    int currentSegment_ = -1;
    Snd::RingIndex requests_;
    Request requestSlots_[kRequestSlots];
    MovieRing ringA_;
    MovieRing ringB_;
    uint32_t skipPending_ = 0;
    MovieRing* activeRing_ = &ringA_;
    Snd::AsyncFile asyncFile_;
    std::atomic<bool> readDone_{false};
    std::atomic<bool> readOk_{false};
    uint32_t filePosition_ = 0;
    uint32_t readUnit_ = 0;
    uint32_t bytesInFlight_ = 0;
    uint32_t sectorSize_ = 2048;
    uint32_t heldCount_ = 0;
    uint32_t staleFrames_ = 0;      // kept at a release while the display held them
    uint32_t streamFlags_ = 0;
    uint32_t frameWidth_ = 0, frameHeight_ = 0, frameDepth_ = 0, frameFlags_ = 0;
    uint32_t serial_ = 0;
    char error_[128] = {};
};
