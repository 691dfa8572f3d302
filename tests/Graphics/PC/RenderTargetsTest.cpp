// Render targets, viewports, transforms and scene settings on the recording
// device: viewport pixels and screen mapping, the depth scale by surface
// format, the brightness tint on fog colours, projection overrides inside and
// outside a recorded pass, the oblique clip plane and the scene registers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/scene/RedCamera.h"
#include "RenderDeviceFixture.h"

namespace {

// Adds a teardown for state held outside the device: the current camera, the clip plane switch,
// the pixel offset and the scene brightness. Fog ranges and the scene split distances are not
// covered here, so the tests that change the split distances put them back themselves.
class RenderTargetsTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        // Tests pass the address of a RedCamera on their own stack, which is gone once the test
        // body returns. The stored pointer has to be cleared before another test can use it.
        SetCurrentCamera(nullptr);
        SetClipPlaneEnabled(false);
        SetPixelOffset(0.0f, 0.0f);
        ResetSceneBrightness();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(RenderTargetsTest, ViewportFractionsBecomePixelsAndScreenPoints) {
    Start(RecordingProfile::FixedFunction());   // 800 x 600 back buffer
    SetViewport(0.5f, 0.0f, 0.5f, 1.0f);
    const D3DVIEWPORT9& v = GetViewport();
    EXPECT_EQ(v.X, 400u);
    EXPECT_EQ(v.Y, 0u);
    EXPECT_EQ(v.Width, 400u);
    EXPECT_EQ(v.Height, 600u);
    // Asks the device as well, since GetViewport alone would not show that the values were passed
    // on.
    D3DVIEWPORT9 device{};
    GetD3DDevice()->GetViewport(&device);
    EXPECT_EQ(device.X, 400u);
    EXPECT_EQ(device.Width, 400u);
    Vector3 screen;
    // Clip x = 0 is the middle of the viewport, not of the screen: 400 + 400 / 2 = 600. In the
    // same way y is 600 / 2 = 300, and depth passes through unchanged.
    ViewportToScreen(&screen, Vector3(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(screen, Vector3(600.0f, 300.0f, 0.5f));
    float l, t, r, b;
    // The rectangle is given as edges, so the right one is X + Width = 400 + 400 = 800.
    GetViewportRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 400.0f);
    EXPECT_EQ(r, 800.0f);
    EXPECT_EQ(b, 600.0f);
    float f[4];
    GetViewportFractions(f);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[2], 0.5f);
    // Fractions of odd sizes truncate.
    SetViewport(0.0f, 0.0f, 0.333f, 0.333f);
    // 0.333 of 800 is 266.4, which proves little, but 0.333 of 600 is 199.8: rounding to nearest
    // would give 200 here.
    EXPECT_EQ(GetViewport().Width, 266u);
    EXPECT_EQ(GetViewport().Height, 199u);
}

TEST_F(RenderTargetsTest, TargetsBindTheirSurfacesAndTheDepthScaleFollowsTheFormat) {
    Start(RecordingProfile::FixedFunction());
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* d16 = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(256, 256, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &d16, nullptr),
              S_OK);
    // The scale is the largest value the depth format can hold: 2^24 - 1 with 24 bits, and 2^16 -
    // 1 = 65535 once the D16 surface is bound below.
    EXPECT_EQ(GetDepthScale(), 16777215.0f);   // the automatic D24S8
    RedTexture* rt = GetRenderTargetTexture(2);
    ASSERT_NE(rt, nullptr);
    // Starts from a partial viewport so that the full one found after the bind can only come from
    // SetRenderTarget.
    SetViewport(0.5f, 0.5f, 0.5f, 0.5f);
    SetRenderTarget(rt, d16);
    EXPECT_EQ(GetDepthScale(), 65535.0f);
    EXPECT_EQ(GetRenderTarget(), rt);
    EXPECT_EQ(GetDepthStencilTarget(), d16);
    EXPECT_EQ(GetViewport().Width, rt->width);   // viewport (0, 0, 1, 1) of the texture
    EXPECT_EQ(GetViewport().X, 0u);
    IDirect3DSurface9* bound = nullptr;
    // GetDepthStencilSurface adds a reference, which the Release below gives back.
    device->GetDepthStencilSurface(&bound);
    EXPECT_EQ(bound, d16);
    if (bound) bound->Release();
    // Two nulls bring back the back buffer together with the automatic depth surface, hence the
    // 24-bit scale and the width of 800.
    SetRenderTarget(nullptr, nullptr);
    EXPECT_EQ(GetDepthScale(), 16777215.0f);
    EXPECT_EQ(GetRenderTarget(), nullptr);
    EXPECT_EQ(GetViewport().Width, 800u);
    // The test owns the reference from CreateDepthStencilSurface and gives it up only after the
    // surface has been unbound.
    d16->Release();
}

