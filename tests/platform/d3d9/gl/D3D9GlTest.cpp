// The GL device against Direct3D 9's formulas: a 128 x 128 back buffer is
// drawn, presented and read back through GetFrontBufferData. These run only
// where windows have GL (the CTest case runs them under their own Xvfb).
#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "platform/win32/Win32.h"
#include "support/FrontBuffer.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The cases below write 128, 64 and their probe positions as plain numbers, and the golden images
// have this size, so changing it means changing all of them.
constexpr UINT kSize = 128;

// 28 bytes without padding. The member order and offsets have to agree with kTElements, because
// Draw copies these structs byte for byte into the vertex buffer.
struct TVertex {   // pre-transformed, coloured, one texture set
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// Also 28 bytes, but the third texture coordinate takes the place of the colour. It pairs with
// kCElements.
struct CVertex {   // pre-transformed with a 3D texture coordinate
    float x, y, z, rhw;
    float u, v, w;
};

// 36 bytes, paired with kLElements: the normal starts at 12, the colour at 24 and the texture
// coordinate at 28.
struct LVertex {   // untransformed with a normal
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};

// POSITIONT marks positions that are already in screen space, so the world, view and projection
// matrices and the lighting are skipped for them.
const D3DVERTEXELEMENT9 kTElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
// POSITION, unlike POSITIONT, sends the vertices through the transforms. The lighting, fog and
// culling cases need that.
const D3DVERTEXELEMENT9 kLElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                        {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
const D3DVERTEXELEMENT9 kCElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
const D3DVERTEXELEMENT9 kPElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                        D3DDECL_END()};

// Shift 24 gives alpha, 16 red, 8 green and 0 blue, each as 0 to 255.
int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// The default slack of 2 steps per channel absorbs differences in rounding between GL and the
// formulas computed here.
bool Near(uint32_t a, uint32_t b, int tolerance = 2) { return testsupport::NearColour(a, b, tolerance); }

std::string Hex(uint32_t c) { return testsupport::HexColour(c); }

// Owns a window, a GL-backed device with a 128 x 128 back buffer, and the vertex declarations. Its
// members are public because the case lambdas and RunCases are not members: they get the fixture
// by reference and use the device and the declarations directly.
class GlDeviceTest : public ::testing::Test {
public:
    // A skip or a failed ASSERT leaves SetUp early and the test body does not run, but TearDown
    // still does. The members start as null so that it can tell how far this got.
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "D3D9GlTest";
        // The result is not checked, because an earlier test in the same process may already have
        // registered the class.
        RegisterClassA(&wc);
        RECT r{0, 0, LONG(kSize), LONG(kSize)};
        // Grows the rectangle by the frame and caption so that the client area is 128 x 128 and
        // the back buffer maps to it pixel for pixel. The style has to match the one passed to
        // CreateWindowExA.
        AdjustWindowRect(&r, WS_CAPTION | WS_THICKFRAME, FALSE);
        hwnd_ = CreateWindowExA(0, "D3D9GlTest", "gl", WS_CAPTION | WS_THICKFRAME, 0, 0, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        d3d_ = CreateGlDirect3D();
        ASSERT_NE(d3d_, nullptr);
        pp_ = {};
        pp_.BackBufferWidth = kSize;
        pp_.BackBufferHeight = kSize;
        // The back buffer keeps alpha: many probes compare it, and the destination-alpha blend
        // factors read it.
        pp_.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp_.BackBufferCount = 1;
        pp_.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp_.hDeviceWindow = hwnd_;
        pp_.Windowed = TRUE;
        pp_.EnableAutoDepthStencil = TRUE;
        // Eight stencil bits are needed by the stencil cases, which count on 0 - 1 becoming 255.
        pp_.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Present does not wait for the screen's refresh, which would add up over all the cases.
        pp_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, hwnd_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp_, &device_),
                  S_OK);
        device_->CreateVertexDeclaration(kTElements, &tDecl_);
        device_->CreateVertexDeclaration(kLElements, &lDecl_);
        device_->CreateVertexDeclaration(kPElements, &pDecl_);
        device_->CreateVertexDeclaration(kCElements, &cDecl_);
        // Direct3D starts with lighting on and counter-clockwise culling. A Reset brings both
        // defaults back, so code that resets has to repeat these calls if it needs them.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    // Releases in reverse order of creation, skipping what SetUp did not reach. The query test
    // also calls this by hand and then clears the members, so that the fixture's own call finds
    // nothing left to do.
    void TearDown() override {
        if (device_ != nullptr) {
            // Bound objects are held by the device, so they are unbound before the declarations
            // and the device are released.
            device_->SetVertexDeclaration(nullptr);
            device_->SetStreamSource(0, nullptr, 0, 0);
            for (DWORD s = 0; s < 8; ++s) device_->SetTexture(s, nullptr);
        }
        for (IUnknown* o : {static_cast<IUnknown*>(tDecl_), static_cast<IUnknown*>(lDecl_),
                            static_cast<IUnknown*>(pDecl_), static_cast<IUnknown*>(cDecl_)})
            if (o != nullptr) o->Release();
        if (device_ != nullptr) {
            // The device has to be gone after this release. A reference that a test forgot to give
            // back shows up here.
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_ != nullptr) d3d_->Release();
        if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    }

    // Draws vertices from a fresh buffer (released after the draw).
    template <class V>
    void Draw(D3DPRIMITIVETYPE type, const std::vector<V>& vertices, IDirect3DVertexDeclaration9* decl, UINT count) {
        // The count passed to this helper is in primitives, not vertices: a strip of four vertices
        // is 2, a list of five points is 5.
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(device_->CreateVertexBuffer(UINT(vertices.size() * sizeof(V)), D3DUSAGE_WRITEONLY, 0,
                                              D3DPOOL_MANAGED, &vb, nullptr),
                  S_OK);
        void* p = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, vertices.data(), vertices.size() * sizeof(V));
        vb->Unlock();
        device_->SetVertexDeclaration(decl);
        device_->SetStreamSource(0, vb, 0, sizeof(V));
        ASSERT_EQ(device_->BeginScene(), S_OK);
        EXPECT_EQ(device_->DrawPrimitive(type, 0, count), S_OK);
        device_->EndScene();
        // The stream is unbound first, so that the release below drops the last reference.
        device_->SetStreamSource(0, nullptr, 0, 0);
        vb->Release();
    }

    // A pre-transformed rectangle [x0, x1) x [y0, y1) as two triangles.
    void Rect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1) {
        // Strip order is top-left, top-right, bottom-left, bottom-right, which makes the first
        // triangle clockwise on screen. With rhw = 1 the z value goes to the depth test as it
        // stands.
        const std::vector<TVertex> v = {{x0, y0, z, 1, color, u0, v0}, {x1, y0, z, 1, color, u1, v0},
                                        {x0, y1, z, 1, color, u0, v1}, {x1, y1, z, 1, color, u1, v1}};
        Draw(D3DPT_TRIANGLESTRIP, v, tDecl_, 2);
    }

    // Presents and reads the front buffer back (0xAARRGGBB, rows top first).
    std::vector<uint32_t> Frame() {
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
        std::vector<uint32_t> pixels = ReadFrontBuffer(device_, kSize, kSize);
        EXPECT_EQ(pixels.size(), size_t(kSize) * kSize);
        // EXPECT lets the test go on after a failed read, so the vector is brought to full size
        // and the probes can index it without running past its end.
        pixels.resize(size_t(kSize) * kSize);
        return pixels;
    }

    // Fills level 0 only, and the caller owns the returned reference. The bytes are copied as one
    // block without looking at the pitch, so they must be packed exactly as the locked level is.
    IDirect3DTexture9* Texture(UINT w, UINT h, D3DFORMAT format, const void* bytes, size_t size, UINT levels = 1) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device_->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &t, nullptr), S_OK);
        D3DLOCKED_RECT lr{};
        t->LockRect(0, &lr, nullptr, 0);
        std::memcpy(lr.pBits, bytes, size);
        t->UnlockRect(0);
        return t;
    }

    // With point filtering each pixel shows one texel unmixed, and clamping keeps coordinates at
    // the border from wrapping to the opposite side. Only u and v are set; the volume case sets w
    // itself.
    void PointSampling(DWORD sampler = 0) {
        device_->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device_->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    // Untransformed rectangle in [-1, 1] clip units (y up) at depth z, through
    // an orthographic projection over [0, 1] depth unless the case set its own.
    void Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1) {
        // The larger y is the top of the screen, so y1 gets v0. The normals point to -z, toward a
        // viewer who looks along +z, so a light shining along +z meets them head-on.
        const std::vector<LVertex> v = {{x0, y1, z, 0, 0, -1, color, u0, v0}, {x1, y1, z, 0, 0, -1, color, u1, v0},
                                        {x0, y0, z, 0, 0, -1, color, u0, v1}, {x1, y0, z, 0, 0, -1, color, u1, v1}};
        Draw(D3DPT_TRIANGLESTRIP, v, lDecl_, 2);
    }
    void Ortho() {
        Matrix4 p;
        // A 2 x 2 view volume leaves x and y in [-1, 1] unchanged, so positions can be written in
        // clip units.
        D3DXMatrixOrthoLH(&p, 2.0f, 2.0f, 0.0f, 1.0f);
        device_->SetTransform(D3DTS_PROJECTION, &p);
    }
    void Perspective() {
        Matrix4 p;
        // With a 90 degree field of view and a square aspect, the visible range at depth z is -z
        // to z. A quad from -5 to 5 at depth 5 therefore fills the screen, which the fog, light
        // and projection cases build on.
        D3DXMatrixPerspectiveFovLH(&p, 3.14159265f / 2, 1.0f, 1.0f, 100.0f);
        device_->SetTransform(D3DTS_PROJECTION, &p);
    }
    // Sets one stage's operation and both arguments, for colour and for alpha. Other stages keep
    // their state; after a Reset stage 1 is off, so a case that uses it has to set it up.
    void Stage(DWORD stage, DWORD colorOp, DWORD arg1, DWORD arg2, DWORD alphaOp, DWORD alpha1, DWORD alpha2) {
        device_->SetTextureStageState(stage, D3DTSS_COLOROP, colorOp);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alpha1);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alpha2);
    }
    // The address of the parameter is enough, because Texture copies the four bytes before it
    // returns.
    IDirect3DTexture9* Solid(D3DCOLOR c) { return Texture(1, 1, D3DFMT_A8R8G8B8, &c, 4); }

    // Clears depth to the farthest value and stencil to 0, which is the starting point of the
    // depth, stencil and query checks.
    void Clear(D3DCOLOR c) { device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, c, 1.0f, 0); }

    HWND hwnd_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexDeclaration9* tDecl_ = nullptr;
    IDirect3DVertexDeclaration9* lDecl_ = nullptr;
    IDirect3DVertexDeclaration9* pDecl_ = nullptr;
    IDirect3DVertexDeclaration9* cDecl_ = nullptr;
    // Kept after SetUp because the same parameters are passed to each Reset that restores the
    // normal size.
    D3DPRESENT_PARAMETERS pp_{};
};

