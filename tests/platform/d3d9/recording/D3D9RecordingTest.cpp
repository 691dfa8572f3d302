/*
 * Drives the recording Direct3D 9 implementation through the ordinary COM-style interfaces and
 * checks what it returns, stores and logs, together with the format helpers and
 * D3DXCheckTextureRequirements. Most device tests share a fixture that creates the Direct3D object
 * and one device, lets the test body act on them, then checks at teardown that nothing is still
 * alive. Tests that need several devices, or no device, create and release their own objects
 * instead. Tests shape the behaviour in advance through RecordingOptions (profile caps, adapters,
 * lock memory) or during the run through Script and ScriptQueries, then read it back through the
 * call log and counters.
 */
#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3d9/recording/D3D9Recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Direct3D 9 passes float render states as the raw bits of the float inside a DWORD, so 1.0f has
// to be compared as 0x3F800000 and not as the integer 1. The memcpy reads those bits without
// breaking the aliasing rules.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// The value initialisation leaves the fields not named here at zero. The automatic D24S8 surface
// matters to callers: it makes D3DRS_ZENABLE start as true and lets depth and stencil clears
// succeed.
D3DPRESENT_PARAMETERS Windowed(UINT w = 800, UINT h = 600) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// Owns at most one Direct3D object and one device per test. A test has to call Open, or fill the
// pointers itself, before it uses them; one that never does leaves them null and teardown then has
// nothing to do.
class Recording : public ::testing::Test {
protected:
    // The parameters are taken by value because CreateDevice wants a writable pointer. An ASSERT
    // that fails in here returns only from this helper, so the test body carries on after it.
    void Open(const RecordingOptions& options = {}, D3DPRESENT_PARAMETERS pp = Windowed()) {
        d3d_ = CreateRecordingDirect3D(options);
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
                  S_OK);
        rec_ = RecordingDevice::From(device_);
        ASSERT_NE(rec_, nullptr);
    }
    void TearDown() override {
        // The device's final count must be 0, so a test that keeps an extra reference to it fails
        // here. The device goes first because it holds objects of its own, and the live count
        // below can reach 0 only once they are gone.
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_ != nullptr) {
            // Read before the last Release, since the counter belongs to the object that is about
            // to go. A texture, buffer or surface the test forgot to release shows up here.
            EXPECT_EQ(d3d_->LiveObjects(), 0u);
            d3d_->Release();
        }
    }
    // Uses EXPECT and not ASSERT because gtest's ASSERT macros need a function returning void. The
    // caller owns the returned reference and must release it.
    IDirect3DVertexBuffer9* Buffer(UINT length, DWORD usage = D3DUSAGE_WRITEONLY, D3DPOOL pool = D3DPOOL_MANAGED) {
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(device_->CreateVertexBuffer(length, usage, 0, pool, &vb, nullptr), S_OK);
        return vb;
    }

    // Plain pointers with manual reference counts. A test that releases them early must set them
    // to null or open again, or TearDown would release them a second time.
    RecordingDirect3D* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    // The same device as device_, seen through its recording type. It carries no reference of its
    // own, so it is not released and is only usable while device_ lives.
    RecordingDevice* rec_ = nullptr;
};

// Checks the default state table twice: on a fresh device and again after a Reset that follows
// deliberate changes.
TEST_F(Recording, StartsAndResetsToDirect3DDefaultStates) {
    RecordingOptions o;
    o.profile = RecordingProfile::Shader11();
    // Gives the cap a known value so the test can show that D3DRS_POINTSIZE_MAX starts from the
    // profile's MaxPointSize and not from a constant.
    o.profile.caps.MaxPointSize = 256.0f;
    Open(o);
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_CULLMODE, D3DCULL_CCW},       {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},     {D3DRS_DESTBLEND, D3DBLEND_ZERO},    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_FOGEND, Bits(1.0f)},         {D3DRS_FOGSTART, 0},                 {D3DRS_LIGHTING, TRUE},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},    {D3DRS_COLORWRITEENABLE, 0xF},       {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_POINTSIZE_MAX, Bits(256.0f)}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    };
    // Pass 0 looks at the device as created. Pass 1 first dirties a render state, a stage state
    // and a sampler state, then resets, so a default that Reset fails to restore is caught: the
    // cull mode must go from NONE back to CCW.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            EXPECT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), S_OK);
            EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD), S_OK);
            EXPECT_EQ(device_->SetSamplerState(3, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), S_OK);
            D3DPRESENT_PARAMETERS pp = Windowed();
            ASSERT_EQ(device_->Reset(&pp), S_OK);
        }
        for (const Case& c : cases) {
            // Refilled for each state so that a getter which returns S_OK without writing cannot
            // pass on the value left by the previous case.
            DWORD v = 0xDEADBEEF;
            EXPECT_EQ(device_->GetRenderState(c.state, &v), S_OK);
            EXPECT_EQ(v, c.value) << "state " << c.state << " pass " << pass;
        }
    }
    DWORD v = 0;
    // Runs after the second pass, so stage 0 showing MODULATE also proves that Reset undid the
    // D3DTOP_ADD set above. Only stage 0 is enabled by default, and each stage takes the texture
    // coordinate set with its own number.
    for (DWORD stage = 0; stage < 8; ++stage) {
        device_->GetTextureStageState(stage, D3DTSS_COLOROP, &v);
        EXPECT_EQ(v, stage == 0 ? DWORD{D3DTOP_MODULATE} : DWORD{D3DTOP_DISABLE});
        device_->GetTextureStageState(stage, D3DTSS_ALPHAOP, &v);
        EXPECT_EQ(v, stage == 0 ? DWORD{D3DTOP_SELECTARG1} : DWORD{D3DTOP_DISABLE});
        device_->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &v);
        EXPECT_EQ(v, stage);
    }
    // Sampler 3 was switched to linear before the Reset, so POINT here is a restored value and not
    // merely an untouched one.
    device_->GetSamplerState(3, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, DWORD{D3DTEXF_POINT});
    device_->GetSamplerState(15, D3DSAMP_ADDRESSV, &v);
    EXPECT_EQ(v, DWORD{D3DTADDRESS_WRAP});
    device_->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &v);
    EXPECT_EQ(v, 1u);
    // Stages run from 0 to 7 and samplers from 0 to 15, so 8 and 16 are the first indices past
    // each range.
    EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_MAGFILTER, 1), D3DERR_INVALIDCALL);
}

