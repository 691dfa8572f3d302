// Renderables and render layers: key order with equal keys in construction
// order, re-activation, the reflection list (shader path only, at most 50),
// destruction while linked, reflected drawing and emptying the layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/Renderable.h"

namespace {

// Exercises the per-layer lists of renderables and the separate reflection list, using the order
// of entries in this log as evidence. Activating an object links it into its layer under a key,
// and drawing the layer calls Render on the linked objects, which append to the log. The lists and
// the log outlive a single test, so the fixture empties them around each one. Just the reflection
// list test starts a device; the others work on the lists alone.
std::vector<std::string> s_drawn;

class Named : public Renderable {
public:
    Named(std::string name, uint32_t layer = 3, bool reflectionPass = false, bool inReflections = true)
        : Renderable(layer), name_(std::move(name)), reflectionPass_(reflectionPass), inReflections_(inReflections) {}
    // Unlinks while the object is still a Named; once this body ends, virtual calls no longer
    // reach the overrides below.
    ~Named() override { Deactivate(); }
    // Logs name and flags together, such as "a:0", so one comparison covers both the order and the
    // flags passed in.
    void Render(uint32_t flags) override { s_drawn.push_back(name_ + ":" + std::to_string(flags)); }
    bool DrawsInReflection() const override { return inReflections_; }
    // True asks for a place in the reflection list on activation, which is separate from being
    // drawn in a reflection.
    bool NeedsReflectionPass() const override { return reflectionPass_; }

private:
    std::string name_;
    bool reflectionPass_;
    bool inReflections_;
};

// Destroyed without deactivating: the base must unlink it.
class Careless : public Renderable {
public:
    Careless() : Renderable(4) {}
    void Render(uint32_t) override { s_drawn.push_back("careless"); }
};

class RenderableTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        EmptyRenderLayers();
        s_drawn.clear();
    }
    void TearDown() override {
        EmptyRenderLayers();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(RenderableTest, LayersDrawByKeyThenConstructionOrder) {
    // Construction order a, b, c differs from the activation order c, a, b, so the equal keys of 5
    // show which of the two decides.
    Named a("a"), b("b"), c("c"), low("low"), high("high");
    c.Activate(5);
    high.Activate(9);
    a.Activate(5);
    low.Activate(1);
    b.Activate(5);
    EXPECT_EQ(GetRenderLayerCount(3), 5u);
    DrawLayer(3);
    EXPECT_EQ(s_drawn, (std::vector<std::string>{"low:0", "a:0", "b:0", "c:0", "high:0"}));

    // The same key changes nothing; another key moves it.
    EXPECT_EQ(a.Activate(5), a.Activate(5));
    EXPECT_EQ(GetRenderLayerCount(3), 5u);
    EXPECT_EQ(GetRenderLayerEntry(3, 1), &a);
    // Key 10 passes high's 9, giving low, b, c, high, a: high moves down to index 3 and a takes
    // index 4.
    a.Activate(10);
    EXPECT_EQ(GetRenderLayerCount(3), 5u);
    EXPECT_EQ(GetRenderLayerEntry(3, 3), &high);
    EXPECT_EQ(GetRenderLayerEntry(3, 4), &a);
    EXPECT_EQ(GetRenderLayerEntry(3, 5), nullptr);

    // Shares key 5 with c, so removal has to go by object and not by key.
    b.Deactivate();
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(GetRenderLayerCount(3), 4u);
    // Another layer's list is separate.
    Named sky("sky", 0);
    sky.Activate(0);
    EXPECT_EQ(GetRenderLayerCount(0), 1u);
    EXPECT_EQ(GetRenderLayerCount(3), 4u);
}

TEST_F(RenderableTest, ReflectedDrawsAddTheFlagAndSkipTheOthers) {
    Named water("water"), hud("hud", 3, false, false);
    water.Activate(1);
    hud.Activate(2);
    // The reflected draw adds 0x00200000 to the caller's flags: 0x20000000 becomes 0x20200000,
    // logged in decimal. The hud is left out because its DrawsInReflection returns false.
    DrawLayerReflected(3, 0x20000000u);
    EXPECT_EQ(s_drawn, (std::vector<std::string>{"water:538968064"}));   // 0x20200000
}

TEST_F(RenderableTest, DestroyingALinkedRenderableUnlinksIt) {
    // Held by pointer so that it can be destroyed while its neighbour stays linked. If the entry
    // remained, DrawLayer would call into a dead object.
    auto careless = std::make_unique<Careless>();
    Named after("after", 4);
    careless->Activate(0);
    after.Activate(1);
    careless.reset();
    EXPECT_EQ(GetRenderLayerCount(4), 1u);
    DrawLayer(4);
    EXPECT_EQ(s_drawn, (std::vector<std::string>{"after:0"}));
}

TEST_F(RenderableTest, LayersOutsideTheTenAreRefused) {
    // Layers run from 0 to 9, so 10 is the first one refused. Construction succeeds; the refusal
    // comes from Activate, which returns null.
    Named stray("stray", 10);
    EXPECT_EQ(stray.Activate(0), nullptr);
    EXPECT_FALSE(stray.IsActive());
}

TEST_F(RenderableTest, ReflectionListOnlyOnTheShaderPathAndAtMostFifty) {
    Start(RecordingProfile::FixedFunction());
    {
        Named water("water", 5, true);
        water.Activate(0);
        EXPECT_EQ(GetReflectionRenderableCount(), 0u);
    }
    // One test needs two devices, so the first is torn down by hand and the fixture's fields are
    // reset before Start runs again. The block above has already destroyed the renderable by then.
    TearDown();
    started_ = false;
    d3d_ = nullptr;

    Start(RecordingProfile::Shader11(96));
    std::vector<std::unique_ptr<Named>> waters;
    // One more than the list holds; waters[50] is the one left out.
    for (int i = 0; i < 51; ++i) {
        waters.push_back(std::make_unique<Named>("w" + std::to_string(i), 5, true));
        waters.back()->Activate(0);
    }
    EXPECT_EQ(GetRenderLayerCount(5), 51u);   // the 51st is drawn, but gets no reflection pass
    EXPECT_EQ(GetReflectionRenderableCount(), 50u);
    EXPECT_EQ(GetReflectionRenderable(49), waters[49].get());
    // Slot 3 is filled by waters[49] and the count drops to 49. The freed place isn't offered to
    // waters[50], although it is still active.
    waters[3]->Deactivate();   // the last moves into its place
    EXPECT_EQ(GetReflectionRenderableCount(), 49u);
    EXPECT_EQ(GetReflectionRenderable(3), waters[49].get());
    // Re-entering takes the last free place, so the list is full again with waters[50] still
    // outside.
    waters[3]->Activate(0);
    EXPECT_EQ(GetReflectionRenderableCount(), 50u);
    waters[50].reset();   // never entered: the others stay
    EXPECT_EQ(GetReflectionRenderableCount(), 50u);
    // This one is listed, so destroying it must shrink the list, and the loop below checks that no
    // empty slot is left behind.
    waters[10].reset();
    EXPECT_EQ(GetReflectionRenderableCount(), 49u);
    for (uint32_t i = 0; i < GetReflectionRenderableCount(); ++i) EXPECT_NE(GetReflectionRenderable(i), nullptr);

    EmptyRenderLayers();   // unlinks everything without calling anyone
    EXPECT_EQ(GetRenderLayerCount(5), 0u);
    EXPECT_EQ(GetReflectionRenderableCount(), 0u);
    // The objects outlive the emptying and must know that they are unlinked, as their destructors
    // still call Deactivate.
    EXPECT_FALSE(waters[0]->IsActive());
    EXPECT_TRUE(s_drawn.empty());
}

}  // namespace