// Compares with the golden PNG of the case (written instead when
// SK_UPDATE_GOLDENS is set): channels within 2, at most 0.5% of pixels off
// (edges of primitives).
void ExpectGolden(const std::string& name, const std::vector<uint32_t>& pixels) {
    EXPECT_EQ(testsupport::CompareGolden(std::string(SK_SOURCE_DIR) + "/tests/platform/d3d9/gl/golden/" + name + ".png", kSize,
                                         kSize, pixels),
              "");
}

// One pixel, counted from the top-left corner, and the colour that the formulas give for it.
struct Probe {
    int x, y;
    uint32_t expected;
};

// The name is also the file name of the golden image, so it has to be unique. The draw function
// starts on a freshly reset device and leaves the frame in the back buffer; RunCases presents it.
struct GoldenCase {
    std::string name;
    std::function<void(GlDeviceTest&)> draw;
    std::vector<Probe> probes;
};

}  // namespace

namespace {

// Mixes each channel on its own and rounds to the nearest step. For opaque red to opaque blue at
// 1/3, red is 255 x 2/3 = 170 and blue is 85, which gives 0xFFAA0055.
uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s : {0, 8, 16, 24}) {
        const float v = float(Channel(a, s)) * (1 - t) + float(Channel(b, s)) * t;
        out |= uint32_t(std::lround(v)) << s;
    }
    return out;
}

