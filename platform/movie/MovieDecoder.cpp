/*
 * Decodes a movie through FFmpeg from bytes that a caller's callback supplies, strictly forward.
 * Open finds the best video stream and, if usable, the best audio stream; DecodeFrame then pulls
 * packets until one picture is ready and queues the sound it meets on the way as 16-bit samples.
 * CopyFrame scales the current picture into the caller's memory, and TakeAudio empties the sound
 * queue. Sound therefore arrives only while pictures are being decoded. All FFmpeg objects live in
 * one State, which Close releases and whose presence means the movie is open.
 */
#include "platform/movie/MovieDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Owns all FFmpeg objects of one open movie. Pointers start as null so that Close can release a
// State that Open filled only in part.
struct MovieDecoder::State {
    ReadCallback read = nullptr;
    void* user = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;       // the last decoded video frame
    AVFrame* audioFrame = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    bool demuxEnded = false;
    bool videoFlushed = false;
    std::vector<int16_t> audioQueue;   // interleaved
    size_t audioHead = 0;              // samples of audioQueue already taken
};

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() { Close(); }

bool MovieDecoder::IsOpen() const { return state_ != nullptr; }

// FFmpeg errors are negative, and their text is appended to the message; callers pass 0 when there
// is no such code. Overlong text is cut to fit error_.
void MovieDecoder::Fail(const char* what, int code) {
    if (code < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        std::snprintf(error_, sizeof error_, "%s: %s", what, text);
    } else {
        std::snprintf(error_, sizeof error_, "%s", what);
    }
}

// FFmpeg calls this when its input buffer runs empty; opaque is the State given to
// avio_alloc_context.
int MovieDecoder::ReadBridge(void* opaque, uint8_t* buffer, int size) {
    auto* state = static_cast<State*>(opaque);
    const int got = state->read(state->user, buffer, size);
    // FFmpeg wants AVERROR_EOF rather than 0 at the end. A negative result of the callback counts
    // as the end too.
    if (got <= 0) return AVERROR_EOF;
    // A callback that claims more than was asked for must not make FFmpeg read past its buffer.
    return got > size ? size : got;
}