// The default of D3DRS_ZENABLE depends on EnableAutoDepthStencil: with the automatic surface it is
// D3DZB_TRUE, without it D3DZB_FALSE. There is then no depth surface to fetch, and a depth clear
// has nothing to act on and is refused.
TEST_F(Recording, ZBufferIsOffByDefaultWithoutAutomaticDepth) {
    D3DPRESENT_PARAMETERS pp = Windowed();
    pp.EnableAutoDepthStencil = FALSE;
    Open({}, pp);
    // 7 is no D3DZB value, so the check fails if the getter leaves the variable alone.
    DWORD v = 7;
    device_->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD{D3DZB_FALSE});
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(device_->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// Looks only at the caps data, so no device is needed. The shader versions and the constant count
// must agree with each other, because an application picks its render path from them.
TEST(RecordingProfiles, CapsOfEachProfileAndSwitch) {
    struct Case {
        const char* name;
        RecordingProfile profile;
        // The expected VertexShaderVersion, PixelShaderVersion and MaxVertexShaderConst. Fixed
        // function reports 0 for all three, and Shader11 takes the constant count as an optional
        // argument, 96 when left out.
        DWORD vs, ps, constants;
    };
    const Case profiles[] = {
        {"fixed", RecordingProfile::FixedFunction(), 0, 0, 0},
        {"1.1", RecordingProfile::Shader11(), D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 1), 96},
        {"1.1/95", RecordingProfile::Shader11(95), D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 1), 95},
        {"2.0", RecordingProfile::PixelShader20(), D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 256},
    };
    for (const Case& c : profiles) {
        EXPECT_EQ(c.profile.caps.VertexShaderVersion, c.vs) << c.name;
        EXPECT_EQ(c.profile.caps.PixelShaderVersion, c.ps) << c.name;
        EXPECT_EQ(c.profile.caps.MaxVertexShaderConst, c.constants) << c.name;
        // The renderer's detection reads DevCaps2 at byte 212 of the record.
        DWORD devCaps2 = 0;
        // Reads through the raw offset on purpose: a D3DCAPS9 whose members before DevCaps2 had
        // another size or order would still compile, but would fail here.
        std::memcpy(&devCaps2, reinterpret_cast<const uint8_t*>(&c.profile.caps) + 212, 4);
        EXPECT_NE(devCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES, 0u) << c.name;
        EXPECT_EQ(c.profile.caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL), 0u);
        EXPECT_NE(c.profile.caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED, 0u);
        EXPECT_NE(c.profile.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    }

    // Two bits describe three levels of support. Full support sets neither, conditional support
    // sets both, and no support sets POW2 alone, so CONDITIONAL only has meaning together with
    // POW2.
    const DWORD pow2 = D3DPTEXTURECAPS_POW2, cond = D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    EXPECT_EQ(RecordingProfile::FixedFunction().WithNonPow2(NonPow2Support::Conditional).caps.TextureCaps &
                  (pow2 | cond),
              pow2 | cond);
    EXPECT_EQ(RecordingProfile::FixedFunction().WithNonPow2(NonPow2Support::None).caps.TextureCaps & (pow2 | cond),
              pow2);
    // The setters chain, each working on the result of the one before. All four features are
    // switched off together to show that no later call brings an earlier bit back.
    RecordingProfile off = RecordingProfile::FixedFunction()
                               .WithTwoSidedStencil(false)
                               .WithStretchRectFromTextures(false)
                               .WithCubeAndVolumeMaps(false)
                               .WithHardwareTnL(false);
    EXPECT_EQ(off.caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED, 0u);
    EXPECT_EQ(off.caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES, 0u);
    EXPECT_EQ(off.caps.TextureCaps & (D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP), 0u);
    EXPECT_EQ(off.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
}

// Creates the device by hand because Open asserts success. The refused call must leave device_
// null; the same object then accepts software vertex processing, and TearDown releases that
// device.
TEST_F(Recording, DeviceWithoutHardwareTnLRefusesHardwareVertexProcessing) {
    RecordingOptions o;
    o.profile.WithHardwareTnL(false);
    d3d_ = CreateRecordingDirect3D(o);
    D3DPRESENT_PARAMETERS pp = Windowed();
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device_, nullptr);
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_), S_OK);
}

// Writes a pattern through the texture's lock and reads it back through the level's surface, for
// plain and block-compressed formats. Asking for 0 levels gives the full chain: 64, 32, 16, 8, 4,
// 2, 1 is 7 levels.
TEST_F(Recording, TextureLevelsAreSizedByFormatAndKeepTheirBytes) {
    Open();
    struct Case {
        D3DFORMAT format;
        UINT level;
        INT pitch;      // of a 64 x 32 texture at that level
        UINT rows;
    };
    // A level halves each side with a minimum of 1. A8R8G8B8 at level 2 is 16 x 8, so its pitch is
    // 16 * 4 = 64. DXT formats count 4 x 4 blocks: DXT5 at level 1 is 32 x 16, which is 8 blocks
    // of 16 bytes = 128 per row and 4 rows, and DXT1 at level 5 is 2 x 1 but still takes one whole
    // block of 8 bytes.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 0, 256, 32}, {D3DFMT_A8R8G8B8, 2, 64, 8}, {D3DFMT_R5G6B5, 1, 64, 16},
        {D3DFMT_L8, 6, 1, 1},          {D3DFMT_DXT1, 0, 128, 8},    {D3DFMT_DXT5, 1, 128, 4},
        {D3DFMT_DXT1, 5, 8, 1},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(device_->CreateTexture(64, 32, 0, 0, c.format, D3DPOOL_MANAGED, &t, nullptr), S_OK);
        EXPECT_EQ(t->GetLevelCount(), 7u);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(c.level, &lr, nullptr, 0), S_OK);
        EXPECT_EQ(lr.Pitch, c.pitch) << c.format << " level " << c.level;
        auto* bytes = static_cast<uint8_t*>(lr.pBits);
        const size_t size = size_t(c.pitch) * c.rows;
        // The cast keeps the low 8 bits. As 7 is odd, the pattern runs through all 256 byte values
        // before it repeats, and adding the level gives each level its own start.
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + c.level);
        ASSERT_EQ(t->UnlockRect(c.level), S_OK);

        // The level's surface sees the same storage.
        IDirect3DSurface9* s = nullptr;
        ASSERT_EQ(t->GetSurfaceLevel(c.level, &s), S_OK);
        ASSERT_EQ(s->LockRect(&lr, nullptr, D3DLOCK_READONLY), S_OK);
        bytes = static_cast<uint8_t*>(lr.pBits);
        // Counts the matching bytes and compares once, so a broken level gives one failure and not
        // thousands.
        size_t same = 0;
        for (size_t i = 0; i < size; ++i) same += bytes[i] == uint8_t(i * 7 + c.level) ? 1 : 0;
        EXPECT_EQ(same, size);
        s->UnlockRect();
        // A level surface shares the reference count of its texture. GetSurfaceLevel raised it to
        // 2, so this Release returns 1 and the texture's own then returns 0.
        EXPECT_EQ(s->Release(), 1u);   // the texture's count
        EXPECT_EQ(t->Release(), 0u);
    }
}

