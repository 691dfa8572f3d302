/*
 * Decodes the segment in the ring into frame textures and sound. UpdateStep drives it: it carries
 * out the pending command, closes a finished segment and sends its event, decodes a frame that is
 * due, steps the stream and opens a decoder when the stream is ready. The decoder pulls bytes
 * through ReadFromRing, which reports the end of the data in decoderFlags_; UpdateStep acts on
 * that only after the ready frames were taken, so the caller must keep popping them.
 */
#include "Graphics/interface/RedMoviePlayer.h"

#include <chrono>
#include <cmath>
#include <new>
#include <thread>

#include "Graphics/PC/RedTexture.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/movie/MovieDecoder.h"
#include "sound/Engine.h"

namespace {

constexpr uint32_t kSectorSize = 2048;
// Set while a decoder opens: its reads step the stream, which must not open another.
bool s_openUnderWay = false;

}  // namespace

RedMoviePlayer::RedMoviePlayer() : RedMoviePlayerBase(kSectorSize) {}

// Closed here because ReleaseFrame is an override, which virtual calls from a base destructor
// would no longer reach.
RedMoviePlayer::~RedMoviePlayer() { Close(); }

bool RedMoviePlayer::Open(const char* path, uint32_t frameCount, int heap, uint32_t ringSize, uint32_t readUnit,
                          uint32_t spriteCount) {
    Close();
    if (frameCount == 0 || frameCount > kMaxFrames || ringSize == 0 || ringSize > (64u << 20)) return false;
    const uint32_t tableBytes = FrameTableBytes(frameCount);
    const int previous = MemHeapSelect(heap);
    block_ = new (std::nothrow) uint8_t[size_t(ringSize) + tableBytes + 16];
    MemHeapSelect(previous);
    if (block_ == nullptr || !MakeSprites(spriteCount)) {
        delete[] block_;
        block_ = nullptr;
        DeleteSprites();
        return false;
    }
    uint8_t* table = block_ + ringSize;
    // The 16 spare bytes allow this alignment: an address with remainder 5 moves up 11, an aligned
    // one moves 0.
    table += (16 - reinterpret_cast<uintptr_t>(table) % 16) % 16;
    if (!RedMoviePlayerBase::Open(path, table, frameCount, heap, block_, ringSize, readUnit, 0)) {
        DeleteSprites();
        delete[] block_;
        block_ = nullptr;
        return false;
    }
    decoderFlags_ = 0;
    return true;
}

void RedMoviePlayer::Close() {
    // The decoder goes first since it reads from the ring, and block_ last since it holds both the
    // ring and the frame table.
    CloseDecoder();
    ReleaseFrames(true, 0);
    DeleteSprites();
    RedMoviePlayerBase::Close();
    delete[] block_;
    block_ = nullptr;
    decoderFlags_ = 0;
}

void RedMoviePlayer::CloseDecoder() {
    sound_.Stop();
    delete decoder_;
    decoder_ = nullptr;
    clock_ = 0.0;
}

void RedMoviePlayer::StopDecoding() {
    Flush();
    CloseDecoder();
    ReleaseFrames(false, 0);
    decoderFlags_ = 0;
}

void RedMoviePlayer::SetVolume(float v) {
    // Kept so that a track started later by OpenDecoder gets it too.
    volume_ = v;
    sound_.SetVolume(v);
}

uint32_t RedMoviePlayer::GetDecodedFrames() const { return decoder_ != nullptr ? decoder_->FramesDecoded() : 0; }

float RedMoviePlayer::GetTime() const {
    if (decoder_ == nullptr || frameRate_ == 0) return 0.0f;
    // At rate 30000 and divisor 1001, 60 decoded frames give 60 * 1001 / 30000 = 2.002 seconds.
    return static_cast<float>(double(decoder_->FramesDecoded()) * frameRateDivisor_ / frameRate_);
}

void RedMoviePlayer::ShowFrame(void* frame, float x, float y, float w, float h, uint32_t alpha) {
    RedMoviePlayerRenderer::ShowFrame(static_cast<const RedTexture*>(frame), x, y, w, h, alpha);
}

void* RedMoviePlayer::CreateFrame(uint32_t name, uint32_t width, uint32_t height, uint32_t, uint32_t, uint32_t) {
    const int previous = MemHeapSelect(heap_);
    auto* t = new (std::nothrow) RedTexture;
    MemHeapSelect(previous);
    if (t == nullptr) return nullptr;
    if (!t->Create(width, height, D3DFMT_X8R8G8B8, 1, 0, D3DPOOL_MANAGED, name)) {
        t->Release();
        delete t;
        return nullptr;
    }
    return t;
}

void RedMoviePlayer::ReleaseFrame(void* frame, uint32_t, uint32_t) {
    auto* t = static_cast<RedTexture*>(frame);
    if (t == nullptr) return;
    t->Release();
    delete t;
}