// Builds the table of cases. Expected colours come from constants or are computed here on the CPU,
// not read from the device. The lambdas run after this function has returned, so they capture what
// they need by value; a reference to a local would dangle.
std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> cases;
    cases.push_back({"clear_whole", [](GlDeviceTest& t) { t.Clear(0xFF336699); }, {{0, 0, 0xFF336699}, {127, 127, 0xFF336699}}});
    cases.push_back({"clear_viewport",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFFFF0000);
                         const D3DVIEWPORT9 vp{32, 16, 64, 48, 0.0f, 1.0f};
                         t.device_->SetViewport(&vp);
                         // A clear is limited to the viewport: columns 32 to 95 and rows 16 to 63.
                         // The probes sit on both sides of these edges, so an offset of one pixel
                         // or a flipped y axis shows.
                         t.device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
                     },
                     {{31, 16, 0xFFFF0000}, {32, 16, 0xFF0000FF}, {95, 63, 0xFF0000FF}, {96, 63, 0xFFFF0000},
                      {95, 64, 0xFFFF0000}, {32, 15, 0xFFFF0000}}});
    // Pixel centres at integers: a rectangle from 10 to 20 covers pixels 10..19.
    cases.push_back({"positiont_coverage",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Rect(10, 10, 20, 20, 0xFFFFFFFF);
                         // The same rule with half pixels: the first centre not left of 40.5 is 41
                         // and the last one before 50.5 is 50, so pixels 41 to 50 are covered.
                         t.Rect(40.5f, 40.5f, 50.5f, 50.5f, 0xFF00FF00);
                     },
                     {{10, 10, 0xFFFFFFFF}, {19, 19, 0xFFFFFFFF}, {9, 10, 0xFF000000}, {20, 19, 0xFF000000},
                      {19, 20, 0xFF000000}, {10, 9, 0xFF000000}, {41, 41, 0xFF00FF00}, {50, 50, 0xFF00FF00},
                      {40, 41, 0xFF000000}, {51, 50, 0xFF000000}}});
    // Every format: a 2 x 2 texture drawn over the target, point sampled.
    struct Format {
        const char* name;
        D3DFORMAT format;
        // The bytes are in memory order, as they are copied into the locked texture, while the
        // expected values are written as 0xAARRGGBB.
        std::vector<uint8_t> texels;   // 2 x 2, rows top first
        uint32_t expected[4];          // top-left, top-right, bottom-left, bottom-right
    };
    const std::vector<Format> formats = {
        {"a8r8g8b8", D3DFMT_A8R8G8B8, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80, 0x80, 0xFF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080}},
        {"x8r8g8b8", D3DFMT_X8R8G8B8, {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x00},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF302010}},
        {"r5g6b5", D3DFMT_R5G6B5, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
        {"x1r5g5b5", D3DFMT_X1R5G5B5, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
        {"a1r5g5b5", D3DFMT_A1R5G5B5, {0x00, 0xFC, 0xE0, 0x83, 0x1F, 0x80, 0xFF, 0xFF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
        {"a4r4g4b4", D3DFMT_A4R4G4B4, {0x00, 0xFF, 0xF0, 0xF0, 0x0F, 0xF0, 0x88, 0xF8},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF888888}},
        {"l8", D3DFMT_L8, {0x00, 0x40, 0x80, 0xFF}, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
        {"a8", D3DFMT_A8, {0x00, 0x40, 0x80, 0xFF}, {0x00000000, 0x40000000, 0x80000000, 0xFF000000}},
        {"a8l8", D3DFMT_A8L8, {0x10, 0xFF, 0x80, 0x40, 0xFF, 0x80, 0x00, 0x00},
         {0xFF101010, 0x40808080, 0x80FFFFFF, 0x00000000}},
    };
    // Each format becomes a case of its own with its own golden image, so a failure names the
    // format.
    for (const Format& f : formats) {
        cases.push_back({std::string("format_") + f.name,
                         [f](GlDeviceTest& t) {
                             // The background is a colour that no format is expected to give, so a
                             // draw that did nothing cannot pass.
                             t.Clear(0xFF202020);
                             IDirect3DTexture9* tex = t.Texture(2, 2, f.format, f.texels.data(), f.texels.size());
                             t.device_->SetTexture(0, tex);
                             t.PointSampling();
                             // By default argument 1 is the texture, so the stage outputs the
                             // texel alone, and the white vertex colour has no part in the result.
                             t.device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                             t.device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                             t.device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
                             // Each texel covers 64 x 64 pixels, and the probes at 32 and 96 are
                             // the middles of these squares.
                             t.Rect(0, 0, 128, 128, 0xFFFFFFFF);
                             // Unbinding first lets the release below free the texture; otherwise
                             // the device would still hold it.
                             t.device_->SetTexture(0, nullptr);
                             tex->Release();
                         },
                         {{32, 32, f.expected[0]}, {96, 32, f.expected[1]}, {32, 96, f.expected[2]}, {96, 96, f.expected[3]}}});
    }
    // DXT: one 4 x 4 block per format, rows selecting the four palette entries.
    {
        // Colour 0 red (0xF800), colour 1 blue (0x001F); row r uses index r.
        const uint8_t colorBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
        const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
        // Colour 0 is the larger 16-bit value, which selects the mode with four opaque colours:
        // index 2 is one third of the way to blue and index 3 is two thirds.
        const uint32_t rows[4] = {red, blue, Lerp(red, blue, 1.0f / 3), Lerp(red, blue, 2.0f / 3)};
        std::vector<uint8_t> dxt1(colorBlock, colorBlock + 8);
        std::vector<uint8_t> dxt3 = {0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x88, 0x00, 0x00};   // alpha rows 15, 15, 8, 0
        dxt3.insert(dxt3.end(), colorBlock, colorBlock + 8);
        // DXT5: alpha 0 = 255, alpha 1 = 0; rows use indices 0, 1, 2 (6/7 a0 + 1/7 a1), 7 (255).
        std::vector<uint8_t> dxt5 = {0xFF, 0x00};
        {
            uint64_t bits = 0;
            const int idx[4] = {0, 1, 2, 7};
            // Sixteen indices of three bits each, pixel 0 in the lowest bits. The second row,
            // pixels 4 to 7, puts index 1 at bits 12, 15, 18 and 21.
            for (int p = 0; p < 16; ++p) bits |= uint64_t(idx[p / 4]) << (3 * p);
            // The 48 bits go out lowest byte first. With the two end values they make the 8-byte
            // alpha part, and the colour part comes after it.
            for (int b = 0; b < 6; ++b) dxt5.push_back(uint8_t(bits >> (8 * b)));
        }
        dxt5.insert(dxt5.end(), colorBlock, colorBlock + 8);
        struct Dxt {
            const char* name;
            D3DFORMAT format;
            std::vector<uint8_t> block;
            // The alpha expected in each row. In the DXT5 case index 2 gives 255 x 6/7 = 219 and
            // index 7 gives 255 / 7 = 36.
            uint32_t alpha[4];
        };
        const std::vector<Dxt> dxts = {{"dxt1", D3DFMT_DXT1, dxt1, {255, 255, 255, 255}},
                                       {"dxt3", D3DFMT_DXT3, dxt3, {255, 255, 0x88, 0}},
                                       {"dxt5", D3DFMT_DXT5, dxt5, {255, 0, 219, 36}}};
        for (const Dxt& d : dxts) {
            std::vector<Probe> probes;
            // Block row r covers screen rows 32r to 32r + 31 and is probed in the middle, at 32r +
            // 16. The colour comes from the shared palette and the alpha from the format.
            for (int r = 0; r < 4; ++r)
                probes.push_back({64, r * 32 + 16, (rows[r] & 0x00FFFFFF) | (d.alpha[r] << 24)});
            cases.push_back({d.name,
                             [d](GlDeviceTest& t) {
                                 t.Clear(0xFF202020);
                                 IDirect3DTexture9* tex = t.Texture(4, 4, d.format, d.block.data(), d.block.size());
                                 t.device_->SetTexture(0, tex);
                                 t.PointSampling();
                                 t.device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                                 t.device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                                 t.Rect(0, 0, 128, 128, 0xFFFFFFFF);
                                 t.device_->SetTexture(0, nullptr);
                                 tex->Release();
                             },
                             probes});
        }
    }

    // Stage operations on texture T, diffuse D and texture factor F.
    {
        // The three alphas differ (0x80, 0xC0, 0x40), so a blend that takes its weight from the
        // wrong source gives another colour.
        const D3DCOLOR T = 0x80C06020, D = 0xC0204080, F = 0x40FF8000;
        struct Op {
            DWORD op, arg1, arg2;
            // Computes one colour channel, with inputs from 0 to 1. The alphas are passed
            // separately because the blend operations weight all three colour channels by them.
            std::function<float(float t, float d, float f, float at, float ad, float af)> channel;
        };
        // In the first stage the current colour is the diffuse, so BLENDCURRENTALPHA is expected
        // to weight by the diffuse alpha.
        const std::vector<Op> ops = {
            {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return t * d; }},
            {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::min(1.f, 2 * t * d); }},
            {D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::min(1.f, 4 * t * d); }},
            {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::min(1.f, t + d); }},
            {D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::clamp(t + d - .5f, 0.f, 1.f); }},
            {D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::clamp(2 * (t + d - .5f), 0.f, 1.f); }},
            {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float) { return std::max(0.f, t - d); }},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float, float, float, float, float) { return t; }},
            {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float, float d, float, float, float, float) { return d; }},
            {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float ad, float) { return t * ad + d * (1 - ad); }},
            {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float at, float, float) { return t * at + d * (1 - at); }},
            {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float, float af) { return t * af + d * (1 - af); }},
            {D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, [](float t, float d, float, float, float ad, float) { return t * ad + d * (1 - ad); }},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, [](float, float, float, float at, float, float) { return at; }},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, [](float t, float, float, float, float, float) { return 1 - t; }},
            {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, [](float, float, float f, float, float, float) { return f; }},
            {D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, [](float, float d, float f, float, float, float) { return f * (1 - d); }},
        };
        std::vector<Probe> probes;
        for (size_t i = 0; i < ops.size(); ++i) {
            // The alpha stage selects the diffuse in each of these draws, so alpha is 0xC0
            // throughout.
            uint32_t expected = 0xC0000000u;
            for (int sh : {16, 8, 0}) {
                const float t = Channel(T, sh) / 255.f, d = Channel(D, sh) / 255.f, f = Channel(F, sh) / 255.f;
                const float v = ops[i].channel(t, d, f, Channel(T, 24) / 255.f, Channel(D, 24) / 255.f, Channel(F, 24) / 255.f);
                // For MODULATE, red is 0xC0 x 0x20 / 255 = 192 x 32 / 255 = 24, or 0x18. Clamping
                // comes before rounding, so a result above 1 cannot spill into the next channel.
                expected |= uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)) << sh;
            }
            // Each operation gets a stripe 7 pixels wide, probed in its middle column. The 17
            // stripes take 119 of the 128 pixels, so there is room for just one more.
            probes.push_back({int(i) * 7 + 3, 64, expected});
        }
        cases.push_back({"stage_ops",
                         [ops, T, F](GlDeviceTest& t) {
                             t.Clear(0xFF000000);
                             IDirect3DTexture9* tex = t.Solid(T);
                             t.device_->SetTexture(0, tex);
                             t.PointSampling();
                             t.device_->SetRenderState(D3DRS_TEXTUREFACTOR, F);
                             for (size_t i = 0; i < ops.size(); ++i) {
                                 t.Stage(0, ops[i].op, ops[i].arg1, ops[i].arg2, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
                                 // The colour repeats the constant D from above; the two have to
                                 // change together, or the expected values no longer describe the
                                 // draw.
                                 t.Rect(float(i * 7), 0, float(i * 7 + 7), 128, 0xC0204080);
                             }
                             t.device_->SetTexture(0, nullptr);
                             tex->Release();
                         },
                         probes});
    }
    // A two-stage cascade: stage 1 modulates stage 0's result by its own texture.
    cases.push_back({"stage_cascade",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         IDirect3DTexture9* a = t.Solid(0xFF808080);
                         IDirect3DTexture9* b = t.Solid(0xFFFF0000);
                         t.device_->SetTexture(0, a);
                         t.device_->SetTexture(1, b);
                         t.PointSampling(0);
                         t.PointSampling(1);
                         t.Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.Stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT);
                         // Stage 1 would read texture coordinate set 1 by default, but the
                         // vertices carry only set 0.
                         t.device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
                         // Yellow times grey 0x80 is (0x80, 0x80, 0). Stage 1 multiplies that by
                         // red, which leaves (0x80, 0, 0).
                         t.Rect(0, 0, 128, 128, 0xFFFFFF00);
                         t.device_->SetTexture(0, nullptr);
                         t.device_->SetTexture(1, nullptr);
                         a->Release();
                         b->Release();
                     },
                     {{64, 64, 0xFF800000}}});
    cases.push_back({"alpha_test_greater",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
                         t.device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
                         // GREATER is strict: alpha 0x80 passes, while 0x60, equal to the
                         // reference, and 0x40 are dropped and leave the black background.
                         // Blending is off, so the passing pixels also write their alpha of 0x80.
                         t.device_->SetRenderState(D3DRS_ALPHAREF, 0x60);
                         t.Rect(0, 0, 40, 128, 0x80FFFFFF);
                         t.Rect(40, 0, 80, 128, 0x60FFFFFF);
                         t.Rect(80, 0, 128, 128, 0x40FFFFFF);
                     },
                     {{20, 64, 0x80FFFFFF}, {60, 64, 0xFF000000}, {100, 64, 0xFF000000}}});
    {
        const D3DCOLOR S = 0xC0C08000, Dst = 0x80404040;
        struct Pair {
            DWORD src, dst;
        };
        const std::vector<Pair> pairs = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                         {D3DBLEND_ONE, D3DBLEND_ONE},           {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                                         {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},     {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA},
                                         {D3DBLEND_ONE, D3DBLEND_ZERO},          {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}};
        // Gives the factor for one channel from the source and destination values and alphas. The
        // default branch returns one minus the destination, so a pair with a factor not listed
        // here needs its own case first.
        auto factor = [](DWORD b, float s, float d, float as, float ad) {
            switch (b) {
            case D3DBLEND_ZERO: return 0.f;
            case D3DBLEND_ONE: return 1.f;
            case D3DBLEND_SRCCOLOR: return s;
            case D3DBLEND_INVSRCCOLOR: return 1 - s;
            case D3DBLEND_SRCALPHA: return as;
            case D3DBLEND_INVSRCALPHA: return 1 - as;
            case D3DBLEND_DESTALPHA: return ad;
            case D3DBLEND_INVDESTALPHA: return 1 - ad;
            case D3DBLEND_DESTCOLOR: return d;
            default: return 1 - d;
            }
        };
        std::vector<Probe> probes;
        for (size_t i = 0; i < pairs.size(); ++i) {
            uint32_t expected = 0;
            const float as = Channel(S, 24) / 255.f, ad = Channel(Dst, 24) / 255.f;
            // Alpha is included, because without separate alpha blending the same two factors
            // apply to it. In that pass s and d are the alphas themselves.
            for (int sh : {24, 16, 8, 0}) {
                const float s = Channel(S, sh) / 255.f, d = Channel(Dst, sh) / 255.f;
                // For the first pair, red is 192 x 0.753 + 64 x 0.247 = 160, or 0xA0.
                const float v = s * factor(pairs[i].src, s, d, as, ad) + d * factor(pairs[i].dst, s, d, as, ad);
                expected |= uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)) << sh;
            }
            // Eight stripes of 16 pixels fill the whole width, so a ninth pair would need narrower
            // ones.
            probes.push_back({int(i) * 16 + 8, 64, expected});
        }
        cases.push_back({"blend_pairs",
                         [pairs, S, Dst](GlDeviceTest& t) {
                             // The clear supplies the destination colour and alpha that the
                             // factors read. Stripes do not overlap, so each pair blends with this
                             // value and not with an earlier result.
                             t.Clear(Dst);
                             t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                             t.device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                             for (size_t i = 0; i < pairs.size(); ++i) {
                                 t.device_->SetRenderState(D3DRS_SRCBLEND, pairs[i].src);
                                 t.device_->SetRenderState(D3DRS_DESTBLEND, pairs[i].dst);
                                 t.Rect(float(i * 16), 0, float(i * 16 + 16), 128, S);
                             }
                         },
                         probes});
    }
    {
        std::vector<Probe> probes;
        // Indexed by function number minus one. A new depth of 0.25 against 0.5 passes LESS,
        // LESSEQUAL, NOTEQUAL and ALWAYS, the entries that are true.
        const bool pass[8] = {false, true, false, true, false, true, false, true};   // NEVER .. ALWAYS for 0.25 vs 0.5
        for (int i = 0; i < 8; ++i) probes.push_back({i * 16 + 8, 64, pass[i] ? 0xFF00FF00u : 0xFFFF0000u});
        cases.push_back({"depth_functions",
                         [](GlDeviceTest& t) {
                             t.Clear(0xFF000000);
                             t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                             t.device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
                             // The clear left depth at 1.0. Writing 0.5 everywhere with ALWAYS
                             // gives each function the same stored value to compare with.
                             t.device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
                             t.Rect(0, 0, 128, 128, 0xFFFF0000, 0.5f);
                             for (DWORD f = D3DCMP_NEVER; f <= D3DCMP_ALWAYS; ++f) {
                                 t.device_->SetRenderState(D3DRS_ZFUNC, f);
                                 // Function f draws the stripe that starts at (f - 1) x 16. Each
                                 // stripe is touched once, so a depth written by one function
                                 // cannot influence the next.
                                 t.Rect(float((f - 1) * 16), 0, float(f * 16), 128, 0xFF00FF00, 0.25f);
                             }
                         },
                         probes});
    }
    cases.push_back({"stencil_incr_decr_notequal",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
                         t.device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
                         // With the colour writes off, the counting draws change only the stencil
                         // and the screen stays black until the last rectangle.
                         t.device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
                         t.device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
                         t.Rect(0, 0, 64, 128, 0xFFFFFFFF);
                         t.Rect(0, 0, 64, 128, 0xFFFFFFFF);
                         t.Rect(64, 0, 128, 128, 0xFFFFFFFF);
                         // So far the left half holds 2 and the right half 1. The next rectangle
                         // lowers columns 32 to 95 of the upper half, which leaves 1 on its left
                         // part and 0 on its right part.
                         t.device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
                         t.Rect(32, 0, 96, 64, 0xFFFFFFFF);
                         t.Rect(96, 96, 128, 128, 0xFFFFFFFF);
                         t.Rect(96, 96, 128, 128, 0xFFFFFFFF);   // 1 - 2 wraps to 255
                         t.device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
                         // KEEP makes the final rectangle read the counts without changing them.
                         t.device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
                         t.device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
                         t.device_->SetRenderState(D3DRS_STENCILREF, 1);
                         // White appears where the count is not 1: at 2 on the left, at 0 in the
                         // upper middle and at 255 in the lower right corner. The other areas hold
                         // 1 and stay black.
                         t.Rect(0, 0, 128, 128, 0xFFFFFFFF);
                     },
                     {{16, 32, 0xFFFFFFFF}, {16, 96, 0xFFFFFFFF}, {48, 32, 0xFF000000}, {48, 96, 0xFFFFFFFF},
                      {80, 32, 0xFFFFFFFF}, {80, 96, 0xFF000000}, {112, 32, 0xFF000000}, {112, 112, 0xFFFFFFFF}}});
    cases.push_back({"stencil_two_sided",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
                         // The plain stencil states now serve clockwise triangles and the CCW
                         // states the others. Both windings have to reach the stencil, so this
                         // relies on culling being off, as RunCases sets it.
                         t.device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
                         t.device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
                         t.device_->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
                         t.device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
                         t.device_->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
                         t.device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
                         // Left: clockwise on screen; right: counter-clockwise.
                         const std::vector<TVertex> cw = {{0, 0, .5f, 1, 0, 0, 0}, {64, 0, .5f, 1, 0, 0, 0}, {0, 128, .5f, 1, 0, 0, 0},
                                                          {64, 0, .5f, 1, 0, 0, 0}, {64, 128, .5f, 1, 0, 0, 0}, {0, 128, .5f, 1, 0, 0, 0}};
                         const std::vector<TVertex> ccw = {{64, 0, .5f, 1, 0, 0, 0}, {64, 128, .5f, 1, 0, 0, 0}, {128, 0, .5f, 1, 0, 0, 0},
                                                           {128, 0, .5f, 1, 0, 0, 0}, {64, 128, .5f, 1, 0, 0, 0}, {128, 128, .5f, 1, 0, 0, 0}};
                         // The clockwise half is raised from 0 to 1, while the counter-clockwise
                         // half drawn next is lowered from 0 and wraps to 255.
                         t.Draw(D3DPT_TRIANGLELIST, cw, t.tDecl_, 2);
                         t.Draw(D3DPT_TRIANGLELIST, ccw, t.tDecl_, 2);
                         // The final rectangles are ordinary draws and need one test for both
                         // faces.
                         t.device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
                         t.device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
                         t.device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
                         t.device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
                         t.device_->SetRenderState(D3DRS_STENCILREF, 1);
                         t.Rect(0, 0, 128, 128, 0xFFFFFFFF);
                         t.device_->SetRenderState(D3DRS_STENCILREF, 255);
                         // Only a count that wrapped matches 255. A decrement that stopped at 0
                         // would leave the right half black.
                         t.Rect(0, 0, 128, 128, 0xFFFF0000);
                     },
                     {{32, 64, 0xFFFFFFFF}, {96, 64, 0xFFFF0000}}});
    cases.push_back({"cull_mirrored",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Ortho();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         // Clockwise on screen: top-left, top-right, lower-left.
                         auto tri = [&](float y0, float y1) {
                             const std::vector<LVertex> v = {{-0.9f, y1, 0.5f, 0, 0, -1, 0xFF00FF00, 0, 0},
                                                             {-0.1f, y1, 0.5f, 0, 0, -1, 0xFF00FF00, 0, 0},
                                                             {-0.9f, y0, 0.5f, 0, 0, -1, 0xFF00FF00, 0, 0}};
                             t.Draw(D3DPT_TRIANGLELIST, v, t.lDecl_, 1);
                         };
                         Matrix4 mirror;
                         // Negating x moves the triangle to the other half of the screen and turns
                         // its clockwise winding into a counter-clockwise one.
                         D3DXMatrixScaling(&mirror, -1, 1, 1);
                         const Matrix4 identity = Matrix4::Identity();
                         for (DWORD cull : {DWORD(D3DCULL_CCW), DWORD(D3DCULL_CW)}) {
                             t.device_->SetRenderState(D3DRS_CULLMODE, cull);
                             // Each cull mode gets its own half of the screen. CCW, in the upper
                             // half, keeps the plain triangle on the left and drops the mirrored
                             // one; CW, in the lower half, does the opposite. The device has to
                             // judge winding after the world transform for this to hold.
                             const float y0 = cull == D3DCULL_CCW ? 0.1f : -0.9f;
                             t.device_->SetTransform(D3DTS_WORLD, &identity);
                             tri(y0, y0 + 0.8f);
                             t.device_->SetTransform(D3DTS_WORLD, &mirror);
                             tri(y0, y0 + 0.8f);
                         }
                     },
                     {{16, 16, 0xFF00FF00}, {112, 16, 0xFF000000}, {16, 80, 0xFF000000}, {112, 80, 0xFF00FF00}}});
    cases.push_back({"fog_linear",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Perspective();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
                         t.device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
                         t.device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
                         const float start = 10, end = 20;
                         DWORD bits;
                         // Render states are DWORDs, and this one is read as a float, so the bits
                         // are copied. A normal conversion would pass the integer 10, which is a
                         // tiny number when read as a float.
                         std::memcpy(&bits, &start, 4);
                         t.device_->SetRenderState(D3DRS_FOGSTART, bits);
                         std::memcpy(&bits, &end, 4);
                         t.device_->SetRenderState(D3DRS_FOGEND, bits);
                         const float zs[3] = {10, 15, 20};
                         for (int i = 0; i < 3; ++i) {
                             // Screen thirds are multiplied by the depth, which the perspective
                             // divide cancels, so the three quads stand side by side at equal
                             // width whatever their distance.
                             const float z = zs[i], a = -1 + i * (2.f / 3), b = a + 2.f / 3;
                             // The part of the quad's own colour that remains is (20 - z) / 10:
                             // all of it at depth 10, half at 15, which mixes red and blue to 0x80
                             // each, and none at 20.
                             t.Quad(a * z, -z, b * z, z, z, 0xFFFF0000);
                         }
                     },
                     {{21, 64, 0xFFFF0000}, {64, 64, 0xFF800080}, {107, 64, 0xFF0000FF}}});
    cases.push_back({"lights",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Perspective();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_LIGHTING, TRUE);
                         // With a material ambient of 1 this adds 0x20 to each channel, whichever
                         // light is on.
                         t.device_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
                         D3DMATERIAL9 m{};
                         m.Diffuse = {1, 1, 1, 1};
                         m.Ambient = {1, 1, 1, 1};
                         t.device_->SetMaterial(&m);
                         D3DLIGHT9 dir{};
                         dir.Type = D3DLIGHT_DIRECTIONAL;
                         dir.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
                         // The light travels along +z and the quads face -z, so it meets them at
                         // full strength.
                         dir.Direction = {0, 0, 1};
                         D3DLIGHT9 point{};
                         point.Type = D3DLIGHT_POINT;
                         point.Diffuse = {1, 0, 0, 1};
                         // Centred on its quad and 5 units in front of it, so the four corners are
                         // equally far away. They get the same light, and interpolation keeps that
                         // value over the whole quad.
                         point.Position = {-2.5f, -2.5f, 0};
                         point.Range = 100;
                         // The other two attenuation terms stay 0, so the light does not weaken
                         // with distance and only the angle counts.
                         point.Attenuation0 = 1;
                         // Range and attenuation are taken over from the point light, so those
                         // have to be filled in before this copy.
                         D3DLIGHT9 spot = point;
                         spot.Type = D3DLIGHT_SPOT;
                         spot.Diffuse = {0, 1, 0, 1};
                         spot.Position = {2.5f, -2.5f, 0};
                         spot.Direction = {0, 0, 1};
                         // The cone angles are full angles: the inner cone reaches 0.8 radians
                         // from its axis. The corners lie at acos(0.816), about 0.62, so they get
                         // the full light without falloff.
                         spot.Theta = 1.6f;
                         spot.Phi = 2.0f;
                         spot.Falloff = 1;
                         // Top-left: directional on the material; top-right: on the vertex colour.
                         t.device_->SetLight(0, &dir);
                         t.device_->LightEnable(0, TRUE);
                         t.device_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
                         // The vertex colour is ignored and the material's 1 is used: red is 0x20
                         // + 0.5 x 255 = 0xA0, green is 0x60, and blue is clamped at 0xFF.
                         t.Quad(-5, 0, 0, 5, 5, 0xFF808080);
                         t.device_->SetRenderState(D3DRS_COLORVERTEX, TRUE);
                         t.Quad(0, 0, 5, 5, 5, 0xFF808080);
                         // One light is on at a time, so each quarter of the screen shows a single
                         // light plus the ambient.
                         t.device_->LightEnable(0, FALSE);
                         t.device_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
                         // Bottom-left: a point light 5 in front; bottom-right: a spot light's cone.
                         t.device_->SetLight(1, &point);
                         t.device_->LightEnable(1, TRUE);
                         t.Quad(-5, -5, 0, 0, 5, 0xFFFFFFFF);
                         t.device_->LightEnable(1, FALSE);
                         t.device_->SetLight(2, &spot);
                         t.device_->LightEnable(2, TRUE);
                         t.Quad(0, -5, 5, 0, 5, 0xFFFFFFFF);
                     },
                     // Ambient 0x20 plus each light, lit per vertex: the directional light at
                     // N.L = 1 (halved by the vertex colour), the point light at N.L = 0.816 in
                     // each corner, the spot's corners inside its inner cone.
                     {{32, 32, 0xFFA060FF}, {96, 32, 0xFF6040A0}, {32, 96, 0xFFF02020}, {96, 96, 0xFF20F020}}});
    cases.push_back({"specular_argument",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Perspective();
                         t.device_->SetRenderState(D3DRS_LIGHTING, TRUE);
                         t.device_->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
                         D3DMATERIAL9 m{};
                         m.Diffuse = m.Ambient = {1, 1, 1, 1};
                         m.Specular = {1, 1, 1, 1};
                         m.Power = 0;   // the highlight's full strength wherever the light reaches
                         t.device_->SetMaterial(&m);
                         D3DLIGHT9 dir{};
                         dir.Type = D3DLIGHT_DIRECTIONAL;
                         dir.Diffuse = {1, 1, 1, 1};
                         dir.Specular = {0.25f, 0.125f, 0.375f, 1.0f};
                         dir.Direction = {0, 0, 1};
                         t.device_->SetLight(0, &dir);
                         t.device_->LightEnable(0, TRUE);
                         // The stage reads the lit specular alone; with the specular enabled
                         // Direct3D also adds it after the stages (left), without it there is none (right).
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR,
                                 D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
                         // The stage yields (0.25, 0.125, 0.375) and the sum after the stages adds
                         // the same again: (0.5, 0.25, 0.75), or 0x80, 0x40, 0xBF.
                         t.Quad(-5, -5, 0, 5, 5, 0xFFFFFFFF);
                         t.device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
                         t.Quad(0, -5, 5, 5, 5, 0xFFFFFFFF);
                         // The same light on the diffuse next: the material and ambient are back.
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
                                 D3DTA_CURRENT);
                         // At depth 4 this quad spans a quarter of the range to each side of the
                         // centre, pixels 48 to 79, so the probes near the left and right edges
                         // still see the two quads before it. Depth testing is off, so it simply
                         // covers them.
                         t.Quad(-1, -1, 1, 1, 4, 0xFFFFFFFF);
                         t.device_->LightEnable(0, FALSE);
                     },
                     // 2 x (0.25, 0.125, 0.375); black; ambient 0x40 + diffuse 1 clamped to white.
                     {{20, 20, 0xFF8040BF}, {108, 20, 0xFF000000}, {64, 64, 0xFFFFFFFF}}});
    // Without D3DRS_SPECULARENABLE a lit draw gets no highlight (GL's lighting
    // would add one); a stage selecting the specular reads black, then, with the
    // same stages and the specular enabled, twice the highlight.
    cases.push_back({"specular_enable",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Perspective();
                         t.device_->SetRenderState(D3DRS_LIGHTING, TRUE);
                         t.device_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
                         D3DMATERIAL9 m{};
                         m.Diffuse = m.Ambient = {1, 1, 1, 1};
                         m.Specular = {1, 1, 1, 1};
                         m.Power = 0;
                         t.device_->SetMaterial(&m);
                         D3DLIGHT9 dir{};
                         dir.Type = D3DLIGHT_DIRECTIONAL;
                         dir.Diffuse = {0.25f, 0.25f, 0.25f, 1};
                         dir.Specular = {0.25f, 0.125f, 0.375f, 1.0f};
                         dir.Direction = {0, 0, 1};
                         t.device_->SetLight(0, &dir);
                         t.device_->LightEnable(0, TRUE);
                         t.device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
                                 D3DTA_CURRENT);
                         // The material and the light both have a specular colour here, so a
                         // highlight that was let through would push this quarter above 0x60.
                         t.Quad(-5, -5, 0, 0, 5, 0xFFFFFFFF);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR,
                                 D3DTA_CURRENT);
                         t.Quad(0, -5, 5, 0, 5, 0xFFFFFFFF);
                         // Only this switch changes between the two draws; the stages stay the
                         // same. The device has to react to the state alone, without a stage
                         // change to trigger it.
                         t.device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
                         t.Quad(-5, 0, 5, 5, 5, 0xFFFFFFFF);
                         t.device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
                         t.device_->LightEnable(0, FALSE);
                     },
                     // Ambient 0x20 + diffuse 0x40; black; 2 x (0.25, 0.125, 0.375).
                     {{32, 96, 0xFF606060}, {96, 96, 0xFF000000}, {64, 32, 0xFF8040BF}}});
    cases.push_back({"modulatecolor_addalpha",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         IDirect3DTexture9* tex = t.Solid(0xFF808080);
                         // The texture sits on stage 1 only. Stage 0 passes the vertex colour on,
                         // so its alpha reaches stage 1 as the current alpha, which the operation
                         // adds to each colour channel.
                         t.device_->SetTexture(1, tex);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
                                 D3DTA_CURRENT);
                         t.Stage(1, D3DTOP_MODULATECOLOR_ADDALPHA, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1,
                                 D3DTA_CURRENT, D3DTA_CURRENT);
                         t.device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
                         // Colour (0.25, 0.5, 0.75) with alpha 0.25: colour x 0.502 + 0.25.
                         t.Rect(0, 0, 128, 128, 0x404080BF);
                         t.device_->SetTexture(1, nullptr);
                         t.device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                         tex->Release();
                     },
                     {{64, 64, 0x406080A0}}});
    // The texture factor reaches every unit that reads it, also one that was
    // not in use when the factor last changed.
    cases.push_back({"texture_factor_per_unit",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
                                 D3DTA_CURRENT);
                         t.Stage(1, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                                 D3DTA_CURRENT);
                         // The first strip uses the factor through stage 1, so that unit has taken
                         // over this value.
                         t.device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF404040);
                         t.Rect(0, 0, 40, 128, 0xFF00FF00);
                         t.device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                         // The factor changes while stage 1 is off. If the new value went only to
                         // units in use, unit 1 would keep 0x404040.
                         t.device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
                         t.Rect(44, 0, 84, 128, 0xFF00FF00);
                         t.device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
                         // Stage 1 is back without the factor being set again. A stale factor
                         // would give 0x004000 here, as in the first strip.
                         t.Rect(88, 0, 128, 128, 0xFF00FF00);
                         t.device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                     },
                     // Green x 0x40; green; green x white.
                     {{20, 64, 0xFF004000}, {64, 64, 0xFF00FF00}, {108, 64, 0xFF00FF00}}});
    cases.push_back({"texture_transform",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         const D3DCOLOR texels[2] = {0xFFFF0000, 0xFF00FF00};
                         IDirect3DTexture9* tex = t.Texture(2, 1, D3DFMT_A8R8G8B8, texels, 8);
                         t.device_->SetTexture(0, tex);
                         t.PointSampling();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
                         // The upper half is drawn before the matrix is set and shows the plain
                         // order, red and then green, for comparison with the lower half.
                         t.Rect(0, 0, 128, 64, 0xFFFFFFFF);
                         // u' = 1 - u: the translation of a 2D coordinate is the third row.
                         Matrix4 m = Matrix4::Identity();
                         m.m[0][0] = -1;
                         m.m[2][0] = 1;
                         t.device_->SetTransform(D3DTS_TEXTURE0, &m);
                         // The matrix has no effect until this flag turns the transform on. At
                         // pixel 32 u is 0.25 and becomes 0.75, so the lower half shows green on
                         // the left.
                         t.device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
                         t.Rect(0, 64, 128, 128, 0xFFFFFFFF);
                         t.device_->SetTexture(0, nullptr);
                         tex->Release();
                     },
                     {{32, 32, 0xFFFF0000}, {96, 32, 0xFF00FF00}, {32, 96, 0xFF00FF00}, {96, 96, 0xFFFF0000}}});
    cases.push_back({"projected_camera_space",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Perspective();
                         const D3DCOLOR texels[2] = {0xFFFF0000, 0xFF00FF00};
                         IDirect3DTexture9* tex = t.Texture(2, 1, D3DFMT_A8R8G8B8, texels, 8);
                         t.device_->SetTexture(0, tex);
                         t.PointSampling();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
                         // (u, v, q) = (x/2 + z/2, -y/2 + z/2, z): u/q = x/z/2 + 1/2, the screen position.
                         Matrix4 m;
                         m.m[0][0] = 0.5f;
                         m.m[1][1] = -0.5f;
                         m.m[2][0] = 0.5f;
                         m.m[2][1] = 0.5f;
                         m.m[2][2] = 1.0f;
                         t.device_->SetTransform(D3DTS_TEXTURE0, &m);
                         // The coordinate is generated from the view-space position, and the u and
                         // v stored in the vertices are not used.
                         t.device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
                         // Three coordinates come out of the matrix, and PROJECTED divides the
                         // first two by the third.
                         t.device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
                         // At depth 8 the quad fills the screen. Pixel 16 is at x = -6, so u = -3
                         // + 4 = 1 and u / q = 1 / 8, in the red texel.
                         t.Quad(-8, -8, 8, 8, 8, 0xFFFFFFFF);
                         t.device_->SetTexture(0, nullptr);
                         tex->Release();
                     },
                     {{16, 64, 0xFFFF0000}, {60, 20, 0xFFFF0000}, {68, 100, 0xFF00FF00}, {112, 64, 0xFF00FF00}}});

    // A rectangle sampling a 3D coordinate (u, v, w).
    auto coordRect = [](GlDeviceTest& t, float x0, float x1, float u, float v, float w) {
        // All four corners carry the same coordinate, so the strip shows a single sample of the
        // texture.
        const std::vector<CVertex> q = {{x0, 0, .5f, 1, u, v, w}, {x1, 0, .5f, 1, u, v, w}, {x0, 128, .5f, 1, u, v, w},
                                        {x1, 128, .5f, 1, u, v, w}};
        t.Draw(D3DPT_TRIANGLESTRIP, q, t.cDecl_, 2);
    };
    {
        const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};
        std::vector<Probe> probes;
        // Six strips of 21 pixels take 126 of the 128 columns; the probes sit in the middle column
        // of each.
        for (int f = 0; f < 6; ++f) probes.push_back({f * 21 + 10, 64, faces[f]});
        cases.push_back({"cube_faces",
                         [faces, coordRect](GlDeviceTest& t) {
                             t.Clear(0xFF000000);
                             IDirect3DCubeTexture9* cube = nullptr;
                             ASSERT_EQ(t.device_->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
                             for (DWORD f = 0; f < 6; ++f) {
                                 D3DLOCKED_RECT lr{};
                                 // The loop index is used as the face number, in the order +x, -x,
                                 // +y, -y, +z, -z. The directions below are listed in the same
                                 // order, so strip f has to show face f.
                                 cube->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, 0);
                                 std::memcpy(lr.pBits, &faces[f], 4);
                                 cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
                             }
                             t.device_->SetTexture(0, cube);
                             t.PointSampling();
                             t.Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
                             const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
                             for (int f = 0; f < 6; ++f) coordRect(t, float(f * 21), float(f * 21 + 21), dirs[f][0], dirs[f][1], dirs[f][2]);
                             t.device_->SetTexture(0, nullptr);
                             cube->Release();
                         },
                         probes});
    }
    cases.push_back({"volume_slices",
                     [coordRect](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         IDirect3DVolumeTexture9* vol = nullptr;
                         ASSERT_EQ(t.device_->CreateVolumeTexture(1, 1, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &vol, nullptr), S_OK);
                         D3DLOCKED_BOX box{};
                         vol->LockBox(0, &box, nullptr, 0);
                         const D3DCOLOR slices[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
                         // Slices are SlicePitch bytes apart in the locked box, which may be more
                         // than the four bytes of a single texel.
                         for (int z = 0; z < 4; ++z) std::memcpy(static_cast<uint8_t*>(box.pBits) + z * box.SlicePitch, &slices[z], 4);
                         vol->UnlockBox(0);
                         t.device_->SetTexture(0, vol);
                         t.PointSampling();
                         // PointSampling leaves the third coordinate alone, so its addressing is
                         // set here.
                         t.device_->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
                         // Samples the middle of each slice, at 0.125, 0.375, 0.625 and 0.875,
                         // away from the borders where rounding could pick a neighbour.
                         for (int z = 0; z < 4; ++z) coordRect(t, float(z * 32), float(z * 32 + 32), 0.5f, 0.5f, (z + 0.5f) / 4);
                         t.device_->SetTexture(0, nullptr);
                         vol->Release();
                     },
                     {{16, 64, 0xFFFF0000}, {48, 64, 0xFF00FF00}, {80, 64, 0xFF0000FF}, {112, 64, 0xFFFFFFFF}}});
    cases.push_back({"render_to_texture",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         IDirect3DTexture9* target = nullptr;
                         ASSERT_EQ(t.device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr), S_OK);
                         IDirect3DSurface9* level = nullptr;
                         IDirect3DSurface9* back = nullptr;
                         target->GetSurfaceLevel(0, &level);
                         // Returns a new reference, which is needed to switch back later and has
                         // to be released at the end.
                         t.device_->GetRenderTarget(0, &back);
                         // Setting a render target also sets the viewport to its full size, 64 x
                         // 64, so the rectangle below is placed in the texture's own pixels.
                         t.device_->SetRenderTarget(0, level);
                         t.device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.Rect(0, 0, 32, 32, 0xFFFF0000);   // the texture's top-left quarter
                         // The texture must no longer be the target when it is sampled by the next
                         // draw.
                         t.device_->SetRenderTarget(0, back);
                         t.device_->SetTexture(0, target);
                         t.PointSampling();
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
                         // The 64 x 64 texture is drawn at twice its size, so the red quarter
                         // covers screen pixels 0 to 63. GL counts rows from the bottom; a missing
                         // flip would move the red to the lower left, where the probe expects
                         // blue.
                         t.Rect(0, 0, 128, 128, 0xFFFFFFFF);
                         // Read back as Direct3D lays it out: top row first.
                         IDirect3DSurface9* copy = nullptr;
                         // The copy has to match the target in size and format and live in system
                         // memory, where it can be locked.
                         t.device_->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
                         EXPECT_EQ(t.device_->GetRenderTargetData(level, copy), S_OK);
                         D3DLOCKED_RECT lr{};
                         copy->LockRect(&lr, nullptr, 0);
                         EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[0], 0xFFFF0000u);
                         // The pitch is in bytes, so it is divided by 4 to step in pixels. This is
                         // the last pixel of the bottom row, outside the red quarter.
                         EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[63 * lr.Pitch / 4 + 63], 0xFF0000FFu);
                         copy->UnlockRect();
                         copy->Release();
                         t.device_->SetTexture(0, nullptr);
                         level->Release();
                         back->Release();
                         target->Release();
                     },
                     {{32, 32, 0xFFFF0000}, {96, 32, 0xFF0000FF}, {32, 96, 0xFF0000FF}}});
    cases.push_back({"stretch_rect",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         IDirect3DTexture9* source = nullptr;
                         ASSERT_EQ(t.device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &source, nullptr), S_OK);
                         IDirect3DSurface9* level = nullptr;
                         IDirect3DSurface9* back = nullptr;
                         source->GetSurfaceLevel(0, &level);
                         t.device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
                         EXPECT_EQ(t.device_->ColorFill(level, nullptr, 0xFF00FF00), S_OK);
                         const RECT top{0, 0, 32, 16};
                         // Fills the top half only, so the copy can be checked for its
                         // orientation.
                         EXPECT_EQ(t.device_->ColorFill(level, &top, 0xFFFF0000), S_OK);
                         const RECT into{64, 64, 128, 128};
                         // Copies 32 x 32 onto the lower right quarter at twice the size. Source
                         // row 16 lands on screen row 96, so the probe at 80 sees red and the one
                         // at 112 green; no triangles are drawn.
                         EXPECT_EQ(t.device_->StretchRect(level, nullptr, back, &into, D3DTEXF_NONE), S_OK);
                         level->Release();
                         back->Release();
                         source->Release();
                     },
                     {{32, 32, 0xFF000000}, {96, 80, 0xFFFF0000}, {96, 112, 0xFF00FF00}}});
    // Points landing on one pixel add up there (the sample shader's visibility sums).
    cases.push_back({"sample_points",
                     [](GlDeviceTest& t) {
                         t.Clear(0xFF000000);
                         t.Stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
                         t.device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                         t.device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
                         t.device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
                         // Five times 0x20 is 0xA0 when both factors are ONE. The points have
                         // alpha 0, so the background's 0xFF stays, and the black neighbours show
                         // that each point covers a single pixel.
                         std::vector<TVertex> points(5, TVertex{8, 8, .5f, 1, 0x00202020, 0, 0});
                         t.Draw(D3DPT_POINTLIST, points, t.tDecl_, 5);
                     },
                     {{8, 8, 0xFFA0A0A0}, {9, 8, 0xFF000000}, {8, 9, 0xFF000000}, {7, 8, 0xFF000000}}});
    return cases;
}

}  // namespace

