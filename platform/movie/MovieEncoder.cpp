/*
 * Turns X8R8G8B8 frames and 16-bit sound into a Matroska stream held in memory, and re-encodes a
 * source file the same way. Begin builds the muxer, encoders and colour converter around one
 * State; AddFrame and AddAudio stamp their input from running counters, and Drain passes finished
 * packets to the muxer, whose output lands in State::bytes through WriteBridge and SeekBridge.
 * Finish flushes the encoders, writes the trailer and hands the bytes over. Begin must succeed
 * before anything is added, and a finished encoder needs a new Begin for the next movie.
 */
#include "platform/movie/MovieEncoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/movie/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Holds the FFmpeg objects of one encoding, released by Reset. The two streams belong to `format`
// and go with it, so they are not freed on their own.
struct MovieEncoder::State {
    std::vector<uint8_t> bytes;
    // Where the next write lands; it lies before the end of `bytes` after the muxer has seeked
    // back.
    size_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    uint32_t width = 0, height = 0, channels = 0;
    // Timestamp of the next picture, counted in frames (the video time base is 1/fps).
    int64_t nextVideo = 0;
    // Timestamp of the next sound chunk, counted in sample frames.
    int64_t nextAudio = 0;
};

namespace {

constexpr uint32_t kMaxStillSeconds = 600;
constexpr uint32_t kMaxSourceFrames = 15u * 60u * 20u;

// fread gives 0 at the end of the file, which is the end mark the decoder's read callback must
// return.
int ReadFile(void* user, uint8_t* buffer, int size) {
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(user)));
}

}  // namespace

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() { Reset(); }

// Overwrites in place where the muxer has seeked back and grows the buffer only past its end: with
// 100 bytes held and position 90, a write of 20 gives 110 bytes.
int MovieEncoder::WriteBridge(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<State*>(opaque);
    if (size <= 0) return 0;
    if (s->position + size_t(size) > s->bytes.size()) s->bytes.resize(s->position + size_t(size));
    std::memcpy(s->bytes.data() + s->position, buffer, size_t(size));
    s->position += size_t(size);
    return size;
}

int64_t MovieEncoder::SeekBridge(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<State*>(opaque);
    // FFmpeg may OR AVSEEK_FORCE into whence, so it is masked off before the comparisons below.
    whence &= ~AVSEEK_FORCE;
    // A size query: it answers without moving the position.
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(s->bytes.size());
    int64_t base = whence == SEEK_CUR ? int64_t(s->position) : whence == SEEK_END ? int64_t(s->bytes.size()) : 0;
    const int64_t to = base + offset;
    // Targets before the start or above 2 GiB are refused and leave the position as it was.
    if (to < 0 || to > (int64_t(1) << 31)) return AVERROR(EINVAL);
    s->position = size_t(to);
    return to;
}

// A negative code is an FFmpeg error whose text is appended; 0 means the message stands alone. It
// returns false so that callers can fail with one statement.
bool MovieEncoder::Fail(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0) av_strerror(code, text, sizeof text);
    error_ = what;
    if (code < 0) error_ += std::string(": ") + text;
    return false;
}

// Also cleans up after a Begin that stopped halfway, since members not yet made are still null.
// Does nothing without a state.
void MovieEncoder::Reset() {
    if (state_ == nullptr) return;
    sws_freeContext(state_->scaler);
    av_frame_free(&state_->frame);
    av_frame_free(&state_->audioFrame);
    av_packet_free(&state_->packet);
    avcodec_free_context(&state_->video);
    avcodec_free_context(&state_->audio);
    if (state_->format != nullptr) avformat_free_context(state_->format);
    // avformat_free_context leaves a custom AVIOContext alone. Its buffer is freed through the
    // context because FFmpeg may have replaced the one allocated in Begin.
    if (state_->io != nullptr) {
        av_freep(&state_->io->buffer);
        avio_context_free(&state_->io);
    }
    delete state_;
    state_ = nullptr;
}