int RedMoviePlayer::ReadFromRing(void* user, uint8_t* buffer, int size) {
    auto* self = static_cast<RedMoviePlayer*>(user);
    if (size <= 0) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kReadGuardSeconds);
    // This runs on the main thread inside a decoder call, so the loop has to step the stream
    // itself to get data. The end flags are looked at only when the ring is empty, so buffered
    // bytes are delivered first; returning 0 tells the decoder that the data ends.
    while (self->Available() == 0) {
        const uint32_t flags = self->GetStreamFlags();
        if (flags & kSwitchEarly) self->decoderFlags_ |= kStreamCut;
        else if (flags & kSwitchAtEnd) self->decoderFlags_ |= kStreamEnded;
        else if (self->SegmentBytesLeft() == 0 && !(flags & kReadInFlight)) self->decoderFlags_ |= kStreamEnded;
        if (self->decoderFlags_ & (kStreamEnded | kStreamCut)) return 0;
        if (self->GetPlayState() == kStopped || std::chrono::steady_clock::now() >= deadline) {
            SK_LOG(LOG_WARNING, "Movie stream stalled: the segment ends here");
            self->decoderFlags_ |= kStreamEnded;
            return 0;
        }
        self->StreamStep();
        std::this_thread::yield();
    }
    return static_cast<int>(self->ReadStream(buffer, static_cast<uint32_t>(size), true));
}

void RedMoviePlayer::OpenDecoder() {
    // A switch prepared while the old segment's bytes are still buffered waits
    // for a decoder to read them; once they are read, the new segment begins.
    if (Available() == 0) CommitSwitch();
    // Set before the open, because reads during it may already add an end flag.
    decoderFlags_ = kDecoding;
    s_openUnderWay = true;
    auto* d = new MovieDecoder;
    const bool ok = d->Open(&ReadFromRing, this, GetReadUnit() < 65536 ? GetReadUnit() : 65536);
    s_openUnderWay = false;
    if (!ok) {
        SK_LOG(LOG_WARNING, "Movie error: %s", d->LastError());
        delete d;
        ++failedOpens_;
        // A segment the decoder refuses ends at once: the playlist goes on, nothing hangs.
        decoderFlags_ = kStreamEnded;
        return;
    }
    decoder_ = d;
    const MovieStreamInfo& info = d->Info();
    width_ = info.width;
    height_ = info.height;
    frameRate_ = info.frameRate;
    frameRateDivisor_ = info.frameRateDivisor;
    trackCount_ = info.audioTracks;
    clock_ = 0.0;
    if (!CreateFrames(width_, height_, 32, 1)) SK_LOG(LOG_WARNING, "Movie frames of %ux%u cannot be made", width_, height_);
    if (trackCount_ > 0 && sound_.Start(Snd::GetDevice(), info.sampleRate, info.channels)) sound_.SetVolume(volume_);
}

bool RedMoviePlayer::DecodeDueFrame() {
    if (decoder_ == nullptr || frameRate_ == 0) return false;
    const double due = double(decoder_->FramesDecoded()) * frameRateDivisor_ / frameRate_;
    if (clock_ < due) return false;
    auto* frame = static_cast<RedTexture*>(TopFreeFrame());
    // Without a free frame nothing is decoded; the clock runs on and later updates catch up by one
    // frame each.
    if (frame == nullptr) return false;
    if (!decoder_->DecodeFrame()) {
        decoderFlags_ |= (GetStreamFlags() & kSwitchEarly) ? kStreamCut : kStreamEnded;
        return false;
    }
    sound_.Feed(*decoder_);
    bool copied = false;
    if (IDirect3DSurface9* surface = frame->TopSurface()) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0)) && locked.pBits != nullptr) {
            copied = decoder_->CopyFrame(static_cast<uint8_t*>(locked.pBits), locked.Pitch, frame->width, frame->height);
            surface->UnlockRect();
        }
        surface->Release();
    }
    // If the copy failed the frame is not committed, but the decoder has moved on, so that picture
    // is skipped.
    if (copied) CommitFrame();
    return copied;
}

void RedMoviePlayer::Update(float dt) { UpdateStep(dt, 0); }

void RedMoviePlayer::UpdateStep(float dt, int depth) {
    if (!IsOpen()) return;
    switch (command_) {
        case kStop:
            HideSprites();
            playState_ = kStopped;
            StopDecoding();
            break;
        case kPrime: playState_ = kPriming; break;
        case kPlay: playState_ = kPlaying; break;
        default: break;
    }
    command_ = kNoCommand;
    if (playState_ <= kStopped) return;
    if (playState_ == kPlaying) {
        if (GetHeldCount() > 0) RecreateFrames();
        if ((decoderFlags_ & (kStreamEnded | kStreamCut)) && GetReadyCount() == 0) {
            const int event = (decoderFlags_ & kStreamCut) ? kEventDecoderCut : kEventDecoderEnded;
            CloseDecoder();
            ReleaseFrames(false, 0);
            if (!(GetStreamFlags() & kLoop)) RequestStop();
            // Cleared before the event, since a set end flag would keep the next segment's decoder
            // from opening.
            decoderFlags_ = 0;
            SendEvent(event);
            // The event handler may have closed the player. If not, one more pass carries out
            // commands it gave, such as a stop; depth 1 keeps this from repeating within the
            // update.
            if (!IsOpen()) return;
            if (depth == 0) UpdateStep(0.0f, 1);
            return;
        }
        if (decoder_ != nullptr && std::isfinite(dt) && dt > 0.0f) clock_ += dt;
        DecodeDueFrame();
        // The sound track is offered data in each playing update, also when no frame was due.
        if (decoder_ != nullptr) sound_.Feed(*decoder_);
    }
    if (playState_ == kPriming && (GetStreamFlags() & kWaiting)) playState_ = kPrimed;
    StreamStep();
    const bool ended = (decoderFlags_ & (kStreamEnded | kStreamCut)) != 0;
    // This also runs while primed, so the decoder can be open before play starts. A set end flag
    // blocks it, so a refused segment is not opened again before its event is sent.
    if (decoder_ == nullptr && !ended && !s_openUnderWay && (GetStreamFlags() & kWaiting)) OpenDecoder();
}