namespace {

// Runs the whole table on one device, with the state filter on or off. Each case is reset, drawn,
// presented and read back once, then checked at its probes and as a whole image.
void RunCases(GlDeviceTest& t, bool filter) {
    ASSERT_TRUE(SetGlStateFilter(t.device_, filter));
    for (const GoldenCase& c : Cases()) {
        // Adds the case name to failures reported from inside the helpers and the lambdas, which
        // do not know it.
        SCOPED_TRACE(c.name);
        // A fresh device state per case.
        ASSERT_EQ(t.device_->Reset(&t.pp_), S_OK);
        // Reset also brings back the defaults, which are lighting on, culling on and, with an
        // automatic depth buffer, depth testing on. With depth off, later draws simply cover
        // earlier ones; the depth case turns it on itself.
        t.device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        t.device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        t.device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        c.draw(t);
        const std::vector<uint32_t> pixels = t.Frame();
        for (const Probe& p : c.probes) {
            // Rows are stored top first, 128 pixels each, so a probe's position is y x 128 + x.
            const uint32_t got = pixels[size_t(p.y) * kSize + p.x];
            EXPECT_TRUE(Near(got, p.expected)) << c.name << " at (" << p.x << ", " << p.y << "): got " << Hex(got)
                                               << ", expected " << Hex(p.expected);
        }
        // The probes check a few pixels against the formulas and the golden image checks the rest.
        // The probes also run when the goldens are being rewritten, so a wrong colour at a probe
        // still fails then.
        ExpectGolden(c.name, pixels);
    }
}

}  // namespace