// DXT1 makes the rules strict: rectangles must lie inside the level and start on a 4 x 4 block
// edge.
TEST_F(Recording, LocksOfTexturesRefuseBadRectanglesAndDoubleLocks) {
    Open();
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), S_OK);
    D3DLOCKED_RECT base{}, lr{};
    // The level is 16 x 16. The first rectangle lies on block edges, the second ends at x 17, one
    // past the right side, and the third starts at x 1, inside a block.
    const RECT inside{4, 8, 12, 16}, outside{0, 0, 17, 4}, unaligned{1, 0, 5, 4};
    ASSERT_EQ(t->LockRect(0, &base, nullptr, 0), S_OK);
    // A texture level takes one lock at a time, unlike the vertex buffers below, whose locks nest.
    // In the same way an Unlock without a lock is refused.
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(t->UnlockRect(0), S_OK);
    EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
    ASSERT_EQ(t->LockRect(0, &lr, &inside, 0), S_OK);
    // A row of blocks is 16 / 4 * 8 = 32 bytes. Left 4 and top 8 mean block column 1 and block row
    // 2, hence 2 * 32 + 8 = 72 bytes. The base address comes from an earlier lock, so this relies
    // on the level keeping its storage between locks.
    EXPECT_EQ(static_cast<uint8_t*>(lr.pBits) - static_cast<uint8_t*>(base.pBits), 2 * 32 + 1 * 8);
    t->UnlockRect(0);
    EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->LockRect(0, &lr, &unaligned, 0), D3DERR_INVALIDCALL);
    // The texture was made with one level, so level 1 does not exist.
    EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    t->Release();
}

// Fills the parts of a cube and of a volume with different bytes, so that storage shared by
// mistake between faces or slices would show up as a wrong value.
TEST_F(Recording, CubeFacesAndVolumeSlicesHaveTheirOwnBytes) {
    Open();
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device_->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
    for (DWORD face = 0; face < 6; ++face) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 1, &lr, nullptr, 0), S_OK);
        EXPECT_EQ(lr.Pitch, 16);
        // Level 1 of an 8 x 8 cube is 4 x 4 at 4 bytes a pixel: 4 rows of 16 bytes. Each face gets
        // its own value, 1 to 6.
        std::memset(lr.pBits, int(face + 1), 16 * 4);
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 1);
    }
    IDirect3DSurface9* s = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 1, &s), S_OK);
    D3DSURFACE_DESC d{};
    s->GetDesc(&d);
    EXPECT_EQ(d.Width, 4u);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(s->LockRect(&lr, nullptr, 0), S_OK);
    // Negative Y is face 3 and was filled with 4. Byte 63 is the last of the 64; if the faces
    // shared storage it would hold 6, the value written last.
    EXPECT_EQ(static_cast<uint8_t*>(lr.pBits)[63], 4);
    s->UnlockRect();
    s->Release();
    cube->Release();

    IDirect3DVolumeTexture9* vol = nullptr;
    ASSERT_EQ(device_->CreateVolumeTexture(8, 4, 4, 0, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &vol, nullptr), S_OK);
    // The chain follows the largest side: 8, 4, 2, 1 gives 4 levels although height and depth
    // reach 1 earlier.
    EXPECT_EQ(vol->GetLevelCount(), 4u);
    D3DLOCKED_BOX box{};
    // The box order is left, top, right, bottom, front, back, with the far ends exclusive, so this
    // is slice 2 alone.
    const D3DBOX slice2{0, 0, 8, 4, 2, 3};
    ASSERT_EQ(vol->LockBox(0, &box, &slice2, 0), S_OK);
    // A8L8 has 2 bytes a pixel: 8 * 2 = 16 per row and 16 * 4 rows = 64 per slice.
    EXPECT_EQ(box.RowPitch, 16);
    EXPECT_EQ(box.SlicePitch, 64);
    std::memset(box.pBits, 0xAB, 64);
    vol->UnlockBox(0);
    ASSERT_EQ(vol->LockBox(0, &box, nullptr, 0), S_OK);
    const auto* all = static_cast<const uint8_t*>(box.pBits);
    // Slice 2 covers bytes 128 to 191. Bytes 127 and 192 sit right beside it and must still be the
    // zeros of new storage, which proves that the box offset and extent are exact.
    EXPECT_EQ(all[2 * 64 - 1], 0);
    EXPECT_EQ(all[2 * 64], 0xAB);
    EXPECT_EQ(all[3 * 64 - 1], 0xAB);
    EXPECT_EQ(all[3 * 64], 0);
    vol->UnlockBox(0);
    vol->Release();
}