// The same viewport again is not resent; binding a target resets the device's viewport, so the full one and
// any later one are sent again, even one equal to the viewport before the bind.
TEST_F(RenderTargetsTest, AViewportIsSentOnceUntilItChangesAndAgainAfterEveryTargetBind) {
    Start(RecordingProfile::FixedFunction());   // 800 x 600 back buffer
    RedTexture* rt = GetRenderTargetTexture(2);
    ASSERT_NE(rt, nullptr);
    // Collects the X and Y of each SetViewport call logged since the given position. The prefix is
    // 12 characters long, and the cut runs from there to the second comma, so "SetViewport(400,
    // 300, ..." yields "400, 300". Width and height are dropped and have to be checked through the
    // device.
    const auto sent = [&](size_t from) {
        std::vector<std::string> out;
        for (const std::string& l : LinesSince(from))
            if (l.rfind("SetViewport(", 0) == 0) out.push_back(l.substr(12, l.find(',', l.find(',', 12) + 1) - 12));
        return out;
    };
    const auto device = [] {
        D3DVIEWPORT9 v{};
        GetD3DDevice()->GetViewport(&v);
        return std::vector<DWORD>{v.X, v.Y, v.Width, v.Height};
    };
    size_t from = Device()->CallLines().size();
    SetViewport(0.5f, 0.5f, 0.5f, 0.5f);
    SetViewport(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(sent(from), std::vector<std::string>{"400, 300"}) << "once";
    from = Device()->CallLines().size();
    SetViewport(0.0f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(sent(from), std::vector<std::string>{"0, 300"});
    // Makes this the current viewport before the bind, and the mark is taken afterwards so this
    // call is not counted.
    SetViewport(0.5f, 0.5f, 0.5f, 0.5f);
    from = Device()->CallLines().size();
    SetRenderTarget(rt, nullptr);
    // The bind has already sent the full viewport, so this equal request must add no second line.
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(sent(from), std::vector<std::string>{"0, 0"}) << "the target's full viewport, once";
    // "0, 0" says nothing about the size, so the device's own viewport confirms that it is the
    // texture's.
    EXPECT_EQ(device(), (std::vector<DWORD>{0, 0, rt->width, rt->height}));
    from = Device()->CallLines().size();
    SetRenderTarget(nullptr, nullptr);
    SetViewport(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(sent(from), (std::vector<std::string>{"0, 0", "400, 300"})) << "the bind reset the device's viewport";
    EXPECT_EQ(device(), (std::vector<DWORD>{400, 300, 400, 300}));
}

TEST_F(RenderTargetsTest, ASurfaceTheDeviceHoldsIsNotBoundAgainButItsFullViewportIs) {
    Start(RecordingProfile::FixedFunction());   // 800 x 600 back buffer
    RedTexture* a = GetRenderTargetTexture(1);
    RedTexture* b = GetRenderTargetTexture(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    IDirect3DSurface9* depth = GetDepthStencilTarget();
    ASSERT_NE(depth, nullptr);
    // Keeps only the names of the two bind calls, in call order, so a step can check which were
    // sent and which came first.
    const auto binds = [&](size_t from) {
        std::vector<std::string> out;
        for (const std::string& l : LinesSince(from))
            if (l.rfind("SetRenderTarget(", 0) == 0 || l.rfind("SetDepthStencilSurface(", 0) == 0)
                out.push_back(l.substr(0, l.find('(')));
        return out;
    };
    // The getter adds a reference that is dropped at once. The pointer is used only for
    // comparison, while the device's own reference keeps the surface alive.
    const auto deviceTarget = [] {
        IDirect3DSurface9* s = nullptr;
        GetD3DDevice()->GetRenderTarget(0, &s);
        if (s != nullptr) s->Release();
        return s;
    };
    const auto topSurface = [](RedTexture* t) {
        IDirect3DSurface9* s = t->TopSurface();
        if (s != nullptr) s->Release();
        return s;
    };
    IDirect3DSurface9* backBuffer = nullptr;
    GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_NE(backBuffer, nullptr);
    backBuffer->Release();
    // One bind and the calls it should cause. With depth false a null depth surface is passed,
    // with true the one bound at the start.
    struct Step {
        RedTexture* target;
        bool depth;
        std::vector<std::string> sent;
    };
    const std::vector<std::string> both{"SetRenderTarget", "SetDepthStencilSurface"};
    const std::vector<std::string> none;
    // Each step depends on what the previous one left bound. The first changes both surfaces and
    // its repeat sends nothing. Going from a to b changes only the colour target, then b with
    // depth changes only the depth surface. Returning to the back buffer keeps that depth surface,
    // so one call is enough. Reordering the rows changes the expected calls.
    const Step steps[] = {
        {a, false, both},  {a, false, none},  {b, false, {"SetRenderTarget"}},
        {b, true, {"SetDepthStencilSurface"}}, {nullptr, true, {"SetRenderTarget"}}, {nullptr, true, none},
    };
    int i = 0;
    for (const Step& step : steps) {
        // Puts the step's index into any failure message, as the checks in the loop are the same
        // for each row.
        SCOPED_TRACE(i++);
        SetViewport(0.5f, 0.5f, 0.5f, 0.5f);   // a bind not sent must still leave the full viewport
        const size_t from = Device()->CallLines().size();
        SetRenderTarget(step.target, step.depth ? depth : nullptr);
        EXPECT_EQ(binds(from), step.sent);
        EXPECT_EQ(deviceTarget(), step.target != nullptr ? topSurface(step.target) : backBuffer);
        D3DVIEWPORT9 v{};
        GetD3DDevice()->GetViewport(&v);
        const UINT w = step.target != nullptr ? step.target->width : 800u;
        EXPECT_EQ(v.X, 0u);
        EXPECT_EQ(v.Width, w);
        EXPECT_EQ(GetViewport().Width, w);
    }
}

TEST_F(RenderTargetsTest, BrightnessTintsEveryFogColour) {
    Start(RecordingProfile::FixedFunction());
    SetSceneBrightness(0.5f);
    // Half of 255 is 127.5, cut to 0x7F in each colour byte, while alpha stays at 0xFF.
    EXPECT_EQ(GetSceneBrightnessTint(), 0xFF7F7F7Fu);
    SetFogColor(0xFFFFFFFFu);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), 0xFF7F7F7Fu);
    D3DCOLOR stored = 0;
    GetFogColor(&stored);
    // The getter returns the colour as it was set. The tint is applied only to what goes to the
    // render state, so later brightness changes do not build up on an already darkened colour.
    EXPECT_EQ(stored, 0xFFFFFFFFu);
    // Fog off: the mode leaves the colour alone.
    SetFogEnable(false);
    SetFogColorMode(1);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), 0xFF7F7F7Fu);
    SetFogEnable(true);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGENABLE), 1u);
    // Fog is on by now, so each mode reaches the render state at half brightness. Mode 0 comes
    // last to show that the fog colour set earlier, white tinted to 0x7F, returns after the other
    // modes.
    struct Case {
        int mode;
        D3DCOLOR sent;
    } cases[] = {{1, 0xFF000000u}, {2, 0xFF7F7F7Fu}, {3, 0xFF404040u}, {0, 0xFF7F7F7Fu}};
    for (const Case& c : cases) {
        SetFogColorMode(c.mode);
        EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), c.sent) << "mode " << c.mode;
    }
    // The power form: brightness 1, grey 0x80 to the power 1/2.
    SetSceneBrightness(1.0f);
    SetFogColor(0xFF808080u);
    SetFogColorPower(2.0f);
    // 0x80 is 128 / 255 = 0.502, its square root is 0.7085, and times 255 that is 180.7, cut to
    // 180 = 0xB4. At brightness 1 the tint leaves this unchanged.
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), 0xFFB4B4B4u);
    // The exponent is the reciprocal of the power, so 0 has no finite one. The expected byte is
    // the limit: a grey below 1 raised to an ever larger exponent goes to 0.
    SetFogColorPower(0.0f);   // no wrapped bytes
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR) & 0xFFu, 0u);
    SetFogRange(10.0f, 250.0f);
    float start, end;
    GetFogRange(&start, &end);
    EXPECT_EQ(start, 10.0f);
    EXPECT_EQ(end, 250.0f);
    SetFogEnable(false);
}

