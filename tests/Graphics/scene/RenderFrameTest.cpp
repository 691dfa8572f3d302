// The frame passes on the recording device: one view with a renderable in
// every layer follows the pass order (far pass into its own target, layer 3
// inside the near scene before the opaque flush, first person unzoomed at
// near 0.3); an empty sky layer skips the far pass; "Interface.Enable" hides
// the interfaces; a view without its scene still clears and draws its
// interface; headless frames only begin and end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "base/ConsoleEntry.h"

namespace {

// A fixed-function shader that draws its record in queue group 1.
class FrameTestShader : public pcRedShaderClass<FrameTestShader> {
public:
    static constexpr const char* kTypeName = "frametest";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0}}};
    static void FillTables(ShaderPathTables& t) {
        t.chooseTechnique[0] = [](pcRedShader*, DrawRecord*) -> uint32_t { return 0; };
        t.beginPass[0] = [](pcRedShader*, uint32_t, uint32_t) {};
        t.endPass[0] = [](pcRedShader*, uint32_t, uint32_t) {};
        t.drawPass[0] = [](pcRedShader*, DrawRecord* r, uint32_t) { r->primitive->Draw(); };
    }
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
};

struct Seen {
    uint32_t layer;
    size_t call;     // device calls made before it drew
    float nearDistance, farDistance;
    Vector3 eye;
};
std::vector<Seen> s_seen;
RecordingDirect3D* s_d3d = nullptr;

class LayerMark : public Renderable {
public:
    explicit LayerMark(uint32_t layer, pcRedShader* shader = nullptr) : Renderable(layer), shader_(shader) {}
    ~LayerMark() override { Deactivate(); }
    void Render(uint32_t) override {
        const RedCamera* c = GetCurrentCamera();
        s_seen.push_back({GetLayer(), s_d3d->Calls().size(), c ? c->GetNear() : 0.0f, c ? c->GetFar() : 0.0f,
                          c ? c->GetPosition() : Vector3()});
        if (shader_ == nullptr) return;
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 0x0002, 12, 3, 0, true);
        ASSERT_NE(p, nullptr);
        if (auto* v = static_cast<float*>(p->LockVertices())) {
            for (int i = 0; i < 9; ++i) v[i] = static_cast<float>(i % 3);
            p->UnlockVertices();
        }
        SubmitPrimitive(p, shader_, nullptr, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
        p->Release();
    }

private:
    pcRedShader* shader_;
};

class Probe : public RedInterfaceElement {
public:
    void Render(const Matrix4&, uint32_t) override { ++draws; }
    int draws = 0;
};

class RenderFrameTest : public RenderDeviceFixture {
protected:
    void StartFrame(const RecordingProfile& profile = RecordingProfile::FixedFunction()) {
        FrameTestShader::Register();
        Start(profile);
        s_d3d = d3d_;
        RendererStartup(false);
        Matrix4 world = Matrix4::Identity();
        world.Row(3) = Vector3(0, 10, 50);
        camera_.SetMatrix(world);
        const float full[4] = {0, 0, 1, 1};
        ASSERT_EQ(AddView(full, &camera_), 0);
        s_seen.clear();
    }
    void TearDown() override {
        if (started_) {
            RemoveView(0);
            RendererShutdown();
        }
        FrameSwitches() = FrameSwitchRecord{};
        RenderDeviceFixture::TearDown();
    }
    // Index of the first device call named `method` at or after `from` (npos when none).
    size_t Find(const std::string& method, size_t from = 0) const {
        const std::vector<D3DCall>& calls = d3d_->Calls();
        for (size_t i = from; i < calls.size(); ++i)
            if (method == calls[i].method) return i;
        return std::string::npos;
    }
    size_t FindBefore(const std::string& method, size_t before) const {
        const std::vector<D3DCall>& calls = d3d_->Calls();
        size_t found = std::string::npos;
        for (size_t i = 0; i < before && i < calls.size(); ++i)
            if (method == calls[i].method) found = i;
        return found;
    }
    const Seen* Layer(uint32_t layer) const {
        for (const Seen& s : s_seen)
            if (s.layer == layer) return &s;
        return nullptr;
    }