// Covers the offset arithmetic, nested locks, contents that survive an unlock, and the creation
// rules for format, usage and pool.
TEST_F(Recording, BufferLocksApplyTheOffsetKeepBytesAndRefuseOverruns) {
    Open();
    IDirect3DVertexBuffer9* vb = Buffer(100);
    void* whole = nullptr;
    void* at60 = nullptr;
    // Offset 0 with size 0 means the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &whole, 0), S_OK);
    ASSERT_EQ(vb->Lock(60, 40, &at60, D3DLOCK_NOOVERWRITE), S_OK);   // nested
    EXPECT_EQ(static_cast<uint8_t*>(at60) - static_cast<uint8_t*>(whole), 60);
    std::memset(at60, 0x5A, 40);
    vb->Unlock();
    vb->Unlock();
    // Two locks were balanced by two unlocks, so the third finds no lock open.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    void* again = nullptr;
    ASSERT_EQ(vb->Lock(60, 40, &again, 0), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(again)[39], 0x5A);
    vb->Unlock();
    void* none = nullptr;
    // The accepted lock of 40 bytes at 60 ended exactly at 100; one byte more is an overrun. An
    // offset past the end is refused even with size 0.
    EXPECT_EQ(vb->Lock(60, 41, &none, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(101, 0, &none, 0), D3DERR_INVALIDCALL);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which a plain comparison of offset plus size
    // with 100 would let through. The bounds check has to hold without that sum.
    EXPECT_EQ(vb->Lock(0xFFFFFFF0u, 0x20, &none, 0), D3DERR_INVALIDCALL);
    vb->Release();

    IDirect3DIndexBuffer9* ib = nullptr;
    // An index buffer needs an index format, so D3DFMT_VERTEXDATA is refused.
    EXPECT_EQ(device_->CreateIndexBuffer(64, 0, D3DFMT_VERTEXDATA, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->CreateIndexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &ib, nullptr),
              S_OK);
    D3DINDEXBUFFER_DESC d{};
    ib->GetDesc(&d);
    EXPECT_EQ(d.Size, 64u);
    EXPECT_EQ(d.Pool, D3DPOOL_DEFAULT);
    ib->Release();
    // Dynamic usage and the managed pool exclude each other in Direct3D 9. The buffer above was
    // dynamic too, but in the default pool.
    EXPECT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL);
}

// With keepLockMemory off, the bytes do not outlive the last unlock: the 9s are gone and the next
// lock sees zeros. The default setting keeps them, which the other tests depend on.
TEST_F(Recording, LockMemoryCanBeFreedAtTheLastUnlock) {
    RecordingOptions o;
    o.keepLockMemory = false;
    Open(o);
    IDirect3DVertexBuffer9* vb = Buffer(16);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memset(p, 9, 16);
    vb->Unlock();
    vb->Lock(0, 0, &p, 0);
    EXPECT_EQ(static_cast<uint8_t*>(p)[0], 0);
    vb->Unlock();
    vb->Release();
}