TEST_F(RenderTargetsTest, ProjectionOverridesLastUntilTheNextReload) {
    Start(RecordingProfile::FixedFunction());
    RedCamera camera;
    camera.SetMatrix(Matrix4::Identity());
    SetCurrentCamera(&camera);
    EXPECT_EQ(GetCurrentCamera(), &camera);
    // From the camera: the effects' form (y down, z towards -z).
    Matrix4 p = GetProjectionMatrix();
    // Only the y scale changes sign in this form. The -1 in m[2][3] makes w equal to -z, so points
    // at negative z get a positive w.
    EXPECT_NEAR(p.m[0][0], 1.0f / camera.GetScaleX(), 1e-4f);
    EXPECT_NEAR(p.m[1][1], -1.0f / camera.GetScaleY(), 1e-4f);
    EXPECT_EQ(p.m[2][3], -1.0f);
    // The device form is the camera's own projection.
    EXPECT_NEAR(GetRenderProjectionMatrix().m[1][1], camera.GetProjectionMatrix().m[1][1], 1e-4f);
    EXPECT_FLOAT_EQ(GetRenderProjectionMatrix().m[3][2], camera.GetProjectionMatrix().m[3][2]);

    Matrix4 ortho;
    D3DXMatrixOrthoLH(&ortho, 800.0f, 600.0f, 0.0f, 1.0f);
    SetTransform(D3DTS_PROJECTION, ortho);
    // The override is returned exactly as it was passed in, until ReloadTransforms builds the
    // projection from the camera again.
    EXPECT_TRUE(GetProjectionMatrix() == ortho);
    ReloadTransforms();
    EXPECT_FALSE(GetProjectionMatrix() == ortho);

    // Inside a recorded pass the view and projection are saved and put back.
    const Matrix4 before = GetRenderProjectionMatrix();
    const Matrix4 view = GetRenderViewMatrix();
    BeginStateRecording();
    SetTransform(D3DTS_PROJECTION, ortho);
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    EXPECT_TRUE(GetProjectionMatrix() == ortho);
    EXPECT_EQ(GetRenderViewMatrix().m[2][2], -1.0f);   // stored with the third column negated
    RestoreRecordedStates();
    EXPECT_TRUE(GetRenderProjectionMatrix() == before);
    EXPECT_TRUE(GetRenderViewMatrix() == view);
    // The combined matrix has to return along with its two factors. Vectors are rows here, so view
    // comes before projection.
    EXPECT_TRUE(GetRenderViewProjection() == view * before);
    EXPECT_FALSE(GetProjectionMatrix() == ortho);   // the pass did not override it
}

