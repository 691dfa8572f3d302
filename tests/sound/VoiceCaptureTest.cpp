// The voice capture source over the capture half of the DirectSound layer,
// through its WAV back end at a virtual clock: committed buffers and their
// positions, the ring's wrap, a pause that fills the ring before it stops,
// and the refusals of Open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dsound/DirectSoundCapture.h"
#include "sound/StreamCaptureSource.h"

namespace {

void WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Writes the low n bytes of v, lowest first, as WAV wants its numbers, whatever the host's
    // byte order.
    auto le = [f](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 bytes of tag and length: the header is 44 bytes, so 36
    // plus the data.
    le(36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // In order: format chunk size, PCM, one channel, 8000 frames a second, 16000 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
    std::fwrite("data", 1, 4, f);
    le(data, 4);
    std::fwrite(samples.data(), 2, samples.size(), f);
    std::fclose(f);
}

class VoiceCapture : public ::testing::Test {
protected:
    void SetUp() override {
        // Every sample differs from the others, from -3000 up to 10993, so a buffer that starts at
        // the wrong frame cannot compare equal.
        for (int i = 0; i < 2000; ++i) samples.push_back(static_cast<int16_t>(i * 7 - 3000));
        path = testing::TempDir() + "voice_capture.wav";
        WriteWav(path, samples);
        DirectSoundSetCaptureBackend(DirectSoundCaptureBackend::Wav, path.c_str());
        for (int i = 0; i < 2; ++i) ring[i].data = storage + 320 * i;
        source.SetDisabled(true);   // the test serves it: no update-thread pass in between
    }
    void TearDown() override {
        // The source lets go of its device before the back end is switched and the WAV file
        // removed.
        source.Close();
        DirectSoundSetCaptureBackend(DirectSoundCaptureBackend::Sdl);
        std::remove(path.c_str());
    }
    // A buffer's samples, and it released.
    std::vector<int16_t> Take() {
        StreamBuffer* b = source.GetBuffer(0);
        // An empty result stands for no committed buffer, and then no position is recorded.
        if (b == nullptr) return {};
        std::vector<int16_t> out(b->length / 2);
        std::memcpy(out.data(), b->data, b->length);
        positions.push_back(b->position);
        ReleaseBuffer(b);
        return out;
    }
    std::vector<int16_t> Expected(size_t from, size_t n) {
        return std::vector<int16_t>(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(from + n));
    }

    std::vector<int16_t> samples;
    std::string path;
    uint8_t storage[640] = {};
    StreamBuffer ring[2];
    Snd::StreamCaptureSource source;
    std::vector<int32_t> positions;
};

TEST_F(VoiceCapture, CommittedBuffersAdvanceBy160FramesAndTheCursorWraps) {
    ASSERT_TRUE(source.Open(254, {8000, 1, StreamFormat::kPcm16}, 320, 2, ring));
    source.PostPlay();
    source.Update();   // the play request: the device starts
    DirectSoundCaptureAdvance(100);
    source.Update();
    EXPECT_TRUE(Take().empty()) << "200 of 320 bytes: nothing committed";
    // 300 frames, or 600 bytes, are now captured: one full buffer of 320 and 280 bytes of the
    // next, so one Take succeeds.
    DirectSoundCaptureAdvance(200);
    source.Update();
    EXPECT_EQ(Take(), Expected(0, 160));
    // The capture cursor wraps (640 bytes): 600 read, captured up to 160 of the next round.
    DirectSoundCaptureAdvance(100);
    source.Update();
    EXPECT_EQ(Take(), Expected(160, 160));
    // That makes 560 frames or 1120 bytes. The third buffer ends at 960 and reuses the first one's
    // memory, which Take released.
    DirectSoundCaptureAdvance(160);
    source.Update();
    EXPECT_EQ(Take(), Expected(320, 160));
    // Positions count frames, not bytes, and run on across the ring's wrap.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 160, 320}));
}

TEST_F(VoiceCapture, APauseWithRoomFillsTheRingThenStopsTheDevice) {
    ASSERT_TRUE(source.Open(255, {8000, 1, StreamFormat::kPcm16}, 320, 2, ring));
    source.PostPlay();
    source.Update();
    source.PostPause();
    source.Update();
    EXPECT_EQ(source.GetState(), Snd::SourceTransport::kPausingState) << "room left: still capturing";
    // Nothing is taken in between, so two rounds of 160 frames fill both buffers and the third
    // finds no room left.
    for (int i = 0; i < 3; ++i) {
        DirectSoundCaptureAdvance(160);
        source.Update();
    }
    EXPECT_EQ(source.GetState(), Snd::SourceTransport::kPause) << "the ring is full: the device stops";
    source.PostPlay();
    source.Update();
    // What was captured before the stop is still there after the resume, in order and from the
    // first frame.
    EXPECT_EQ(Take(), Expected(0, 160));
    EXPECT_EQ(Take(), Expected(160, 160));
}

TEST_F(VoiceCapture, OpenRefusesBadRingsAndUnlistedDevicesWithoutTouchingTheRing) {
    // Marker values: had a refused Open reset or reused the ring, they would be gone.
    ring[0].position = 77;
    ring[0].length = 5;
    struct Case {
        int device;
        uint32_t capacity, count;
    } cases[] = {{254, 0, 2}, {254, 321, 2}, {254, 320, 0}, {254, 320, 256}, {57, 320, 2}};
    // The first four cases keep a device that opens in the other tests, so the ring alone is
    // refused: no capacity, 321 bytes, which is no whole number of 2-byte frames, no buffers, and
    // 256 buffers. The last has a good ring and an unlisted device.
    for (const Case& c : cases) {
        EXPECT_FALSE(source.Open(c.device, {8000, 1, StreamFormat::kPcm16}, c.capacity, c.count, ring)) << c.device;
        EXPECT_EQ(ring[0].position, 77);
        EXPECT_EQ(ring[0].length, 5u);
    }
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(DirectSoundCaptureObjectCount(), 0) << "no capture device was left open";
    EXPECT_TRUE(source.Open(1, {8000, 1, StreamFormat::kPcm16}, 320, 2, ring)) << "the WAV back end's listed device";
}

}  // namespace