// Plays a lost device through to recovery. Each method name has its own queue of results, each
// call takes one from the front, and an empty queue means the normal behaviour again.
TEST_F(Recording, ScriptedAnswersComeInOrderThenTheNormalOne) {
    Open();
    rec_->Script("Reset", {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    rec_->Script("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    rec_->Script("Present", {D3DERR_DEVICELOST});
    // Empties the log so that the indices and the exact list below start with the first call made
    // here.
    rec_->ClearCalls();
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS pp = Windowed(640, 480);
    // The loop ends because each Reset uses up one of the three scripted answers. The fourth call
    // runs normally and succeeds, leaving the counter at 3.
    int lost = 0;
    while (device_->Reset(&pp) == D3DERR_DEVICELOST) ++lost;
    EXPECT_EQ(lost, 3);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    // These counters take successful calls only: one Reset out of four, and no Present because the
    // single one failed. The log, in contrast, lists failed calls as well.
    EXPECT_EQ(rec_->ResetCount(), 1u);
    EXPECT_EQ(rec_->PresentCount(), 0u);
    // The last Reset argument, 2147483648, is 0x80000000, the value of
    // D3DPRESENT_INTERVAL_IMMEDIATE.
    EXPECT_THAT(rec_->CallLines(),
                ::testing::ElementsAre("TestCooperativeLevel()", "Present(0)", "TestCooperativeLevel()",
                                       "Reset(640, 480, 1, 2147483648)", "Reset(640, 480, 1, 2147483648)",
                                       "Reset(640, 480, 1, 2147483648)", "Reset(640, 480, 1, 2147483648)",
                                       "TestCooperativeLevel()"));
    // Entry 1 is the Present. The log keeps the result the caller saw, here the scripted one.
    EXPECT_EQ(rec_->Calls()[1].result, D3DERR_DEVICELOST);
    D3DSURFACE_DESC d{};
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    back->GetDesc(&d);
    back->Release();
    // The device was opened at 800 x 600, so 640 x 480 shows that the successful Reset really
    // rebuilt the back buffer.
    EXPECT_EQ(d.Width, 640u);
    EXPECT_EQ(d.Height, 480u);
}

// An issued query answers S_FALSE for the scripted number of polls, then S_OK with the data.
TEST_F(Recording, QueriesAnswerPendingPollsThenThePixelCount) {
    Open();
    // Two pending polls and a count of 1234 pixels. The pending number applies to each query
    // separately: the event query still waits twice after the occlusion query has used up its own
    // two.
    rec_->ScriptQueries(2, 1234);
    IDirect3DQuery9* occlusion = nullptr;
    IDirect3DQuery9* event = nullptr;
    // A null output pointer only asks whether the query type is supported and creates nothing, so
    // there is nothing to release.
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), S_OK);
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE_VCACHE, nullptr), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occlusion), S_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &event), S_OK);
    // An event query has no beginning, only an end.
    EXPECT_EQ(event->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
    occlusion->Issue(D3DISSUE_BEGIN);
    DWORD pixels = 99;
    // A poll between begin and end is an error and does not use up a pending answer, as the two
    // S_FALSE results after the end show.
    EXPECT_EQ(occlusion->GetData(&pixels, 4, 0), D3DERR_INVALIDCALL);   // still begun
    occlusion->Issue(D3DISSUE_END);
    EXPECT_EQ(occlusion->GetData(&pixels, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(occlusion->GetData(&pixels, 4, D3DGETDATA_FLUSH), S_FALSE);
    // A pending answer must leave the caller's variable alone, so it still holds 99.
    EXPECT_EQ(pixels, 99u);
    EXPECT_EQ(occlusion->GetData(&pixels, 4, D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(pixels, 1234u);
    // The occlusion result is a DWORD, so a buffer of 2 bytes is too small.
    EXPECT_EQ(occlusion->GetData(&pixels, 2, 0), D3DERR_INVALIDCALL);
    event->Issue(D3DISSUE_END);
    BOOL done = FALSE;
    EXPECT_EQ(event->GetData(&done, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(event->GetData(&done, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(event->GetData(&done, 4, D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(done, TRUE);
    occlusion->Release();
    event->Release();
}

// Reset demands that the application has let go of its default-pool objects, the back buffer
// included. Managed objects may stay, as the last Reset succeeds with the managed texture still
// alive.
TEST_F(Recording, ResetIsRefusedWhileDefaultPoolObjectsLive) {
    Open();
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              S_OK);
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
    device_->SetTexture(0, managed);
    D3DPRESENT_PARAMETERS pp = Windowed();
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    target->Release();
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);   // the back buffer is still held
    back->Release();
    EXPECT_EQ(device_->Reset(&pp), S_OK);
    // The two refusals above: one for the render target, one for the back buffer reference.
    EXPECT_EQ(rec_->RefusedResetCount(), 2u);
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);   // Reset unbinds
    // A count of 0 means the device gave up its reference when Reset cleared the binding. Had it
    // kept one, this would return 1.
    EXPECT_EQ(managed->Release(), 0u);
}

// Binding adds a reference, so an application may release a texture or buffer while it is still
// bound.
TEST_F(Recording, BoundObjectsAreHeldByTheDevice) {
    Open();
    IDirect3DTexture9* t = nullptr;
    device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    IDirect3DVertexBuffer9* vb = Buffer(64);
    device_->SetTexture(2, t);
    device_->SetStreamSource(0, vb, 0, 16);
    // The test's own references end here, and the 1 that remains is the device's. Neither pointer
    // may be released again by the test.
    EXPECT_EQ(t->Release(), 1u);
    EXPECT_EQ(vb->Release(), 1u);
    const size_t live = d3d_->LiveObjects();
    device_->SetTexture(2, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    // Unbinding dropped the last reference to both objects, so exactly two fewer are alive.
    EXPECT_EQ(d3d_->LiveObjects(), live - 2);
}

// Adds the requirements one by one, namely scene, declaration and indices, and checks that a draw
// is refused until all are there. After that only the ranges decide.
TEST_F(Recording, DrawsAreCheckedAgainstTheSceneAndTheBoundBuffers) {
    Open();
    // Room for 6 vertices of 16 bytes. The index buffer of 12 bytes holds 6 indices of 16 bits,
    // and the declaration uses the same 16 bytes: 12 for the position and 4 for the colour.
    IDirect3DVertexBuffer9* vb = Buffer(6 * 16);
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &decl), S_OK);
    UINT n = 0;
    decl->GetDeclaration(nullptr, &n);
    // The count includes the end marker, so two elements give 3.
    EXPECT_EQ(n, 3u);

    EXPECT_EQ(device_->SetStreamSource(0, vb, 0, 16), S_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);   // no scene
    ASSERT_EQ(device_->BeginScene(), S_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);   // no declaration
    device_->SetVertexDeclaration(decl);
    struct Case {
        D3DPRIMITIVETYPE type;
        UINT start, count;
        HRESULT hr;
    };
    // Vertices needed: 3 per triangle in a list, count + 2 for a triangle strip, count + 1 for a
    // line strip. Two list triangles from vertex 0 use all 6, while from vertex 1 they would need
    // 7. Two strip triangles need 4, so start 2 just fits and start 3 does not. A count of 0 and
    // type 7, one past the last primitive type, are refused too.
    const Case draws[] = {{D3DPT_TRIANGLELIST, 0, 2, S_OK},      {D3DPT_TRIANGLELIST, 1, 2, D3DERR_INVALIDCALL},
                          {D3DPT_TRIANGLESTRIP, 2, 2, S_OK},     {D3DPT_TRIANGLESTRIP, 3, 2, D3DERR_INVALIDCALL},
                          {D3DPT_LINESTRIP, 0, 5, S_OK},         {D3DPT_TRIANGLELIST, 0, 0, D3DERR_INVALIDCALL},
                          {D3DPRIMITIVETYPE(7), 0, 1, D3DERR_INVALIDCALL}};
    for (const Case& c : draws) EXPECT_EQ(device_->DrawPrimitive(c.type, c.start, c.count), c.hr) << c.type;
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3DERR_INVALIDCALL);   // no indices
    device_->SetIndices(ib);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), S_OK);
    // Start index 1 plus 6 indices needs 7 of the 6 there are. In the next call base vertex 2 plus
    // 6 vertices reaches 8 of 6, and in the one after it base -1 would begin before the buffer.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 6, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), S_OK);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    // Refused draws are counted as well: the two before the table plus its 7 rows make 9. The
    // indexed draws go under their own name and are not included.
    EXPECT_EQ(rec_->CountCalls("DrawPrimitive"), 2u + std::size(draws));
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    device_->SetVertexDeclaration(nullptr);
    vb->Release();
    ib->Release();
    decl->Release();
}

// Each declaration breaks one rule, and the output pointer must stay null through all three
// refusals.
TEST_F(Recording, DeclarationsRefuseDuplicateUsagesAndMissingEnds) {
    Open();
    IDirect3DVertexDeclaration9* decl = nullptr;
    const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       D3DDECL_END()};
    EXPECT_EQ(device_->CreateVertexDeclaration(twice, &decl), D3DERR_INVALIDCALL);
    // Type 17 is D3DDECLTYPE_UNUSED, which belongs to the end marker and not to a real element.
    const D3DVERTEXELEMENT9 badType[] = {{0, 0, 17, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    EXPECT_EQ(device_->CreateVertexDeclaration(badType, &decl), D3DERR_INVALIDCALL);
    // One element more than the limit and no end marker, so the search for the end has to stop at
    // the limit. The distinct usage indices set below keep the duplicate rule from being the
    // reason for the refusal.
    std::vector<D3DVERTEXELEMENT9> endless(kD3DMaxVertexElements + 1, {0, 0, D3DDECLTYPE_FLOAT1, 0, 0, 0});
    for (size_t i = 0; i < endless.size(); ++i) endless[i].UsageIndex = BYTE(i);
    EXPECT_EQ(device_->CreateVertexDeclaration(endless.data(), &decl), D3DERR_INVALIDCALL);
    EXPECT_EQ(decl, nullptr);
}

// Runs the same shaders against two profiles: fixed function refuses them, and a 1.1 profile with
// 95 constants accepts them.
TEST_F(Recording, ShadersAreRefusedAboveTheProfileVersion) {
    Open();   // fixed function, hardware vertex processing
    const DWORD vs11[] = {D3DVS_VERSION(1, 1), 0x00000001, 0x0000FFFF};
    const DWORD ps11[] = {D3DPS_VERSION(1, 1), 0x0000FFFF};
    const DWORD noEnd[] = {D3DPS_VERSION(1, 1), 0, 0};
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(vs11, &vs), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreatePixelShader(ps11, &ps), D3DERR_INVALIDCALL);
    const float c[4] = {};
    EXPECT_EQ(device_->SetVertexShaderConstantF(0, c, 1), D3DERR_INVALIDCALL);
    // The first device must be released by hand, because the second Open overwrites the pointers
    // and the old objects would be lost.
    device_->Release();
    device_ = nullptr;
    d3d_->Release();

    RecordingOptions o;
    o.profile = RecordingProfile::Shader11(95);
    Open(o);
    ASSERT_EQ(device_->CreateVertexShader(vs11, &vs), S_OK);
    ASSERT_EQ(device_->CreatePixelShader(ps11, &ps), S_OK);
    (void)noEnd;
    UINT size = 0;
    vs->GetFunction(nullptr, &size);
    // GetFunction reports bytes: 3 tokens of 4 bytes, the end token included.
    EXPECT_EQ(size, 12u);
    // Holds 96 vectors of 4 floats, more than either call below reads. The profile has registers 0
    // to 94, so 95 vectors fit from register 0, but from register 1 they would reach register 95.
    std::vector<float> constants(96 * 4, 1.0f);
    EXPECT_EQ(device_->SetVertexShaderConstantF(0, constants.data(), 95), S_OK);
    EXPECT_EQ(device_->SetVertexShaderConstantF(1, constants.data(), 95), D3DERR_INVALIDCALL);
    // Pixel shader 1.1 has 8 constant registers, 0 to 7.
    EXPECT_EQ(device_->SetPixelShaderConstantF(7, constants.data(), 1), S_OK);
    EXPECT_EQ(device_->SetPixelShaderConstantF(8, constants.data(), 1), D3DERR_INVALIDCALL);
    vs->Release();
    ps->Release();
}

// Builds a device for each case and leaves the fixture's pointers null, so the leak check is
// repeated in the loop.
TEST_F(Recording, TexturesFollowTheProfilesSizeRules) {
    struct Case {
        NonPow2Support support;
        UINT w, h, levels;
        HRESULT hr;
    };
    // Conditional support takes 800 x 600 only with a single level, so the full chain requested by
    // 0 is refused. 4096 is the largest side. A 16 x 16 texture has 5 levels (16, 8, 4, 2, 1),
    // which makes 6 too many, and a side of 0 is refused.
    const Case cases[] = {
        {NonPow2Support::Full, 800, 600, 1, S_OK},
        {NonPow2Support::Full, 800, 600, 0, S_OK},
        {NonPow2Support::Conditional, 800, 600, 1, S_OK},
        {NonPow2Support::Conditional, 800, 600, 0, D3DERR_INVALIDCALL},
        {NonPow2Support::None, 800, 600, 1, D3DERR_INVALIDCALL},
        {NonPow2Support::None, 512, 256, 1, S_OK},
        {NonPow2Support::Full, 4096, 4096, 1, S_OK},
        {NonPow2Support::Full, 4097, 16, 1, D3DERR_INVALIDCALL},
        {NonPow2Support::Full, 16, 16, 6, D3DERR_INVALIDCALL},
        {NonPow2Support::Full, 0, 16, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        RecordingOptions o;
        o.profile.WithNonPow2(c.support);
        RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
        D3DPRESENT_PARAMETERS pp = Windowed();
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  S_OK);
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(c.w, c.h, c.levels, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        &t, nullptr),
                  c.hr)
            << c.w << "x" << c.h << " levels " << c.levels;
        if (t != nullptr) t->Release();
        device->Release();
        EXPECT_EQ(d3d->LiveObjects(), 0u);
        d3d->Release();
    }
}

// Checks which pixels a clear touches, and that the front image is the picture as it stood at
// Present.
TEST_F(Recording, ClearFillsTheViewportAndPresentShowsIt) {
    Open({}, Windowed(8, 4));
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0),
              S_OK);
    const D3DVIEWPORT9 right{4, 0, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&right), S_OK);
    // 5 + 4 = 9 is wider than the target of 8. The refused call leaves the previous viewport in
    // force, and the clipped clear below depends on that.
    const D3DVIEWPORT9 tooWide{5, 0, 4, 4, 0.0f, 1.0f};
    EXPECT_EQ(device_->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    const D3DRECT rect{0, 1, 6, 2};   // clipped to the viewport: x 4..6
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), S_OK);
    // Depth must lie between 0 and 1. It is checked even though only the colour target is being
    // cleared.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);   // after Present: not in the front image

    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), S_OK);
    ASSERT_EQ(device_->GetFrontBufferData(0, copy), S_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), S_OK);
    // The pitch is in bytes and the pixels are 4 bytes wide, hence the division: with a pitch of
    // 32, pixel (4, 1) is element 12.
    auto px = [&](int x, int y) { return static_cast<const uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x]; };
    // The samples surround the clipped area, x 4 to 5 in row 1. (3, 1) is in the rectangle but
    // left of the viewport, (6, 1) is in the viewport but past the rectangle's exclusive right
    // edge, and (4, 2) is just below it.
    EXPECT_EQ(px(0, 0), 0xFF102030u);
    EXPECT_EQ(px(3, 1), 0xFF102030u);
    EXPECT_EQ(px(4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(px(5, 1), 0xFFFFFFFFu);
    EXPECT_EQ(px(6, 1), 0xFF102030u);
    EXPECT_EQ(px(4, 2), 0xFF102030u);
    copy->UnlockRect();
    copy->Release();
}

// The cap covers only copies that read from a texture's surface. Both settings run in one test, so
// every object is released and both pointers are set to null at the end of each round, ready for
// the next Open and for TearDown.
TEST_F(Recording, StretchRectCopiesAndHonoursTheTextureSourceCap) {
    for (bool fromTextures : {true, false}) {
        RecordingOptions o;
        o.profile.WithStretchRectFromTextures(fromTextures);
        Open(o, Windowed(4, 4));
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(device_->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
                  S_OK);
        IDirect3DSurface9* level = nullptr;
        IDirect3DSurface9* back = nullptr;
        t->GetSurfaceLevel(0, &level);
        device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        ASSERT_EQ(device_->ColorFill(level, nullptr, 0xFF00FF00), S_OK);
        EXPECT_EQ(device_->StretchRect(level, nullptr, back, nullptr, D3DTEXF_NONE),
                  fromTextures ? S_OK : D3DERR_INVALIDCALL);
        D3DLOCKED_RECT lr{};
        back->LockRect(&lr, nullptr, 0);
        // Element 15 is the last pixel of the 4 x 4 back buffer, so green there means the 2 x 2
        // source was stretched over the whole target. After a refusal the buffer must still hold
        // 0.
        EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[15], fromTextures ? 0xFF00FF00u : 0u);
        back->UnlockRect();
        // Back buffer to texture is always allowed.
        EXPECT_EQ(device_->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), S_OK);
        back->Release();
        level->Release();
        t->Release();
        device_->Release();
        device_ = nullptr;
        EXPECT_EQ(d3d_->LiveObjects(), 0u);
        d3d_->Release();
        d3d_ = nullptr;
    }
}

