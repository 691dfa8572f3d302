// Stencil shadows at level 0 on the GL device at 128 x 128 (the CTest case
// gives it an X server of its own): a ground laid in depth only, four box
// volumes drawn through the stencil-shadow shader (through the ground;
// around the eye, its near face behind the near plane; wholly in front of
// the ground; wholly behind it) and the full-screen quad of the shadow-quad
// shader. Exactly the pixels whose ground point lies inside the first two
// boxes turn from grey to half grey (the quad's alpha 128); the others keep
// the clear colour.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcStencilShadowShader.h"
#include "Graphics/scene/RedCamera.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr UINT kSize = 128;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr float kGround = -10.0f;   // the ground plane's z, facing the camera

struct Box {
    float x0, x1, y0, y1, z0, z1;
};
// Through the ground, around the eye (its near face at z 0.5, behind the eye), in front of the ground, behind it.
constexpr Box kBoxes[] = {{-6, -2, -2, 2, -14, -6},
                          {-0.5f, 5, -0.5f, 5, -12, 0.5f},
                          {-6, -2, 4, 8, -8, -3},
                          {2, 6, -8, -4, -20, -12}};
constexpr int kShadowingBoxes = 2;

pcRedPrimitive* MakeBox(const Box& b) {
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 2, 12, 8, 36, false);
    if (p == nullptr) return nullptr;
    if (auto* v = static_cast<float*>(p->LockVertices())) {
        for (int i = 0; i < 8; ++i) {
            v[i * 3 + 0] = (i & 1) != 0 ? b.x1 : b.x0;
            v[i * 3 + 1] = (i & 2) != 0 ? b.y1 : b.y0;
            v[i * 3 + 2] = (i & 4) != 0 ? b.z1 : b.z0;
        }
        p->UnlockVertices();
    }
    if (uint16_t* i = p->LockIndices()) {
        // Each face's two triangles wound the same way seen from outside.
        const uint16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f) {
            const uint16_t* q = faces[f];
            const uint16_t tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            for (int k = 0; k < 6; ++k) i[f * 6 + k] = tri[k];
        }
        p->UnlockIndices();
    }
    return p;
}

pcRedPrimitive* MakeStrip(const float (&corners)[12]) {
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, 4, 0, false);
    if (p == nullptr) return nullptr;
    if (auto* v = static_cast<float*>(p->LockVertices())) {
        for (int k = 0; k < 12; ++k) v[k] = corners[k];
        p->UnlockVertices();
    }
    return p;
}

class GlStencilShadow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlStencilShadow", kSize, kSize, &window_));
        started_ = true;
    }
    void TearDown() override {
        if (!started_) return;
        SetCurrentCamera(nullptr);
        CloseGlTestDevice(window_, started_);
    }
    HWND window_ = nullptr;
    bool started_ = false;
};

TEST_F(GlStencilShadow, VolumesAndTheShadowQuadDarkenExactlyThePixelsInsideAVolume) {
    ASSERT_EQ(GetGpuFeatures().pixelShaderLevel, 0u) << "the GL device is fixed function";
    RedCamera camera;
    camera.SetProjection(1.0f, 100.0f, 1.5707964f, 1.0f);
    camera.SetMatrix(Matrix4::Identity());   // at the origin, looking along -z
    SetCurrentCamera(&camera);

    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    pcRedShader* depth = CreateShaderInstance(HashName("zprepass"), 2, nullptr, 0, 0x10000, &white, &black, 32.0f);
    auto* volume = dynamic_cast<pcStencilShadowShader*>(
        CreateShaderInstance(HashName("stencilshadow"), 2, nullptr, 0, 0, &white, &black, 32.0f));
    pcRedShader* quadShader = CreateShaderInstance(HashName("ShadowQuad"), 2, nullptr, 0, 0, &white, &black, 32.0f);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(quadShader, nullptr);
    volume->SetVolumeKind(0);
    pcRedPrimitive* ground = MakeStrip({-30, -30, kGround, 30, -30, kGround, -30, 30, kGround, 30, 30, kGround});
    pcRedPrimitive* quad = MakeStrip({-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1});
    std::vector<pcRedPrimitive*> boxes;
    for (const Box& b : kBoxes) boxes.push_back(MakeBox(b));

    const std::vector<uint32_t> pixels = DrawAndReadFrame(kSize, kGrey, [&] {
        SubmitPrimitive(ground, depth, GetIdentityMatrix(), white, kDrawNow, nullptr, 0, nullptr);
        for (pcRedPrimitive* b : boxes)
            SubmitPrimitive(b, volume, GetIdentityMatrix(), white, kDrawNow, nullptr, 0, nullptr);
        SubmitPrimitive(quad, quadShader, GetIdentityMatrix(), 0x80000000u, kDrawNow, nullptr, 0, nullptr);
        EndCurrentPass();
    });

    // A pixel's ground point: 6.4 pixels a unit at the ground's distance, y up.
    const float scale = float(kSize) / 2 / -kGround;
    int dark = 0, untouched = 0, checked = 0;
    for (int py = 0; py < int(kSize); ++py)
        for (int px = 0; px < int(kSize); ++px) {
            const float x = (float(px) + 0.5f - 64.0f) / scale, y = (64.0f - (float(py) + 0.5f)) / scale;
            bool inside = false, edge = false;
            for (int k = 0; k < kShadowingBoxes; ++k) {
                const Box& b = kBoxes[k];
                const float margin = 1.0f / scale;   // a pixel either side of an edge may go either way
                if (x > b.x0 + margin && x < b.x1 - margin && y > b.y0 + margin && y < b.y1 - margin) inside = true;
                else if (x > b.x0 - margin && x < b.x1 + margin && y > b.y0 - margin && y < b.y1 + margin) edge = true;
            }
            if (edge && !inside) continue;
            ++checked;
            const uint32_t p = pixels[size_t(py) * kSize + size_t(px)];
            const int red = int((p >> 16) & 0xFF), green = int((p >> 8) & 0xFF), blue = int(p & 0xFF);
            if (inside) {
                dark += std::abs(red - 64) <= 2 && std::abs(green - 64) <= 2 && std::abs(blue - 64) <= 2;
                EXPECT_NEAR(red, 64, 2) << "inside a volume at " << px << ", " << py;
            } else {
                untouched += (p & 0xFFFFFFu) == (kGrey & 0xFFFFFFu);
                EXPECT_EQ(p & 0xFFFFFFu, kGrey & 0xFFFFFFu) << "outside every volume at " << px << ", " << py;
            }
        }
    EXPECT_GT(checked, int(kSize * kSize) * 3 / 4);
    EXPECT_GT(dark, 600) << "both shadowing volumes show";
    EXPECT_GT(untouched, 10000);

    for (pcRedPrimitive* b : boxes)
        if (b != nullptr) b->Release();
    ground->Release();
    quad->Release();
    depth->Release();
    volume->Release();
    quadShader->Release();
}

}  // namespace