    RedCamera camera_;
};

TEST_F(RenderFrameTest, OneViewFollowsThePassOrder) {
    StartFrame();
    pcRedShader* shader = CreateShaderInstance("frametest", 0x0002);
    ASSERT_NE(shader, nullptr);
    std::vector<std::unique_ptr<LayerMark>> marks;
    for (uint32_t layer = 0; layer < kRenderLayers; ++layer) {
        marks.push_back(std::make_unique<LayerMark>(layer, layer == 3 ? shader : nullptr));
        marks.back()->Activate(0);
    }
    d3d_->ClearCalls();
    RenderFrame();
    ASSERT_EQ(s_seen.size(), kRenderLayers);
    for (uint32_t i = 0; i < kRenderLayers; ++i) EXPECT_EQ(s_seen[i].layer, i);

    // The far pass draws layers 0 and 1 into render-target texture 1, inside a scene of its own.
    const size_t target = Find("SetRenderTarget");
    ASSERT_NE(target, std::string::npos);
    EXPECT_LT(target, Layer(0)->call);
    const size_t farScene = FindBefore("BeginScene", Layer(0)->call);
    ASSERT_NE(farScene, std::string::npos);
    EXPECT_GT(farScene, target);
    const size_t farEnd = Find("EndScene", Layer(1)->call);
    EXPECT_LT(farEnd, Layer(2)->call);
    // The back buffer is bound again before layer 2.
    EXPECT_NE(Find("SetRenderTarget", farEnd), std::string::npos);
    EXPECT_LT(Find("SetRenderTarget", farEnd), Layer(2)->call);

    // Layer 3 draws inside the near scene; its queued primitive reaches the
    // device at the opaque flush, before layer 4.
    const size_t nearScene = FindBefore("BeginScene", Layer(3)->call);
    ASSERT_NE(nearScene, std::string::npos);
    EXPECT_GT(nearScene, Layer(2)->call);
    EXPECT_EQ(Find("EndScene", nearScene), Find("EndScene", Layer(9)->call));
    const size_t draw = Find("DrawPrimitive", Layer(3)->call);
    ASSERT_NE(draw, std::string::npos);
    EXPECT_LT(draw, Layer(4)->call);
    EXPECT_EQ(Find("DrawPrimitive"), draw);   // nothing else drew

    // Zoom 1: layers 2 to 7 and 9 see the level's near clip; layer 8 near 0.3.
    EXPECT_FLOAT_EQ(Layer(3)->nearDistance, GetNearClip());
    EXPECT_FLOAT_EQ(Layer(3)->farDistance, GetNearSceneFarClip());
    EXPECT_FLOAT_EQ(Layer(8)->nearDistance, 0.3f);
    EXPECT_FLOAT_EQ(Layer(9)->nearDistance, GetNearClip());
    EXPECT_FLOAT_EQ(Layer(0)->nearDistance, 2.0f);   // the far pass
    EXPECT_FLOAT_EQ(Layer(0)->farDistance, GetFarSceneEnd());
    EXPECT_EQ(GetCurrentViewIndex(), 1);
    EXPECT_FLOAT_EQ(camera_.GetNear(), GetNearClip());
    ReleaseShaderInstance(shader);
}

TEST_F(RenderFrameTest, ZoomScalesTheSceneButNotTheFirstPersonLayer) {
    StartFrame();
    LayerMark l3(3), l8(8);
    l3.Activate(0);
    l8.Activate(0);
    camera_.SetZoom(2.0f);
    RenderFrame();
    ASSERT_NE(Layer(3), nullptr);
    EXPECT_FLOAT_EQ(Layer(3)->nearDistance, GetNearClip() * 2.0f);
    EXPECT_FLOAT_EQ(Layer(3)->farDistance, GetNearSceneFarClip() * 2.0f);
    EXPECT_NEAR(Layer(3)->eye.z, 50.0f + GetNearClip(), 1e-4f);   // moved back along +Z by near x (z - 1)
    EXPECT_FLOAT_EQ(Layer(8)->nearDistance, 0.3f);
    EXPECT_FLOAT_EQ(Layer(8)->farDistance, GetNearSceneFarClip());
    EXPECT_EQ(Layer(8)->eye.z, 50.0f);
    EXPECT_EQ(camera_.GetPosition().z, 50.0f);
}