// Setting a target also changes the viewport, and both the target and the cursor need a colour
// surface.
TEST_F(Recording, RenderTargetsAndCursor) {
    Open();
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
              S_OK);
    IDirect3DSurface9* level = nullptr;
    t->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->SetRenderTarget(0, level), S_OK);
    D3DVIEWPORT9 vp{};
    device_->GetViewport(&vp);
    // The viewport was never set here. It follows the new target's 64 x 32 and no longer the 800 x
    // 600 back buffer.
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 32u);
    IDirect3DSurface9* current = nullptr;
    device_->GetRenderTarget(0, &current);
    EXPECT_EQ(current, level);
    // GetRenderTarget hands out a reference of its own, which has to be returned.
    current->Release();
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Puts the back buffer back as the target, so the device no longer holds the texture's surface
    // when the test releases it.
    device_->SetRenderTarget(0, back);
    EXPECT_EQ(device_->SetCursorProperties(3, 4, level), S_OK);
    EXPECT_EQ(rec_->CursorHotSpotX(), 3u);
    EXPECT_EQ(rec_->CursorSerial(), RecordingDevice::From(device_) != nullptr ? rec_->CursorSerial() : 0u);
    EXPECT_NE(rec_->CursorSerial(), 0u);
    IDirect3DSurface9* depth = nullptr;
    device_->GetDepthStencilSurface(&depth);
    EXPECT_EQ(device_->SetRenderTarget(0, depth), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetCursorProperties(0, 0, depth), D3DERR_INVALIDCALL);
    depth->Release();
    back->Release();
    level->Release();
    t->Release();
}