TEST_F(RenderTargetsTest, ClipPlaneBecomesTheNearPlaneAndRebuildsOnce) {
    Start(RecordingProfile::FixedFunction());
    RedCamera camera;
    Matrix4 world = Matrix4::Identity();
    // Row 3 is the translation, which puts the eye at y = 5, 3 units above the plane used below.
    world.Row(3) = Vector3(0, 5, 0);
    camera.SetMatrix(world);
    SetCurrentCamera(&camera);
    dx::StateManager_DX* sm = GetStateManager();
    ASSERT_NE(sm, nullptr);
    const Vector4 plane(0, 1, 0, -2);   // y = 2, below the eye
    SetClipPlane(plane);                // off: no rebuild
    // The count of pending entries shows whether a rebuild took place: switching the plane on must
    // add some, and switching it on again must add none.
    const size_t pending = sm->Pending();
    SetClipPlaneEnabled(true);
    const size_t afterFirst = sm->Pending();
    EXPECT_GT(afterFirst, pending);
    SetClipPlaneEnabled(true);
    EXPECT_EQ(sm->Pending(), afterFirst);
    EXPECT_TRUE(IsClipPlaneEnabled());
    // A point on the plane lands on clip depth 0; others at their signed distance (w = 1 ahead).
    const Matrix4& vp = GetRenderViewProjection();
    // The first two points lie on the plane at different depths and must both give 0. The third
    // has y = 7, so its distance is 7 - 2 = 5.
    const Vector3 points[] = {Vector3(3, 2, -20), Vector3(-4, 2, -50), Vector3(0, 7, -30)};
    for (const Vector3& p : points) {
        Vector4 clip;
        D3DXVec3Transform(&clip, &p, &vp);
        const float distance = p.y - 2.0f;
        // Compares clip z before any division by w, and by magnitude only, so the sign is not
        // checked. The tolerance grows with the distance: 0.001 on the plane, 0.006 at distance 5.
        EXPECT_NEAR(std::fabs(clip.z), std::fabs(distance), 1e-3f * (1.0f + std::fabs(distance)));
    }
    SetClipPlaneEnabled(false);
    // With the plane off, the depth terms must be the camera's own again.
    EXPECT_NEAR(GetRenderProjectionMatrix().m[2][2], camera.GetProjectionMatrix().m[2][2], 1e-5f);
}

