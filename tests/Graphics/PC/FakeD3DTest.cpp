// The null device of the headless mode: its answers, lock memory sized by
// format and level from one reused scratch, no pixels kept, and the Present
// pause.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics/PC/FakeD3D.h"

namespace {

// Runs against a device without a window or real adapter. Tests release whatever they create,
// because TearDown checks for leftovers.
class FakeD3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first field switches the Present pause off, so the tests do not wait.
        d3d_ = CreateFakeD3D({true, 0.0f});
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 512;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
                  S_OK);
    }
    void TearDown() override {
        device_->Release();
        // Checked after the device is gone but while d3d_ can still be asked. A texture, surface
        // or buffer that a test forgot to release shows up here.
        EXPECT_EQ(RecordingDirect3D::From(d3d_)->LiveObjects(), 0u);
        d3d_->Release();
    }
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

TEST_F(FakeD3DTest, AnswersEveryOutField) {
    D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
    // These are the Direct3D version tokens for vertex shader 2.1 and, below, pixel shader 1.1.
    EXPECT_EQ(caps.VertexShaderVersion, 0xFFFE0201u);
    EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0101u);
    EXPECT_EQ(caps.MaxVertexShaderConst, 96u);
    EXPECT_EQ(caps.MaxTextureWidth, 2048u);
    D3DDISPLAYMODE m{};
    ASSERT_EQ(device_->GetDisplayMode(0, &m), S_OK);
    // Width, height and format repeat the present parameters given to CreateDevice.
    EXPECT_EQ(m.Width, 640u);
    EXPECT_EQ(m.Height, 512u);
    EXPECT_EQ(m.RefreshRate, 60u);
    EXPECT_EQ(m.Format, D3DFMT_A8R8G8B8);
    D3DDISPLAYMODE e{};
    ASSERT_EQ(d3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &e), S_OK);
    EXPECT_EQ(e.RefreshRate, 60u);
    EXPECT_EQ(d3d_->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
    // Starts as a non-null value, so the null below proves that the call wrote the field. Success
    // comes with a null query, so callers have to test the pointer and not just the result.
    IDirect3DQuery9* q = reinterpret_cast<IDirect3DQuery9*>(1);
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &q), S_OK);
    EXPECT_EQ(q, nullptr) << "no query exists";
}

TEST_F(FakeD3DTest, LocksGiveMemorySizedByFormatAndLevel) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 32, 3, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), S_OK);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(t->LockRect(1, &r, nullptr, 0), S_OK);
    ASSERT_NE(r.pBits, nullptr);
    EXPECT_EQ(r.Pitch, 8 * 8) << "32 x 16 DXT1: 8 blocks of 8 bytes a row";
    // Fills the level to its last byte: 16 rows of pixels are 4 rows of blocks, 64 bytes each, 256
    // in all.
    std::memset(r.pBits, 0xAB, 8 * 8 * 4);
    // Two levels locked, one unlocked: the other's memory stays.
    D3DLOCKED_RECT top{};
    EXPECT_EQ(t->LockRect(0, &top, nullptr, 0), S_OK);
    EXPECT_EQ(top.Pitch, 16 * 8);
    t->UnlockRect(0);
    // Level 0 was locked and unlocked while level 1 stayed locked. The last byte is the one that
    // memory cut too short or reused would lose first.
    EXPECT_EQ(static_cast<unsigned char*>(r.pBits)[8 * 8 * 4 - 1], 0xAB);
    t->UnlockRect(1);
    t->Release();

    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(100, 10, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &surface, nullptr), S_OK);
    D3DLOCKED_RECT s{};
    EXPECT_EQ(surface->LockRect(&s, nullptr, 0), S_OK);
    EXPECT_NE(s.pBits, nullptr) << "surfaces lock with memory";
    // This format takes 2 bytes a pixel, and the row is not padded.
    EXPECT_EQ(s.Pitch, 100 * 2);
    surface->UnlockRect();
    surface->Release();
}

TEST_F(FakeD3DTest, KeepsNoPixels) {
    // Locks one after the other write into the same scratch: no texture keeps memory of its own.
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    ASSERT_EQ(device_->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), S_OK);
    ASSERT_EQ(device_->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr), S_OK);
    D3DLOCKED_RECT ra{}, rb{};
    ASSERT_EQ(a->LockRect(0, &ra, nullptr, 0), S_OK);
    std::memset(ra.pBits, 0xAB, 256 * 256 * 4);
    // Unlocked before the next lock, which is what frees the scratch for reuse. Locks that overlap
    // get memory of their own, as the test above relies on.
    a->UnlockRect(0);
    ASSERT_EQ(b->LockRect(0, &rb, nullptr, 0), S_OK);
    EXPECT_EQ(rb.pBits, ra.pBits) << "the second lock reuses the first one's scratch";
    std::memset(rb.pBits, 0xCD, 128 * 128 * 4);
    b->UnlockRect(0);
    // A vertex buffer locks into the same scratch as well.
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(4096, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb, nullptr), S_OK);
    void* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &v, D3DLOCK_DISCARD), S_OK);
    EXPECT_EQ(v, ra.pBits);
    vb->Unlock();
    vb->Release();
    a->Release();
    b->Release();

    // A cleared and presented back buffer is not painted: a front-buffer
    // read leaves the destination as it was.
    ASSERT_EQ(device_->BeginScene(), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->EndScene(), S_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    IDirect3DSurface9* shot = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(640, 512, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr), S_OK);
    // The call reports success although it writes no pixels, so the result alone does not mean
    // that a picture was taken.
    EXPECT_EQ(device_->GetFrontBufferData(0, shot), S_OK);
    D3DLOCKED_RECT rs{};
    ASSERT_EQ(shot->LockRect(&rs, nullptr, 0), S_OK);
    const uint32_t first = *static_cast<uint32_t*>(rs.pBits);
    EXPECT_NE(first, 0xFF112233u) << "no cleared pixel reached the front image";
    shot->UnlockRect();
    shot->Release();
}

// The pause is 1000 divided by the rate, cut to whole milliseconds: 30 gives 33. A rate of 0 gives
// 16 instead of a division by zero, and with the first field true the pause is 0 whatever the
// rate.
TEST(FakeD3DPacingTest, PresentPausesByTheFixedRate) {
    struct Case {
        FakeD3DPacing pacing;
        uint32_t ms;
    };
    for (const Case& c : {Case{{false, 30.0f}, 33}, Case{{false, 0.0f}, 16}, Case{{true, 30.0f}, 0}}) {
        auto* d3d = static_cast<FakeD3D*>(CreateFakeD3D(c.pacing));
        EXPECT_EQ(d3d->PresentPauseMs(), c.ms);
        d3d->Release();
    }
}

}  // namespace