// The unfiltered run below compares with the same files, so a filter that wrongly drops a state
// change makes this test fail while the other passes.
TEST_F(GlDeviceTest, GoldenImagesMatchDirect3DFormulas) { RunCases(*this, true); }

// Without the filter every state is sent before each draw: the same images.
TEST_F(GlDeviceTest, GoldenImagesWithoutTheStateFilter) { RunCases(*this, false); }

TEST_F(GlDeviceTest, MinimisedWindowLosesTheDeviceUntilReset) {
    Clear(0xFF00FF00);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    IDirect3DQuery9* query = nullptr;
    // Created while the device still works, so that its answer on a lost device can be checked
    // below.
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &query), S_OK);
    ShowWindow(hwnd_, SW_MINIMIZE);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    DWORD done = 0;
    EXPECT_EQ(query->GetData(&done, 4, D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
    query->Release();
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While the window is minimised even a Reset is refused, so a caller has to wait for
    // DEVICENOTRESET before it tries.
    EXPECT_EQ(device_->Reset(&pp_), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), S_OK);   // does nothing
    ShowWindow(hwnd_, SW_RESTORE);
    // Restoring the window is not enough: the device asks for a Reset, and Present keeps failing
    // until it has had one.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Taken after the failed presents. The count has to be carried across the Reset, and the one
    // frame below has to raise it by exactly one.
    const uint32_t presented = RecordingDevice::From(device_)->PresentCount();
    ASSERT_EQ(device_->Reset(&pp_), S_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    Clear(0xFF0000FF);
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_EQ(RecordingDevice::From(device_)->PresentCount(), presented + 1);
    EXPECT_TRUE(Near(pixels[64 * kSize + 64], 0xFF0000FF)) << Hex(pixels[64 * kSize + 64]);
}

TEST_F(GlDeviceTest, ResetAppliesTheSizeAndTheGlObjectsSurvive) {
    const D3DCOLOR texel = 0xFF00FF00;
    IDirect3DTexture9* tex = Texture(1, 1, D3DFMT_A8R8G8B8, &texel, 4);
    device_->SetTexture(0, tex);
    // Drawing makes the layer create the GL texture, which the Reset below then has to keep
    // usable.
    Rect(0, 0, 128, 128, 0xFFFFFFFF);   // the texture is on GL now
    device_->SetTexture(0, nullptr);
    // A copy, so that the window, the formats and the depth buffer stay the same and only the size
    // differs.
    D3DPRESENT_PARAMETERS small = pp_;
    small.BackBufferWidth = 64;
    small.BackBufferHeight = 32;
    ASSERT_EQ(device_->Reset(&small), S_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC d{};
    back->GetDesc(&d);
    // The surface is released at once; a reference kept here would be missing from the count
    // TearDown checks.
    back->Release();
    EXPECT_EQ(d.Width, 64u);
    EXPECT_EQ(d.Height, 32u);
    // Only the lighting has to be switched off again. Culling is back at its default too, but
    // Rect's triangles are clockwise and pass it.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    Clear(0xFF000000);
    device_->SetTexture(0, tex);
    // The stages are at their defaults after the Reset, texture times vertex colour, so white
    // vertices show the texel unchanged.
    Rect(0, 0, 64, 32, 0xFFFFFFFF);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    IDirect3DSurface9* copy = nullptr;
    device_->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    ASSERT_EQ(device_->GetFrontBufferData(0, copy), S_OK);
    D3DLOCKED_RECT lr{};
    copy->LockRect(&lr, nullptr, 0);
    // The middle of the 64 x 32 picture: row 16, column 32, with the pitch turned from bytes into
    // pixels.
    const uint32_t got = static_cast<uint32_t*>(lr.pBits)[16 * lr.Pitch / 4 + 32];
    EXPECT_TRUE(Near(got, texel)) << Hex(got);
    copy->UnlockRect();
    copy->Release();
    device_->SetTexture(0, nullptr);
    tex->Release();
}

namespace {

// Polls a query (flushing) until GL has its answer; false after ten seconds.
bool PollQuery(IDirect3DQuery9* query, DWORD* value) {
    for (int i = 0; i < 10000; ++i) {
        const HRESULT hr = query->GetData(value, sizeof *value, D3DGETDATA_FLUSH);
        if (hr == S_OK) return true;
        // S_FALSE means the answer is not there yet. Any other code, such as a lost device, would
        // not change by waiting.
        if (hr != S_FALSE) return false;
        Sleep(1);
    }
    return false;
}

}  // namespace

// Occlusion queries count the pixels GL passed between Begin and End; an
// event query's fence signals once the commands before it are done.
TEST_F(GlDeviceTest, QueriesAnswerFromGl) {
    Clear(0xFF000000);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // A query counts only pixels that pass the depth test, so the test has to be on for the
    // occluder to have an effect.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    IDirect3DQuery9* visible = nullptr;
    IDirect3DQuery9* hidden = nullptr;
    IDirect3DQuery9* overlapped = nullptr;
    IDirect3DQuery9* second = nullptr;
    IDirect3DQuery9* event = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &visible), S_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &hidden), S_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &overlapped), S_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &second), S_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &event), S_OK);
    // With a null pointer the call creates nothing and only asks whether the type is supported.
    EXPECT_EQ(device_->CreateQuery(D3DQUERYTYPE(4), nullptr), D3DERR_NOTAVAILABLE);

    Rect(0, 0, 64, 64, 0xFFFF0000, 0.3f);   // an occluder
    EXPECT_EQ(visible->Issue(D3DISSUE_BEGIN), S_OK);
    DWORD value = 7;
    EXPECT_EQ(visible->GetData(&value, 4, 0), D3DERR_INVALIDCALL);   // still counting
    Rect(80, 80, 90, 90, 0xFF00FF00, 0.6f);                           // 100 pixels in the open
    // Its depth of 0.6 is behind the occluder's 0.3, so it adds nothing and the count stays at 10
    // x 10 = 100.
    Rect(10, 10, 20, 20, 0xFF00FF00, 0.6f);                           // behind the occluder
    EXPECT_EQ(visible->Issue(D3DISSUE_END), S_OK);
    EXPECT_EQ(hidden->Issue(D3DISSUE_BEGIN), S_OK);
    Rect(0, 0, 32, 32, 0xFF0000FF, 0.9f);
    EXPECT_EQ(hidden->Issue(D3DISSUE_END), S_OK);
    // GL counts one query at a time: a second Begin ends the first where it is.
    EXPECT_EQ(overlapped->Issue(D3DISSUE_BEGIN), S_OK);
    Rect(100, 0, 108, 4, 0xFFFFFFFF, 0.5f);   // 32 pixels
    EXPECT_EQ(second->Issue(D3DISSUE_BEGIN), S_OK);
    Rect(100, 10, 102, 12, 0xFFFFFFFF, 0.5f);   // 4 pixels, counted by the second only
    // This End comes after the second query's Begin has already closed the count, so it must be
    // accepted and leave the result at 32 instead of 36.
    EXPECT_EQ(overlapped->Issue(D3DISSUE_END), S_OK);
    EXPECT_EQ(second->Issue(D3DISSUE_END), S_OK);
    // An event query has no start, only the point in the command stream that End marks.
    EXPECT_EQ(event->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
    EXPECT_EQ(event->Issue(D3DISSUE_END), S_OK);

    // Two bytes cannot hold the DWORD answer, so the size is refused whether or not the answer is
    // ready.
    EXPECT_EQ(event->GetData(&value, 2, 0), D3DERR_INVALIDCALL);
    value = 0;
    ASSERT_TRUE(PollQuery(event, &value));
    EXPECT_EQ(value, DWORD(TRUE));
    ASSERT_TRUE(PollQuery(visible, &value));
    EXPECT_EQ(value, 100u);
    ASSERT_TRUE(PollQuery(hidden, &value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(PollQuery(overlapped, &value));
    EXPECT_EQ(value, 32u);
    ASSERT_TRUE(PollQuery(second, &value));
    EXPECT_EQ(value, 4u);
    // An answer stays until the query is issued again.
    EXPECT_EQ(hidden->GetData(&value, 4, 0), S_OK);
    EXPECT_EQ(value, 0u);

    // A query that outlives its device answers DEVICELOST.
    for (IDirect3DQuery9* q : {visible, hidden, overlapped, second}) q->Release();
    // Destroys the device while the event query is still held. TearDown expects the device's last
    // reference to go, so a living query must not keep it alive.
    TearDown();
    // The fixture runs TearDown again after the test; null members keep it from releasing these
    // objects a second time.
    device_ = nullptr;
    tDecl_ = lDecl_ = pDecl_ = cDecl_ = nullptr;
    d3d_ = nullptr;
    hwnd_ = nullptr;
    EXPECT_EQ(event->GetData(&value, 4, 0), D3DERR_DEVICELOST);
    event->Release();
}

// A GPU reset loses the context: the device answers as lost until Reset,
// which makes a new context; managed textures and buffers come back from the
// memory the layer keeps.
TEST_F(GlDeviceTest, LostContextIsALostDeviceUntilReset) {
    // The three colour channels all differ, so swapped channels would show as well as a missing
    // texture.
    const D3DCOLOR texel = 0xFF2080F0;
    IDirect3DTexture9* tex = Texture(1, 1, D3DFMT_A8R8G8B8, &texel, 4);
    const std::vector<TVertex> quad = {{0, 0, .5f, 1, 0xFFFFFFFF, 0, 0}, {128, 0, .5f, 1, 0xFFFFFFFF, 1, 0},
                                       {0, 128, .5f, 1, 0xFFFFFFFF, 0, 1}, {128, 128, .5f, 1, 0xFFFFFFFF, 1, 1}};
    IDirect3DVertexBuffer9* vb = nullptr;
    // Made by hand, because Draw releases its buffer after each call and this one has to live
    // through the lost context.
    ASSERT_EQ(device_->CreateVertexBuffer(UINT(quad.size() * sizeof(TVertex)), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, quad.data(), quad.size() * sizeof(TVertex));
    vb->Unlock();
    // Sets each state the draw depends on, because it runs once before and once after a Reset that
    // returns the states to their defaults.
    auto drawQuad = [&] {
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetTexture(0, tex);
        Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        device_->SetVertexDeclaration(tDecl_);
        device_->SetStreamSource(0, vb, 0, sizeof(TVertex));
        device_->BeginScene();
        device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        device_->EndScene();
    };
    Clear(0xFF000000);
    drawQuad();
    // The first draw has to succeed before the loss; otherwise the second would only test a first
    // upload and not a restored one.
    EXPECT_TRUE(Near(Frame()[64 * kSize + 64], texel));   // texture and buffer are on GL

    ASSERT_TRUE(SimulateGlContextLoss(device_));
    // A minimised window first answers DEVICELOST. Here nothing has to be waited for, so the
    // device asks for its Reset right away.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device_->Reset(&pp_), S_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
    Clear(0xFF000000);
    // Neither the texture nor the buffer is locked or filled again, so what appears must come from
    // the copies the layer kept.
    drawQuad();
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_TRUE(Near(pixels[64 * kSize + 64], texel)) << Hex(pixels[64 * kSize + 64]);
    // The device lets go of both objects first, so that the releases below are the last ones.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetTexture(0, nullptr);
    vb->Release();
    tex->Release();
}