// Drops any encoding in progress first. On failure the partly built state stays until the next
// Begin or the destructor resets it.
bool MovieEncoder::Begin(uint32_t width, uint32_t height, uint32_t framesPerSecond, uint32_t sampleRate,
                         uint32_t channels) {
    Reset();
    error_.clear();
    if (width == 0 || height == 0 || width > MovieDecoder::kMaxSide || height > MovieDecoder::kMaxSide)
        return Fail("the frame size is 0 or above 4096", 0);
    if (framesPerSecond == 0 || framesPerSecond > 120) return Fail("the frame rate is not 1 to 120", 0);
    if (channels > 2 || (channels != 0 && (sampleRate < 4000 || sampleRate > 192000)))
        return Fail("the sound is not 1 or 2 channels at 4000 to 192000 Hz", 0);
    // This level is global to the process, so it silences the decoder's FFmpeg logging too.
    av_log_set_level(AV_LOG_QUIET);
    state_ = new State;
    State& s = *state_;
    s.width = width;
    s.height = height;
    s.channels = channels;
    constexpr int kIoSize = 65536;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoSize));
    if (buffer != nullptr) s.io = avio_alloc_context(buffer, kIoSize, 1, state_, nullptr, &WriteBridge, &SeekBridge);
    if (s.io == nullptr) {
        // The buffer still belongs to this function when no context was made to hold it; av_free
        // accepts null.
        av_free(buffer);
        return Fail("out of memory", 0);
    }
    int rc = avformat_alloc_output_context2(&s.format, nullptr, "matroska", nullptr);
    if (rc < 0 || s.format == nullptr) return Fail("no Matroska muxer", rc);
    s.format->pb = s.io;
    // BITEXACT keeps varying data such as library versions out of the file; CUSTOM_IO marks `pb`
    // as the caller's.
    s.format->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_VP8);
    if (vc == nullptr) return Fail("no VP8 encoder", 0);
    s.video = avcodec_alloc_context3(vc);
    s.videoStream = avformat_new_stream(s.format, nullptr);
    if (s.video == nullptr || s.videoStream == nullptr) return Fail("out of memory", 0);
    s.video->width = int(width);
    s.video->height = int(height);
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so AddFrame can use a plain counter as the timestamp.
    s.video->time_base = AVRational{1, int(framesPerSecond)};
    s.video->framerate = AVRational{int(framesPerSecond), 1};
    // A key frame at least every two seconds: every 30 frames at 15 a second.
    s.video->gop_size = int(framesPerSecond) * 2;
    // A quarter of a bit per pixel: 160 x 120 at 15 frames a second gives 72000 bits a second.
    s.video->bit_rate = int64_t(width) * height * framesPerSecond / 4;
    s.video->thread_count = 1;
    s.video->flags |= AV_CODEC_FLAG_BITEXACT;
    // Matroska keeps codec headers in the track description, so the encoder must put them in its
    // extradata. The flag has to be set before avcodec_open2.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(s.video->priv_data, "deadline", "good", 0);
    av_opt_set_int(s.video->priv_data, "cpu-used", 4, 0);
    rc = avcodec_open2(s.video, vc, nullptr);
    if (rc < 0) return Fail("the VP8 encoder cannot open", rc);
    // Copied after opening, because opening the encoder can fill in extradata.
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->avg_frame_rate = s.video->framerate;

    // With 0 channels `audio` stays null, which makes AddAudio refuse and Finish skip the sound.
    if (channels != 0) {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        s.audio = ac != nullptr ? avcodec_alloc_context3(ac) : nullptr;
        s.audioStream = avformat_new_stream(s.format, nullptr);
        if (s.audio == nullptr || s.audioStream == nullptr) return Fail("no PCM encoder", 0);
        s.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        s.audio->sample_rate = int(sampleRate);
        av_channel_layout_default(&s.audio->ch_layout, int(channels));
        s.audio->time_base = AVRational{1, int(sampleRate)};
        s.audio->flags |= AV_CODEC_FLAG_BITEXACT;
        rc = avcodec_open2(s.audio, ac, nullptr);
        if (rc < 0) return Fail("the PCM encoder cannot open", rc);
        avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
        s.audioStream->time_base = s.audio->time_base;
    }
    s.frame = av_frame_alloc();
    s.audioFrame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (s.frame == nullptr || s.audioFrame == nullptr || s.packet == nullptr) return Fail("out of memory", 0);
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = int(width);
    s.frame->height = int(height);
    if (av_frame_get_buffer(s.frame, 0) < 0) return Fail("out of memory", 0);
    // Source and target sizes are equal, so this converts colour only. BGR0 names the byte order
    // in memory, which is that of an X8R8G8B8 value on a little-endian machine.
    s.scaler = sws_getContext(int(width), int(height), AV_PIX_FMT_BGR0, int(width), int(height), AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return Fail("no colour conversion", 0);
    AVDictionary* options = nullptr;
    // The muxer may replace the streams' time bases here, which is why Drain rescales every
    // packet.
    rc = avformat_write_header(s.format, &options);
    av_dict_free(&options);
    if (rc < 0) return Fail("the Matroska header cannot be written", rc);
    return true;
}

