// DirectSound buffer wrapper: millibels, pan, frequency clamps and ramps.
#include "SoundTestSupport.h"
#include "sound/DSBuffer.h"

namespace {

// The result is 2000 * log10(gain), in hundredths of a decibel: 0.5 gives -602 and 0.25 gives
// -1204. Gains above 1 are held at 0, since a DirectSound buffer cannot amplify. 0.000009 would
// come to about -10091 and is held at -10000, the value also used for zero, which has no
// logarithm.
TEST(DSBufferMillibelsTest, GainToMillibels) {
    const struct {
        float gain;
        LONG mb;
    } cases[] = {{0.5f, -602}, {1.0f, 0}, {2.0f, 0}, {0.000009f, -10000}, {0.0f, -10000}, {0.25f, -1204}};
    for (const auto& c : cases) EXPECT_EQ(Snd::GainToMillibels(c.gain), c.mb) << c.gain;
}

// Without a given mask the lowest bits are set, one per channel: 6 channels give 0x3F. A mask that
// is passed in is used as it is.
TEST(DSBufferFormatTest, ExtensibleChannelMasks) {
    EXPECT_EQ(Snd::DSBuffer::BuildWaveFormat(2, 2, 48000, false, 0).dwChannelMask, 0x3u);
    EXPECT_EQ(Snd::DSBuffer::BuildWaveFormat(2, 6, 48000, false, 0).dwChannelMask, 0x3Fu);
    EXPECT_EQ(Snd::DSBuffer::BuildWaveFormat(2, 8, 48000, false, 0).dwChannelMask, 0xFFu);
    EXPECT_EQ(Snd::DSBuffer::BuildWaveFormat(2, 1, 48000, false, 0x4).dwChannelMask, 0x4u);
    const WAVEFORMATEXTENSIBLE plain = Snd::DSBuffer::BuildWaveFormat(3, 1, 22050, true, 0);
    EXPECT_EQ(plain.Format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(plain.Format.wBitsPerSample, 8);
    EXPECT_EQ(plain.Format.nAvgBytesPerSec, 22050u);
}

class DSBufferTest : public SoundEngineTest {
protected:
    // Asks the DirectSound buffer and not the wrapper, so the tests see what actually reached the
    // device.
    LONG Volume(Snd::DSBuffer& b) {
        LONG v = 0;
        b.GetBuffer()->GetVolume(&v);
        return v;
    }
    DWORD Frequency(Snd::DSBuffer& b) {
        DWORD f = 0;
        b.GetBuffer()->GetFrequency(&f);
        return f;
    }
};

TEST_F(DSBufferTest, VolumePanAndFrequencyWithoutRamps) {
    ASSERT_TRUE(StartType(1));
    Snd::DSBuffer b;
    ASSERT_TRUE(b.Create(2, 1, 48000, 9600, false, false, DSBCAPS_LOCSOFTWARE, false, false, nullptr, 0, true));
    EXPECT_EQ(Snd::DSBuffer::ListCount(), 2);   // with the software output's
    EXPECT_EQ(Volume(b), DSBVOLUME_MIN) << "silent on the device until a volume is set";
    EXPECT_EQ(b.GetCurrentVolume(), 0.0f);
    b.SetVolume(0.5f);
    EXPECT_EQ(Volume(b), -602);
    b.SetVolume(1.5f);
    EXPECT_EQ(Volume(b), 0);
    b.SetVolume(0.000001f);
    EXPECT_EQ(Volume(b), -10000);
    // The pan is an attenuation of the opposite side. At -0.5 the right side keeps a gain of 0.5,
    // hence -602, and the sign tells which side is meant.
    b.SetPan(-0.5f);
    LONG pan = 0;
    b.GetBuffer()->GetPan(&pan);
    EXPECT_EQ(pan, -602);
    b.SetPan(0.5f);
    b.GetBuffer()->GetPan(&pan);
    EXPECT_EQ(pan, 602);
    // Requests are held to 100..192000 Hz before they reach the device.
    b.SetFrequency(50);
    EXPECT_EQ(Frequency(b), 100u);
    b.SetFrequency(1000000);
    EXPECT_EQ(Frequency(b), 192000u);
    b.Release();
    EXPECT_EQ(Snd::DSBuffer::ListCount(), 1);
}

// A ramp advances only when the setter is called, so a target has to be set repeatedly to be
// reached. Volume covers half the remaining distance per call: 1.0, 0.5, 0.25.
TEST_F(DSBufferTest, RampsMoveHalfwayAndASixteenthOfASixteenth) {
    ASSERT_TRUE(StartType(3, false));
    ASSERT_EQ(Snd::GetOutputType(), 3);
    Snd::DSBuffer b;
    ASSERT_TRUE(b.Create(2, 1, 48000, 9600, true, false, 0, false, false, nullptr, 0, true));
    EXPECT_EQ(b.GetRampFlags() & 0x5, 0x5);
    b.SetVolume(1.0f);   // the first set snaps
    EXPECT_FLOAT_EQ(b.GetCurrentVolume(), 1.0f);
    b.SetVolume(0.0f);
    EXPECT_FLOAT_EQ(b.GetCurrentVolume(), 0.5f);
    b.SetVolume(0.0f);
    EXPECT_FLOAT_EQ(b.GetCurrentVolume(), 0.25f);
    b.SetFrequency(48000);
    b.SetFrequency(48256);   // 1/256 of the distance: one hertz
    // The current frequency is fixed point with the hertz in the upper 32 bits. One call covers
    // 1/256 of the 256 Hz distance, so 48000 becomes 48001.
    EXPECT_EQ(b.GetCurrentFrequency() >> 32, 48001u);
    EXPECT_EQ(Frequency(b), 48001u);
    // After a snap the next set goes straight to its target instead of ramping.
    b.SnapFrequency();
    b.SetFrequency(48256);
    EXPECT_EQ(Frequency(b), 48256u);
}

TEST_F(DSBufferTest, HardwareProbeCountsWhatTheDeviceAccepts) {
    DirectSoundProfile p;
    p.hardwareBuffers = 5;
    DirectSoundSetProfile(p);
    ASSERT_TRUE(StartType(1));
    static Snd::DSBuffer probe[10];
    // Ten buffers are tried and the device takes five. Only those five are released, and error
    // reports must be on again afterwards.
    EXPECT_EQ(Snd::DSBuffer::ProbeHardwareBuffers(true, false, DSBCAPS_LOCHARDWARE, probe, 10, nullptr), 5);
    Snd::DSBuffer::ReleaseBuffers(probe, 5);
    EXPECT_TRUE(SoundMessages().empty());   // reports are silenced while probing
    EXPECT_TRUE(Snd::GetErrorReports());
}

// Entry 0 is the default device, listed with a null GUID, so the single real device makes a count
// of two.
TEST_F(DSBufferTest, DeviceListKeepsTheDefaultAsTheNullGuid) {
    Snd::DSDeviceList list;
    EXPECT_EQ(list.Enumerate(1, true), DS_OK);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(*list.GetGuid(0) == GUID_NULL);
    EXPECT_STREQ(list.GetName(0), "Primary Sound Driver");
    EXPECT_TRUE(*list.GetGuid(1) == DSDEVID_SdlOutput);
    EXPECT_EQ(list.Enumerate(3, false), DSERR_INVALIDPARAM);
}

}  // namespace