TEST_F(RenderFrameTest, AnEmptySkyLayerSkipsTheFarPass) {
    StartFrame();
    LayerMark sun(1), scene(3);
    sun.Activate(0);
    scene.Activate(0);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(Find("SetRenderTarget"), std::string::npos);
    EXPECT_EQ(Layer(1), nullptr);
    EXPECT_NE(Layer(3), nullptr);
}

TEST_F(RenderFrameTest, InterfaceSwitchHidesViewAndScreenInterfaces) {
    StartFrame();
    Probe onView, onScreen;
    RedScreenGroupElement viewGroup, screenGroup;
    viewGroup.AddChild(&onView);
    screenGroup.AddChild(&onScreen);
    ASSERT_TRUE(AddViewScreenElement(0, &viewGroup, 0.5f, 0.5f, false));
    ASSERT_TRUE(AddScreenElement(&screenGroup, 0.0f, 0.0f, true));
    EXPECT_EQ(screenGroup.GetScreenFlags() & 1, 1);
    RenderFrame();
    EXPECT_EQ(onView.draws, 1);
    EXPECT_EQ(onScreen.draws, 1);
    ASSERT_EQ(ConsoleExecute(nullptr, "Interface.Enable 0"), 1);
    RenderFrame();
    EXPECT_EQ(onView.draws, 1);
    EXPECT_EQ(onScreen.draws, 1);
    ConsoleExecute(nullptr, "Interface.Enable 1");
    // A view without its scene: no layer, but depth and stencil cleared and its interface drawn.
    LayerMark scene(3);
    scene.Activate(0);
    SetViewSceneEnabled(0, false);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(Layer(3), nullptr);
    EXPECT_EQ(onView.draws, 2);
    bool clearedDepth = false;
    for (const D3DCall& c : d3d_->Calls())
        if (std::string(c.method) == "Clear" && c.args[1] == (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) clearedDepth = true;
    EXPECT_TRUE(clearedDepth);
    RemoveViewScreenElement(0, &viewGroup);
    RemoveScreenElement(&screenGroup);
    // Without the view only the screen interface is drawn.
    RemoveView(0);
    EXPECT_EQ(GetViewCount(), 0);
    RenderFrame();
    EXPECT_EQ(onView.draws, 2);
}

TEST_F(RenderFrameTest, OverlayAndTransitionQuadsDrawOnlyWithAlpha) {
    StartFrame();
    auto strips = [this] {
        int n = 0;
        for (const D3DCall& c : d3d_->Calls())
            if (std::string(c.method) == "DrawPrimitive" && c.args[0] == D3DPT_TRIANGLESTRIP && c.args[2] == 2) ++n;
        return n;
    };
    SetViewOverlayRect(0, 0.25f, 0.25f, 0.75f, 0.75f);
    SetViewOverlayColor(0, 0x00FF0000u);   // alpha 0: nothing, whatever the rectangle
    SetViewTransitionColor(0, 0x00FFFFFFu);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(strips(), 0);
    SetViewOverlayColor(0, 0x80FF0000u);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(strips(), 1);
    SetViewTransitionColor(0, 0xFF000000u);
    SetViewTransitionOffset(0, 8.0f);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(strips(), 2);
    // The screen's record draws once after the views.
    SetViewOverlayColor(1, 0xFF00FF00u);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_EQ(strips(), 3);
    SetViewOverlayColor(0, 0);
    SetViewOverlayColor(1, 0);
    SetViewTransitionColor(0, 0);
}

TEST_F(RenderFrameTest, HeadlessFramesOnlyBeginAndEnd) {
    StartHeadless();
    s_d3d = d3d_;
    RendererStartup(false);
    const float full[4] = {0, 0, 1, 1};
    AddView(full, &camera_);
    LayerMark scene(3);
    scene.Activate(0);
    s_seen.clear();
    const uint32_t frame = GetFrameNumber();
    RenderFrame();
    EXPECT_EQ(GetFrameNumber(), frame + 1);
    EXPECT_TRUE(s_seen.empty());
}

}  // namespace