// Writes out each packet the chosen encoder has ready. EAGAIN means it wants more input and EOF
// that it is fully flushed; both are normal ends.
bool MovieEncoder::Drain(bool video) {
    State& s = *state_;
    AVCodecContext* c = video ? s.video : s.audio;
    AVStream* st = video ? s.videoStream : s.audioStream;
    for (;;) {
        const int rc = avcodec_receive_packet(c, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail("encoding failed", rc);
        // From encoder ticks to the muxer's: frame 3 at 15 a second becomes 200 in Matroska's
        // usual milliseconds.
        av_packet_rescale_ts(s.packet, c->time_base, st->time_base);
        s.packet->stream_index = st->index;
        // Takes over the packet's data and leaves the packet blank, so the next round can reuse
        // it.
        const int w = av_interleaved_write_frame(s.format, s.packet);
        if (w < 0) return Fail("a packet cannot be written", w);
    }
}

// Rows run from the top at `pitch` bytes each, at least 4 bytes a pixel; a negative pitch is
// refused.
bool MovieEncoder::AddFrame(const uint8_t* bits, int pitch) {
    if (state_ == nullptr || state_->scaler == nullptr) return Fail("the encoder is not begun", 0);
    State& s = *state_;
    if (bits == nullptr || pitch < int(s.width * 4)) return Fail("a frame has no rows", 0);
    // The encoder may still hold a reference to the previous picture's buffer; writing into it
    // directly could change a frame already queued.
    if (av_frame_make_writable(s.frame) < 0) return Fail("out of memory", 0);
    const uint8_t* planes[4] = {bits, nullptr, nullptr, nullptr};
    const int pitches[4] = {pitch, 0, 0, 0};
    sws_scale(s.scaler, planes, pitches, 0, int(s.height), s.frame->data, s.frame->linesize);
    s.frame->pts = s.nextVideo++;
    const int rc = avcodec_send_frame(s.video, s.frame);
    if (rc < 0) return Fail("a frame cannot be encoded", rc);
    return Drain(true);
}

// Sends the sound in chunks of at most 4096 sample frames: 10000 go as 4096, 4096 and 1808, with
// timestamps that run on across chunks and calls.
bool MovieEncoder::AddAudio(const int16_t* samples, uint32_t sampleFrames) {
    if (state_ == nullptr || state_->audio == nullptr) return Fail("the encoder has no sound", 0);
    State& s = *state_;
    while (sampleFrames > 0) {
        const uint32_t n = sampleFrames < 4096 ? sampleFrames : 4096;
        // Drops the last chunk's buffer and clears the fields, so format, count and layout must be
        // set again before av_frame_get_buffer sizes a new one.
        av_frame_unref(s.audioFrame);
        s.audioFrame->format = AV_SAMPLE_FMT_S16;
        s.audioFrame->sample_rate = s.audio->sample_rate;
        s.audioFrame->nb_samples = int(n);
        av_channel_layout_copy(&s.audioFrame->ch_layout, &s.audio->ch_layout);
        if (av_frame_get_buffer(s.audioFrame, 0) < 0) return Fail("out of memory", 0);
        std::memcpy(s.audioFrame->data[0], samples, size_t(n) * s.channels * sizeof(int16_t));
        s.audioFrame->pts = s.nextAudio;
        s.nextAudio += n;
        const int rc = avcodec_send_frame(s.audio, s.audioFrame);
        if (rc < 0) return Fail("sound cannot be encoded", rc);
        if (!Drain(false)) return false;
        samples += size_t(n) * s.channels;
        sampleFrames -= n;
    }
    return true;
}

bool MovieEncoder::Finish(std::vector<uint8_t>& out) {
    if (state_ == nullptr || state_->format == nullptr) return Fail("the encoder is not begun", 0);
    State& s = *state_;
    // A null frame starts the flush: the encoder gives up what it holds back, and Drain then ends
    // on EOF.
    avcodec_send_frame(s.video, nullptr);
    if (!Drain(true)) return false;
    if (s.audio != nullptr) {
        avcodec_send_frame(s.audio, nullptr);
        if (!Drain(false)) return false;
    }
    // Writes the packets still waiting for interleaving and seeks back to complete earlier fields,
    // so both encoders must be drained by now.
    const int rc = av_write_trailer(s.format);
    if (rc < 0) return Fail("the Matroska trailer cannot be written", rc);
    avio_flush(s.io);
    // Taken before Reset, which deletes the state that owns the bytes. `out` is untouched on every
    // failure above.
    out = std::move(s.bytes);
    Reset();
    return true;
}

bool EncodeMovieFile(const char* path, double stillSeconds, std::vector<uint8_t>& out, std::string& error) {
    // Declared before the decoder, so it is closed after the decoder, which reads through it, is
    // gone.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) {
        error = "cannot open the source";
        return false;
    }
    const bool still = stillSeconds > 0.0;
    if (still && !(std::isfinite(stillSeconds) && stillSeconds <= kMaxStillSeconds)) {
        error = "a picture is shown 0 to 600 seconds";
        return false;
    }
    MovieDecoder decoder;
    if (!decoder.Open(&ReadFile, file.get(), 65536)) {
        error = decoder.LastError();
        return false;
    }
    const MovieStreamInfo info = decoder.Info();
    uint32_t fps = MovieEncoder::kStillFrameRate;
    if (!still) {
        const double rate = double(info.frameRate) / double(info.frameRateDivisor);
        // Rounded to a whole rate: 30000/1001 becomes 30, while 0.4 becomes 0 and is refused.
        fps = static_cast<uint32_t>(std::lround(rate));
        if (fps == 0 || fps > 120) {
            error = "the source's frame rate is not 1 to 120 frames a second";
            return false;
        }
    }
    const uint32_t channels = still ? 1 : info.channels;
    const uint32_t sampleRate = still ? MovieEncoder::kStillSampleRate : info.sampleRate;
    MovieEncoder encoder;
    if (!encoder.Begin(info.width, info.height, fps, sampleRate, channels)) {
        error = encoder.LastError();
        return false;
    }
    const int pitch = int(info.width * 4);
    std::vector<uint8_t> bits(size_t(pitch) * info.height);
    std::vector<int16_t> samples;
    uint32_t frames = 0;
    if (still) {
        if (!decoder.DecodeFrame() || !decoder.CopyFrame(bits.data(), pitch, info.width, info.height)) {
            error = "the picture cannot be decoded";
            return false;
        }
        // 2 seconds give 30 frames; 0.01 seconds round to 0, and the loop below still writes one.
        const uint32_t count = static_cast<uint32_t>(std::lround(stillSeconds * fps));
        // 22050 / 15 = 1470 exactly, so the silence lasts as long as the pictures.
        const uint32_t perFrame = sampleRate / fps;
        samples.assign(perFrame, 0);
        for (frames = 0; frames < (count == 0 ? 1 : count); ++frames) {
            if (!encoder.AddFrame(bits.data(), pitch) || !encoder.AddAudio(samples.data(), perFrame)) {
                error = encoder.LastError();
                return false;
            }
        }
    } else {
        // The sound decoded so far goes to the encoder.
        auto moveSound = [&] {
            if (channels == 0) return true;
            // The buffer is sized for the whole queue, so one TakeAudio call empties it.
            samples.resize(size_t(decoder.AudioQueued()) * channels);
            const uint32_t got = decoder.TakeAudio(samples.data(), decoder.AudioQueued());
            if (got > 0 && !encoder.AddAudio(samples.data(), got)) {
                error = encoder.LastError();
                return false;
            }
            return true;
        };
        while (decoder.DecodeFrame()) {
            if (++frames > kMaxSourceFrames) {
                error = "the source is longer than 20 minutes";
                return false;
            }
            if (!decoder.CopyFrame(bits.data(), pitch, info.width, info.height) ||
                !encoder.AddFrame(bits.data(), pitch)) {
                // An empty encoder error means CopyFrame failed, since Begin cleared the text and
                // AddFrame sets it on failure.
                error = encoder.LastError().empty() ? "a frame cannot be converted" : encoder.LastError();
                return false;
            }
            // Emptied after each picture, because the decoder drops older samples once its queue
            // passes kMaxQueuedAudio.
            if (!moveSound()) return false;
        }
        // Picks up sound queued by the last DecodeFrame call, the one that returned false.
        if (!moveSound()) return false;
        if (frames == 0) {
            error = decoder.LastError()[0] != 0 ? decoder.LastError() : "the source holds no frames";
            return false;
        }
    }
    if (!encoder.Finish(out)) {
        error = encoder.LastError();
        return false;
    }
    return true;
}