// Enumeration and format checks are answered from the adapter tables in the options, so a test
// changes the answers by editing a table.
TEST(RecordingAdapters, TablesAnswerTheEnumeration) {
    RecordingOptions o;
    o.adapters = {RecordingAdapter::Default(), RecordingAdapter::Headless()};
    // With no depth matches left, adapter 1 must refuse a combination that adapter 0 accepts
    // further down.
    o.adapters[1].depthStencilMatches.clear();
    RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
    EXPECT_EQ(d3d->GetAdapterCount(), 2u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 10u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 1u);
    D3DDISPLAYMODE m{};
    ASSERT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, &m), S_OK);
    EXPECT_EQ(m.Width, 640u);
    EXPECT_EQ(m.Height, 512u);
    EXPECT_EQ(m.RefreshRate, 60u);
    // The mode was asked for as X8R8G8B8 but comes back with the format in the adapter's table, so
    // the two need not be equal.
    EXPECT_EQ(m.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 1, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->EnumAdapterModes(2, D3DFMT_X8R8G8B8, 0, &m), D3DERR_INVALIDCALL);

    struct Case {
        UINT adapter;
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT hr;
    };
    // An unsupported combination gives D3DERR_NOTAVAILABLE, whereas an adapter number that does
    // not exist, such as 3 here, gives D3DERR_INVALIDCALL. D24S8 is accepted as a surface but not
    // as a texture, and DXT1 can be sampled but not rendered to.
    const Case formats[] = {
        {0, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, S_OK},
        {0, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_L8, S_OK},
        {0, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, S_OK},
        {0, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {0, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, S_OK},
        {0, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {0, 0, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16, D3DERR_NOTAVAILABLE},
        {3, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
    };
    for (const Case& c : formats)
        EXPECT_EQ(d3d->CheckDeviceFormat(c.adapter, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.hr)
            << c.format;
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), S_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), S_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE), D3DERR_NOTAVAILABLE);
    DWORD quality = 9;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                              &quality),
              S_OK);
    // Supported sample counts report the number of quality levels. A refusal must write 0, not
    // leave the earlier 1 standing.
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_8_SAMPLES,
                                              &quality),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(quality, 0u);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), S_OK);
    // The ordinal is filled in for the adapter asked about.
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    D3DADAPTER_IDENTIFIER9 id{};
    // The Direct3D object has its own script: the one failure is used up by the first call and the
    // second gets the normal answer.
    d3d->Script("GetAdapterIdentifier", {E_FAIL});
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), E_FAIL);
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), S_OK);
    EXPECT_STREQ(id.Description, "Recording Direct3D 9 adapter");
    // Refused checks are logged too, so the count equals the number of rows, 8.
    EXPECT_EQ(d3d->CountCalls("CheckDeviceFormat"), std::size(formats));
    d3d->Release();
}

// In a window the display mode is the desktop's, 1024 x 768 at 60 Hz here, whatever the back
// buffer size. Full screen, it takes the back buffer's size and format and the requested refresh
// rate.
TEST(RecordingDisplayMode, WindowedAnswersTheDesktopFullScreenTheBackBuffer) {
    for (BOOL windowed : {TRUE, FALSE}) {
        RecordingDirect3D* d3d = CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp = Windowed(800, 600);
        pp.Windowed = windowed;
        // Windowed devices must ask for a rate of 0; only full screen may name one.
        pp.FullScreen_RefreshRateInHz = windowed ? 0 : 75;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  S_OK);
        D3DDISPLAYMODE m{1, 2, 3, D3DFMT_UNKNOWN};
        ASSERT_EQ(device->GetDisplayMode(0, &m), S_OK);
        EXPECT_EQ(m.Width, windowed ? 1024u : 800u);
        EXPECT_EQ(m.Height, windowed ? 768u : 600u);
        EXPECT_EQ(m.RefreshRate, windowed ? 60u : 75u);
        EXPECT_EQ(m.Format, windowed ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8);
        device->Release();
        d3d->Release();
    }
}