TEST_F(RenderTargetsTest, ShaderPathRegistersCarryCameraFogAndFade) {
    Start(RecordingProfile::Shader11(96));
    RedCamera camera;
    Matrix4 world = Matrix4::Identity();
    world.Row(3) = Vector3(1, 2, 3);
    camera.SetMatrix(world);
    SetFogRange(100.0f, 300.0f);
    SetSecondFogRange(50.0f, 10.0f);   // start above end: used
    SetFarSceneStart(72.0f);
    SetNearSceneFarClip(120.0f);
    SetSceneBrightness(0.5f);
    // The camera comes after all the settings, and the registers are read with no separate
    // ReloadTransforms in between.
    SetCurrentCamera(&camera);
    // Four floats per register, so c[6 * 4 + 2] is the z of register 6. The same pointer is read
    // again after the reload further down.
    const float* c = GetVertexShaderConstants(0, 0);
    EXPECT_EQ(c[6 * 4 + 0], 1.0f);
    EXPECT_EQ(c[6 * 4 + 2], 3.0f);
    EXPECT_EQ(c[6 * 4 + 3], 1.0f);
    // Each range is stored as a slope and an offset, -1 / (end - start) and end / (end - start).
    // For 100 to 300, distance 100 gives -0.5 + 1.5 = 1 and distance 300 gives 0.
    EXPECT_FLOAT_EQ(c[7 * 4 + 0], -1.0f / 200.0f);
    EXPECT_FLOAT_EQ(c[7 * 4 + 1], 300.0f / 200.0f);
    // The reversed range keeps its negative length of 10 - 50 = -40. The line still gives 1 at the
    // start, 50 / 40 - 0.25, and 0 at the end, 10 / 40 - 0.25.
    EXPECT_FLOAT_EQ(c[7 * 4 + 2], -1.0f / -40.0f);
    EXPECT_FLOAT_EQ(c[7 * 4 + 3], 10.0f / -40.0f);
    // The far fade uses the same form over 72 to 120, a length of 48: 1 at distance 72 and 0 at
    // 120.
    EXPECT_FLOAT_EQ(c[8 * 4 + 0], -1.0f / 48.0f);
    EXPECT_FLOAT_EQ(c[8 * 4 + 1], 120.0f / 48.0f);
    EXPECT_EQ(c[8 * 4 + 2], 0.5f);
    Matrix4 vpT;
    // Registers 2 to 5 hold the view-projection matrix with its columns as rows, so element [0][3]
    // here is [3][0] of the original.
    std::memcpy(&vpT.m[0][0], c + 2 * 4, sizeof vpT.m);
    EXPECT_EQ(vpT.m[0][3], GetRenderViewProjection().m[3][0]);   // transposed
    // A closed range gives (0, 1).
    SetFarSceneStart(0.0f);
    SetFogRange(0.0f, 0.0f);
    ReloadTransforms();
    // A slope of 0 and an offset of 1 give a factor of 1 at every distance, with no division by a
    // zero length. A far start of 0 is enough for this, although the near clip is still 120.
    EXPECT_EQ(c[8 * 4 + 0], 0.0f);
    EXPECT_EQ(c[8 * 4 + 1], 1.0f);
    EXPECT_EQ(c[7 * 4 + 0], 0.0f);
    // These outlive the test and TearDown does not reset them.
    SetSecondFogRange(0.0f, 0.0f);
    SetNearSceneFarClip(0.0f);
}

TEST_F(RenderTargetsTest, FixedFunctionPathBuildsTheFarFadeMatrix) {
    Start(RecordingProfile::FixedFunction());
    RedCamera camera;
    camera.SetMatrix(Matrix4::Identity());
    SetFarSceneStart(72.0f);
    SetNearSceneFarClip(120.0f);
    SetCurrentCamera(&camera);
    const Matrix4& m = GetFarFadeTextureMatrix();
    // Here the ramp rises with the third input coordinate: (z - 72) / 48 is 0 at 72 and 1 at 120,
    // the reverse of the factor held in the shader registers. The zero in m[0][0] keeps x out of
    // the result.
    EXPECT_FLOAT_EQ(m.m[2][0], 1.0f / 48.0f);
    EXPECT_FLOAT_EQ(m.m[3][0], -72.0f / 48.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][0], 0.0f);
    SetFarSceneStart(200.0f);   // beyond the clip: no fade
    ReloadTransforms();
    // With the start at 200 and the clip at 120 the length would be -80. Unlike the second fog
    // range, a reversed range is not used here, and the slope is 0.
    EXPECT_EQ(GetFarFadeTextureMatrix().m[2][0], 0.0f);
    SetFarSceneStart(0.0f);
    SetNearSceneFarClip(0.0f);
}

}  // namespace
