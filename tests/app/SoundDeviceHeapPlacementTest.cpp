// The sound device the game makes (a front end's sound restart makes it while
// the shell's heap is current) is mixed on the audio thread across level
// loads: the device, its buffers, their effects and the sink's samples must
// keep nothing in a per-load heap.
#include <gtest/gtest.h>

#include <cstring>

#include "base/MemHeap.h"
#include "platform/dsound/DirectSound.h"

namespace {

TEST(SoundDeviceHeapPlacement, TheDeviceItsBuffersAndTheSinkKeepNothingInALevelHeap) {
    // Laid out once: a second layout would discard what this program made in them before.
    if (MemHeapFind("Runtime") < 0) SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    ASSERT_TRUE(MemHeapIsLevelHeap(runtime));
    DirectSoundSetBackend(DirectSoundBackend::Sink);
    const int previous = MemHeapSelect(runtime);
    const uint32_t freeBefore = MemHeapFreeBytes(runtime);
    IDirectSound8* ds = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    const HRESULT made = DirectSoundCreate8(nullptr, &ds, nullptr);
    HRESULT created = E_FAIL, played = E_FAIL;
    if (made == DS_OK) {
        ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
        d.dwBufferBytes = 4410;
        d.lpwfxFormat = &f;
        created = ds->CreateSoundBuffer(&d, &buffer, nullptr);
        if (created == DS_OK) {
            void* a = nullptr;
            DWORD n = 0;
            if (buffer->Lock(0, 0, &a, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) == DS_OK) {
                std::memset(a, 0x40, n);
                buffer->Unlock(a, n, nullptr, 0);
            }
            played = buffer->Play(0, 0, DSBPLAY_LOOPING);
        }
        DirectSoundSinkAdvance(4096);   // the sink's samples grow
    }
    const uint32_t freeAfter = MemHeapFreeBytes(runtime);
    MemHeapSelect(previous);

    ASSERT_EQ(made, DS_OK);
    ASSERT_EQ(created, DS_OK);
    EXPECT_EQ(played, DS_OK);
    EXPECT_EQ(freeAfter, freeBefore) << "nothing taken from the level heap";
    EXPECT_LT(MemHeapOf(ds), 0);
    EXPECT_LT(MemHeapOf(buffer), 0);
    buffer->Release();
    ds->Release();
    DirectSoundSetBackend(DirectSoundBackend::Sdl);
}

}  // namespace