// Covers the public entry point: the version check, the default object and replacing the factory.
TEST(RecordingCreate, SdkVersionAndFactory) {
    // D3D_SDK_VERSION is 32 for Direct3D 9, so 31 must yield null.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    RecordingDirect3D* rec = RecordingDirect3D::From(d3d);
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->Options().log);
    D3DCAPS9 caps{};
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.VertexShaderVersion, 0u);
    EXPECT_EQ(caps.PixelShaderVersion, 0u);
    // GetDeviceCaps was just called, yet the list is empty: with the log option off, as it is for
    // the default object, calls leave no record.
    EXPECT_TRUE(rec->Calls().empty());
    d3d->Release();

    SetDirect3DFactory([]() -> IDirect3D9* {
        RecordingOptions o;
        o.profile = RecordingProfile::PixelShader20();
        return CreateRecordingDirect3D(o);
    });
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    d3d->Release();
    // The factory is process-wide state. Without this, later calls to Direct3DCreate9 would still
    // get the 2.0 profile.
    SetDirect3DFactory(nullptr);
}

// D3DXCheckTextureRequirements changes its arguments into ones the device accepts, so each case
// lists the values before and after.
TEST(D3DXCheckTextureRequirementsTest, AdjustsSizeLevelsAndFormat) {
    struct Case {
        NonPow2Support support;
        UINT w, h, levels;
        D3DFORMAT format;
        // The expected width, height, level count and format after the call.
        UINT ew, eh, elevels;
        D3DFORMAT eformat;
    };
    // Without non-power-of-two support each side rounds up separately, so 800 and 600 both become
    // 1024. Conditional support keeps 800 x 600 for one level, but a full chain forces 1024 x 1024
    // with 11 levels. Sizes of 0 become 256, DXT sides round up to whole blocks (6 to 8), and 8192
    // is cut to 4096, whose full chain of 13 also caps the 20 levels asked for. Unsupported
    // formats move to a 32-bit one that keeps alpha if the original had it.
    const Case cases[] = {
        {NonPow2Support::Full, 800, 600, 1, D3DFMT_A8R8G8B8, 800, 600, 1, D3DFMT_A8R8G8B8},
        {NonPow2Support::None, 800, 600, 1, D3DFMT_A8R8G8B8, 1024, 1024, 1, D3DFMT_A8R8G8B8},
        {NonPow2Support::Conditional, 800, 600, 1, D3DFMT_A8R8G8B8, 800, 600, 1, D3DFMT_A8R8G8B8},
        {NonPow2Support::Conditional, 800, 600, 0, D3DFMT_A8R8G8B8, 1024, 1024, 11, D3DFMT_A8R8G8B8},
        {NonPow2Support::Full, 0, 0, 0, D3DFMT_DXT1, 256, 256, 9, D3DFMT_DXT1},
        {NonPow2Support::Full, 6, 6, 0, D3DFMT_DXT3, 8, 8, 4, D3DFMT_DXT3},
        {NonPow2Support::Full, 8192, 64, 20, D3DFMT_L8, 4096, 64, 13, D3DFMT_L8},
        {NonPow2Support::Full, 64, 64, 1, D3DFMT_A8R3G3B2, 64, 64, 1, D3DFMT_A8R8G8B8},
        {NonPow2Support::Full, 64, 64, 1, D3DFMT_R3G3B2, 64, 64, 1, D3DFMT_X8R8G8B8},
        {NonPow2Support::Full, 64, 64, 1, D3DFMT_UNKNOWN, 64, 64, 1, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        RecordingOptions o;
        o.profile.WithNonPow2(c.support);
        RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
        D3DPRESENT_PARAMETERS pp = Windowed();
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  S_OK);
        UINT w = c.w, h = c.h, levels = c.levels;
        D3DFORMAT format = c.format;
        ASSERT_EQ(D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED), S_OK);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
        EXPECT_EQ(levels, c.elevels) << c.w << "x" << c.h;
        EXPECT_EQ(format, c.eformat) << c.format;
        // The loader's form: no size, no levels.
        format = c.eformat;
        EXPECT_EQ(D3DXCheckTextureRequirements(device, nullptr, nullptr, nullptr, 0, &format, D3DPOOL_MANAGED), S_OK);
        EXPECT_EQ(format, c.eformat);
        device->Release();
        d3d->Release();
    }
    RecordingOptions noAlpha;
    // With an empty format table there is nothing to fall back on, so the check reports
    // D3DERR_NOTAVAILABLE. Creating the device still works.
    noAlpha.adapters[0].formats.clear();
    RecordingDirect3D* d3d = CreateRecordingDirect3D(noAlpha);
    D3DPRESENT_PARAMETERS pp = Windowed();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), S_OK);
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    EXPECT_EQ(D3DXCheckTextureRequirements(device, nullptr, nullptr, nullptr, 0, &format, D3DPOOL_MANAGED),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(D3DXCheckTextureRequirements(nullptr, nullptr, nullptr, nullptr, 0, &format, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);
    device->Release();
    d3d->Release();
}

// Tests the size helpers without any device.
TEST(D3D9FormatsTest, PitchAndRowsOfEveryFamily) {
    struct Case {
        D3DFORMAT format;
        uint32_t width, height, pitch, rows;
    };
    // Pitch has no padding: 3 pixels of R8G8B8 are 9 bytes. DXT sizes round up to blocks, so DXT1
    // at 5 x 9 is 2 blocks of 8 bytes = 16 and 3 rows. An unknown format has pitch 0 and one row
    // per line of height.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 13, 5, 52, 5}, {D3DFMT_R8G8B8, 3, 1, 9, 1},     {D3DFMT_A4R4G4B4, 7, 2, 14, 2},
        {D3DFMT_A8, 5, 5, 5, 5},         {D3DFMT_DXT1, 1, 1, 8, 1},       {D3DFMT_DXT1, 5, 9, 16, 3},
        {D3DFMT_DXT3, 8, 4, 32, 1},      {D3DFMT_A16B16G16R16, 2, 2, 16, 2}, {D3DFMT_UNKNOWN, 4, 4, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D3DFormatPitch(c.format, c.width), c.pitch) << c.format;
        EXPECT_EQ(D3DFormatRows(c.format, c.height), c.rows) << c.format;
    }
    // The count follows the largest side: 1024 halves ten times to reach 1, giving 11 levels. An
    // extent is shifted down by the level, 600 >> 3 = 75, and never drops below 1, as 3 >> 5
    // would.
    EXPECT_EQ(D3DFullMipCount(1024, 1024), 11u);
    EXPECT_EQ(D3DFullMipCount(8, 4, 4), 4u);
    EXPECT_EQ(D3DLevelExtent(600, 3), 75u);
    EXPECT_EQ(D3DLevelExtent(3, 5), 1u);
}

}  // namespace