// Closes any earlier movie first. Each failure sets the error text and closes again, so the object
// is either fully open or has no State. The callback and its user pointer must stay usable until
// Close.
bool MovieDecoder::Open(ReadCallback read, void* user, uint32_t ioSize) {
    Close();
    error_[0] = 0;
    framesDecoded_ = 0;
    info_ = MovieStreamInfo{};
    if (read == nullptr) {
        Fail("no read callback", 0);
        return false;
    }
    // This setting holds for the whole process, not just this decoder.
    av_log_set_level(AV_LOG_QUIET);
    state_ = new State;
    state_->read = read;
    state_->user = user;
    // Sizes from 512 bytes to 16 MiB are taken as they are: 65536 stays 65536, while 100 becomes
    // 4096.
    const int bufferSize = ioSize >= 512 && ioSize <= (1u << 24) ? static_cast<int>(ioSize) : 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(bufferSize)));
    if (buffer != nullptr)
        state_->io = avio_alloc_context(buffer, bufferSize, 0, state_, &ReadBridge, nullptr, nullptr);
    if (state_->io == nullptr) {
        // The I/O context owns the buffer only once it exists; without one, the buffer is freed
        // here.
        av_free(buffer);
        Fail("out of memory", 0);
        Close();
        return false;
    }
    // No seek callback is given, so FFmpeg has to read the stream from front to back.
    state_->io->seekable = 0;
    state_->format = avformat_alloc_context();
    if (state_->format == nullptr) {
        Fail("out of memory", 0);
        Close();
        return false;
    }
    state_->format->pb = state_->io;
    // Tells FFmpeg that the I/O context is ours: closing the format leaves it alone, and Close
    // frees it.
    state_->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    int rc = avformat_open_input(&state_->format, nullptr, nullptr, nullptr);
    if (rc < 0) {
        state_->format = nullptr;   // freed by the failed open
        Fail("the stream cannot be opened", rc);
        Close();
        return false;
    }
    // May read and decode some packets to learn the formats; FFmpeg keeps them and hands them out
    // again through av_read_frame.
    rc = avformat_find_stream_info(state_->format, nullptr);
    if (rc < 0) {
        Fail("the stream holds no readable streams", rc);
        Close();
        return false;
    }
    state_->videoIndex = av_find_best_stream(state_->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state_->videoIndex < 0) {
        Fail("the stream holds no video", 0);
        Close();
        return false;
    }
    AVStream* vs = state_->format->streams[state_->videoIndex];
    const AVCodec* vc = avcodec_find_decoder(vs->codecpar->codec_id);
    state_->video = vc != nullptr ? avcodec_alloc_context3(vc) : nullptr;
    if (state_->video == nullptr || avcodec_parameters_to_context(state_->video, vs->codecpar) < 0) {
        Fail("no decoder for the video", 0);
        Close();
        return false;
    }
    // One thread avoids the extra frames of delay that frame threading brings.
    state_->video->thread_count = 1;
    rc = avcodec_open2(state_->video, vc, nullptr);
    if (rc < 0) {
        Fail("the video decoder cannot open", rc);
        Close();
        return false;
    }
    const int w = state_->video->width, h = state_->video->height;
    if (w <= 0 || h <= 0 || w > static_cast<int>(kMaxSide) || h > static_cast<int>(kMaxSide)) {
        Fail("the video size is 0 or above 4096", 0);
        Close();
        return false;
    }
    // The average rate comes first, the stream's base rate is the fallback. It stays a fraction:
    // 30000/1001 is stored as rate 30000 and divisor 1001.
    AVRational rate = vs->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = vs->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        Fail("the video has no frame rate", 0);
        Close();
        return false;
    }
    info_.width = static_cast<uint32_t>(w);
    info_.height = static_cast<uint32_t>(h);
    info_.frameRate = static_cast<uint32_t>(rate.num);
    info_.frameRateDivisor = static_cast<uint32_t>(rate.den);
    double seconds = 0.0;
    if (vs->duration > 0 && vs->time_base.den > 0) seconds = double(vs->duration) * av_q2d(vs->time_base);
    else if (state_->format->duration > 0) seconds = double(state_->format->duration) / AV_TIME_BASE;
    // The container's own count wins. Otherwise duration times rate is rounded: 10 s at 30000/1001
    // is 299.7, so 300 frames. Durations of a day or more are not used for the estimate.
    if (vs->nb_frames > 0 && vs->nb_frames < (int64_t(1) << 31)) {
        info_.frameCount = static_cast<uint32_t>(vs->nb_frames);
    } else if (std::isfinite(seconds) && seconds > 0.0 && seconds < 86400.0) {
        info_.frameCount = static_cast<uint32_t>(std::lround(seconds * av_q2d(rate)));
    }

    state_->audioIndex = av_find_best_stream(state_->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (state_->audioIndex >= 0) {
        AVStream* as = state_->format->streams[state_->audioIndex];
        const AVCodec* ac = avcodec_find_decoder(as->codecpar->codec_id);
        state_->audio = ac != nullptr ? avcodec_alloc_context3(ac) : nullptr;
        bool ok = state_->audio != nullptr && avcodec_parameters_to_context(state_->audio, as->codecpar) >= 0 &&
                  avcodec_open2(state_->audio, ac, nullptr) >= 0;
        const int rateHz = ok ? state_->audio->sample_rate : 0;
        const int inChannels = ok ? state_->audio->ch_layout.nb_channels : 0;
        // Sound outside these limits is treated like sound without a decoder: it is left out and
        // Open still succeeds.
        ok = ok && rateHz >= 4000 && rateHz <= 192000 && inChannels >= 1 && inChannels <= 16;
        if (ok) {
            AVChannelLayout out;
            // Mono stays mono and anything wider is mixed to stereo, so six channels become two.
            // The sample rate is the same on both sides; only layout and sample format change.
            av_channel_layout_default(&out, inChannels >= 2 ? 2 : 1);
            ok = swr_alloc_set_opts2(&state_->resampler, &out, AV_SAMPLE_FMT_S16, rateHz, &state_->audio->ch_layout,
                                     state_->audio->sample_fmt, rateHz, 0, nullptr) >= 0 &&
                 swr_init(state_->resampler) >= 0;
            info_.channels = static_cast<uint32_t>(out.nb_channels);
            av_channel_layout_uninit(&out);
        }
        if (ok) {
            info_.audioTracks = 1;
            info_.sampleRate = static_cast<uint32_t>(rateHz);
        } else {   // the movie plays without its sound
            swr_free(&state_->resampler);
            avcodec_free_context(&state_->audio);
            // With -1 no packet matches the audio index, so DecodeFrame discards the sound
            // packets. Zero channels makes AudioQueued return 0.
            state_->audioIndex = -1;
            info_.channels = 0;
        }
    }
    state_->packet = av_packet_alloc();
    state_->frame = av_frame_alloc();
    state_->audioFrame = av_frame_alloc();
    if (state_->packet == nullptr || state_->frame == nullptr || state_->audioFrame == nullptr) {
        Fail("out of memory", 0);
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly and on a half-built State, as the FFmpeg release functions used here
// accept null. Error text, stream info and frame count are kept, so the reason for a failed Open
// can still be read.
void MovieDecoder::Close() {
    if (state_ == nullptr) return;
    sws_freeContext(state_->scaler);
    swr_free(&state_->resampler);
    av_frame_free(&state_->frame);
    av_frame_free(&state_->audioFrame);
    av_packet_free(&state_->packet);
    avcodec_free_context(&state_->video);
    avcodec_free_context(&state_->audio);
    if (state_->format != nullptr) avformat_close_input(&state_->format);
    if (state_->io != nullptr) {
        // FFmpeg may have replaced the buffer allocated in Open, so the one to free is taken from
        // the context. The format, which reads through this context, is closed before it.
        av_freep(&state_->io->buffer);
        avio_context_free(&state_->io);
    }
    delete state_;
    state_ = nullptr;
}

// Asks the decoder for a picture first and feeds it another packet only when it wants input. One
// packet may yield no picture, or several that later calls collect. False means the end or an
// error.
bool MovieDecoder::DecodeFrame() {
    if (state_ == nullptr) return false;
    State& s = *state_;
    for (;;) {
        const int rc = avcodec_receive_frame(s.video, s.frame);
        if (rc == 0) {
            ++framesDecoded_;
            return true;
        }
        if (rc != AVERROR(EAGAIN)) return false;   // drained, or a decode error
        if (s.demuxEnded) {
            if (s.videoFlushed) return false;
            // A null packet starts draining: decoders hold back pictures for reordering, and these
            // come out in the following rounds. It is sent once; videoFlushed records that.
            avcodec_send_packet(s.video, nullptr);
            s.videoFlushed = true;
            continue;
        }
        if (av_read_frame(s.format, s.packet) < 0) {
            // A read error ends the movie just as the real end does; pictures still held in the
            // decoder are delivered first.
            s.demuxEnded = true;
            continue;
        }
        if (s.packet->stream_index == s.videoIndex) {
            const int sent = avcodec_send_packet(s.video, s.packet);
            av_packet_unref(s.packet);
            // This ends the current call only; another call goes on with the next packet.
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                Fail("a video packet cannot be decoded", sent);
                return false;
            }
        } else if (s.packet->stream_index == s.audioIndex) {
            // A sound packet that fails to decode is skipped without stopping the picture.
            if (avcodec_send_packet(s.audio, s.packet) >= 0) {
                while (avcodec_receive_frame(s.audio, s.audioFrame) == 0) {
                    // An upper bound for the converted length. The queue grows by it and is then
                    // cut to what arrived: room 1024 in stereo adds 2048 values, and 1000 received
                    // leave 2000 of them.
                    const int room = swr_get_out_samples(s.resampler, s.audioFrame->nb_samples);
                    if (room > 0) {
                        const size_t channels = info_.channels;
                        const size_t start = s.audioQueue.size();
                        s.audioQueue.resize(start + size_t(room) * channels);
                        uint8_t* out = reinterpret_cast<uint8_t*>(s.audioQueue.data() + start);
                        const int got = swr_convert(s.resampler, &out, room,
                                                    const_cast<const uint8_t**>(s.audioFrame->extended_data),
                                                    s.audioFrame->nb_samples);
                        s.audioQueue.resize(start + size_t(got > 0 ? got : 0) * channels);
                    }
                    av_frame_unref(s.audioFrame);
                }
                // Bounded: samples nobody takes are dropped oldest first.
                const size_t limit = size_t(kMaxQueuedAudio) * info_.channels;
                // Moves the head so that exactly the limit remains: 1000 queued values with a
                // limit of 800 put it at 200. Both sizes are multiples of the channel count, so
                // left and right stay in step.
                if (s.audioQueue.size() - s.audioHead > limit) s.audioHead = s.audioQueue.size() - limit;
                // Taken samples are erased only when they make up more than half of the queue,
                // which keeps the copying small: a head of 600 in 1000 moves 400 values, a head of
                // 500 waits.
                if (s.audioHead > 0 && s.audioHead * 2 > s.audioQueue.size()) {
                    s.audioQueue.erase(s.audioQueue.begin(), s.audioQueue.begin() + static_cast<ptrdiff_t>(s.audioHead));
                    s.audioHead = 0;
                }
            }
            av_packet_unref(s.packet);
        } else {
            av_packet_unref(s.packet);
        }
    }
}

// Needs a picture from DecodeFrame. The pitch must hold four bytes per pixel, at least 2560 for a
// width of 640, which also rules out negative pitches. The caller's memory must hold pitch times
// height bytes.
bool MovieDecoder::CopyFrame(uint8_t* bits, int pitch, uint32_t width, uint32_t height) {
    if (state_ == nullptr || bits == nullptr || framesDecoded_ == 0 || width == 0 || height == 0 ||
        width > kMaxSide || height > kMaxSide || pitch < static_cast<int>(width * 4))
        return false;
    State& s = *state_;
    AVFrame* f = s.frame;
    // A DecodeFrame call that finds no picture leaves the frame empty, with size 0, so copy a
    // picture before asking for the next one.
    if (f->width <= 0 || f->height <= 0 || f->width > static_cast<int>(kMaxSide) ||
        f->height > static_cast<int>(kMaxSide))
        return false;
    // Reuses the scaler while sizes and format stay the same and replaces it when the picture or
    // the target changes. Each pixel is written as blue, green, red and an unused byte.
    s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                    static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_BGR0,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return false;
    uint8_t* planes[4] = {bits, nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    return sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, pitches) == static_cast<int>(height);
}

// Counts sample frames, one value per channel: 2000 stereo values with 400 taken leave 1600, which
// is 800 frames.
uint32_t MovieDecoder::AudioQueued() const {
    if (state_ == nullptr || info_.channels == 0) return 0;
    return static_cast<uint32_t>((state_->audioQueue.size() - state_->audioHead) / info_.channels);
}

// Returns the sample frames copied, which may be fewer than asked for. The buffer must hold that
// many times the channel count; a null buffer takes nothing from the queue.
uint32_t MovieDecoder::TakeAudio(int16_t* out, uint32_t sampleFrames) {
    const uint32_t n = std::min(AudioQueued(), sampleFrames);
    if (n == 0 || out == nullptr) return 0;
    const size_t count = size_t(n) * info_.channels;
    std::memcpy(out, state_->audioQueue.data() + state_->audioHead, count * sizeof(int16_t));
    state_->audioHead += count;
    // An emptied queue starts again at the front, so the next sound reuses its memory.
    if (state_->audioHead == state_->audioQueue.size()) {
        state_->audioQueue.clear();
        state_->audioHead = 0;
    }
    return n;
}
