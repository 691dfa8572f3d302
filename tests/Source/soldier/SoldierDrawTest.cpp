// Drawing soldiers through their scene-object draw on the recording device:
// what one drawn soldier submits (body with its bone table, colour and flag,
// cloth, weapon, blob shadow; the cloth and weapon of a game model without a
// renderer model), dead and burning fades, the near fade before the
// camera, invisibility, a seated soldier's stale render tick on a client,
// the low-detail model with the low-resolution animator and a host's kill
// falling on the host and on a client alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/interface/DrawnVertices.h"
#include "Source/core/LevelLoader.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierAnimatorLowRes.h"
#include "Source/soldier/SoldierDraw.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "Source/world/TerrainHeightField.h"
#include "SoldierWorld.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "support/TestRedModels.h"
#include "support/MemoryLevel.h"
#include "tests/Source/objects/ClothShapeFixture.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

constexpr uint32_t kLowResModelProperty = 0xa490eba1u;

// A game model that keeps what each draw asked and submits it as the game does.
class RecordingModel : public GameModel {
public:
    struct Draw {
        uint32_t lod;
        bool bones;
        int boneCount;
        uint32_t colour;
        uint32_t flags;
    };
    void Render(uint32_t lodRequest, float alpha, const Matrix4* world, BoneMatrixTable* table, uint32_t colour,
                uint32_t flags, RedShadingPose* pose) override {
        draws.push_back({lodRequest, table != nullptr, table != nullptr ? table->GetCount() : 0, colour, flags});
        GameModel::Render(lodRequest, alpha, world, table, colour, flags, pose);
    }
    std::vector<Draw> draws;
};

// A weapon that counts its draws.
class DrawnWeapon : public FakeWeapon {
public:
    void UpdateModel(const Matrix4& mount, const BoneMatrixTable* nodes, bool visible, uint32_t flags,
                     bool second) override {
        ++drawn;
        lastFlags = flags;
        hadNodes = nodes != nullptr;
        Weapon::UpdateModel(mount, nodes, visible, flags, second);
    }
    int drawn = 0;
    uint32_t lastFlags = 0;
    bool hadNodes = false;
};

// A seat of a vehicle (the rider's controllable while seated).
class Seat : public Controllable {
public:
    Seat(GameObject* vehicle, const ControllableClass* cls) : Controllable(cls, -1), vehicle_(vehicle), class_(cls) {}
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(class_); }
    const ControllableClass* GetControllableClass() const override { return class_; }
    int32_t GetWeaponIndex(int32_t) const override { return -1; }
    Weapon* GetWeapon(int32_t) override { return nullptr; }
    void UpdateAI(float) override {}

private:
    GameObject* vehicle_;
    const ControllableClass* class_;
};

uint32_t AlphaByte(uint32_t colour) { return colour >> 24; }

class SoldierDrawTest : public SoldierWorld {
protected:
    // The null device of a headless run, or (false) the recording device drawing with shaders.
    virtual bool Headless() const { return true; }
    void SetUp() override {
        SoldierWorld::SetUp();
        RenderDeviceOptions options;
        if (Headless()) {
            d3d_ = static_cast<RecordingDirect3D*>(CreateFakeD3D({true, 0.0f}));
        } else {
            RecordingOptions recording;
            recording.profile = RecordingProfile::FixedFunction();
            d3d_ = CreateRecordingDirect3D(recording);
        }
        d3d_->AddRef();
        options.headless = Headless();
        options.direct3D = d3d_;
        CreateRenderDevice(options);
        InitTextures();
        ApplyDisplayMode();
        // The upper-body bone ("bone_head") at a height the test chooses.
        bodyModel_ = LoadTestRedModel("tst_trooper_body", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1.8f, 0.5f),
                                      {{"bone_head", "", At(Vector3(0, headHeight, 0))}});
        lowModel_ = LoadTestRedModel("tst_trooper_low", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1.8f, 0.5f),
                                     {{"bone_head", "", At(Vector3(0, 1.6f, 0))}});
        body.firstModel = body.models[0] = bodyModel_;
        low.name = HashName("tst_trooper_low");
        low.firstModel = low.models[0] = lowModel_;
        ASSERT_TRUE(AddGameModel(&low));
        trooper->SetProperty(kLowResModelProperty, "tst_trooper_low");
        weapons_ = std::make_unique<WeaponMaker<DrawnWeapon>>(HashName("tst_drawn_rifle"));
        trooper->SetProperty(0x2ce1a1d1u, "tst_drawn_rifle");
        SoldierDrawOptions o;
        o.sortedDrawing = false;   // faded soldiers draw here and now
        SetSoldierDrawOptions(o);
        ResetSoldierDrawStats();
        CreateDropShadows();
        video_ = GetVideoSettings();
        VideoSettings v = video_;
        v.shadowDetail = 2;   // drop shadows are added
        SetVideoSettings(v);
        SetShadowIntensity(0.4f);   // the sky's shadow darkness: blobs at 0.6 of their strength
        camera_.SetProjection(0.1f, 1000.0f, 1.2f, 4.0f / 3.0f);
        // Far enough for no near fade, high enough to see the blob shadows on the ground face on.
        camera_.SetMatrix(At(Vector3(0, 8.0f, 30.0f)));
        SetCurrentCamera(&camera_);
    }
    void TearDown() override {
        soldiers.clear();
        DestroyDropShadows();
        if (lights_) LightsShutdown();
        SetVideoSettings(video_);
        SetCurrentCamera(nullptr);
        SetShadowIntensity(1.0f);
        SetSoldierDrawOptions(SoldierDrawOptions());
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetAmHost(true);
        SetNetTickCounter(0);
        weapons_.reset();
        ClearGameModelTable();
        ClearModelTable();
        ReleaseDeviceObjects();
        DestroyAllTextures();
        ReleaseDevice();
        d3d_->Release();
        SoldierWorld::TearDown();
    }
    EntitySoldier* Drawn(const Vector3& at = Vector3(0, 0, 0), int32_t player = -1) {
        EntitySoldier* s = Spawn(at, player);
        if (s == nullptr) return nullptr;
        s->SetGeometry(&body);
        s->SetWeaponIndex(0, 0);
        return s;
    }
    // A soldier of player slot 0's character (the view's own player).
    EntitySoldier* OwnSoldier() {
        Character* c = Character::Get(0);
        c->playerIndex = 0;
        EntitySoldier* s = Drawn(Vector3(0, 0, 0), 0);
        s->SetCharacter(c);
        c->SetUnit(s);
        return s;
    }
    // The scene manager's draw of the soldier in view 0; the body draws it made.
    size_t Draw(EntitySoldier* s, int level = 0) {
        const size_t before = body.draws.size() + low.draws.size();
        s->Render(level, 1.0f, 0);
        return body.draws.size() + low.draws.size() - before;
    }
    float BodyAlpha() const { return body.draws.empty() ? -1.0f : AlphaByte(body.draws.back().colour) / 255.0f; }

    float headHeight = 1.6f;
    RecordingModel body, low;
    // A sun from the side: one straight above leaves a blob no direction to stretch along.
    void SlantedSun() {
        LightsStartup();
        lights_ = true;
        GetDefaultLight(0)->flags_ = kLightShadowCaster;
        GetDefaultLight(0)->SetDirection(Vector3(0.6f, -0.8f, 0));
    }
    RedCamera camera_;
    VideoSettings video_;
    bool lights_ = false;
    RedModel* bodyModel_ = nullptr;
    RedModel* lowModel_ = nullptr;
    std::unique_ptr<WeaponMaker<DrawnWeapon>> weapons_;
    RecordingDirect3D* d3d_ = nullptr;
};

TEST_F(SoldierDrawTest, OneDrawnSoldierSubmitsBodyWeaponAndBlobShadow) {
    SlantedSun();
    EntitySoldier* s = Drawn();
    ASSERT_NE(s, nullptr);
    s->SetOnGround(true);
    const uint32_t callsBefore = static_cast<uint32_t>(RecordingDevice::From(GetD3DDevice())->CallLines().size());
    ASSERT_EQ(Draw(s), 1u);
    const RecordingModel::Draw& d = body.draws.back();
    EXPECT_TRUE(d.bones);
    EXPECT_GE(d.boneCount, 1);
    // Without a light map the ground light is 1: grey min(1, 1.2 + 0.3) = white, opaque.
    EXPECT_EQ(d.colour, 0xFFFFFFFFu);
    EXPECT_NE(d.flags & kSoldierBodyFlag, 0u);
    EXPECT_NE(d.flags & 0x80000000u, 0u);   // the lighting environment was set
    EXPECT_EQ(d.lod, 0u);
    auto* w = static_cast<DrawnWeapon*>(s->GetWeapon(0));
    EXPECT_EQ(w->drawn, 1);
    EXPECT_TRUE(w->hadNodes);
    EXPECT_NE(w->lastFlags & 1u, 0u);
    ASSERT_EQ(GetDropShadowRenderable()->GetCount(), 1);
    EXPECT_NEAR(GetDropShadowRenderable()->GetRequest(0).alpha, 1.0f - GetShadowIntensity(), 1e-5f);
    EXPECT_EQ(GetSoldierDrawStats().fullDetailPoses, 0u);   // no animation tables here: the bind pose
    EXPECT_GE(RecordingDevice::From(GetD3DDevice())->CallLines().size(), callsBefore);
    // Flags forbidding blob shadows leave it out.
    GetDropShadowRenderable()->Clear();
    s->Render(0, 1.0f, 0x20000u);
    EXPECT_EQ(GetDropShadowRenderable()->GetCount(), 0);
}

// A windowed run's device: cloth needs its shader, which a headless run never makes.
class SoldierShadedDrawTest : public SoldierDrawTest {
protected:
    bool Headless() const override { return false; }
    void TearDown() override {
        if (caped_) {
            soldiers.clear();
            ShutDownCloth();
            ClearClothDataTable();
        }
        SoldierDrawTest::TearDown();
    }
    // A soldier whose game model names the cape: its shape read from a level, its class.
    EntitySoldier* CapedSoldier() {
        caped_ = true;
        ResetClothForLoad();
        SetClothEnabled(true);
        ConfigureClothMemory(0x20000, 0x40000);
        cloth_test::Shape cape;
        cape.name = "tst_cape";   // 10 particles, 8 triangles, the top row pinned at rest
        ChunkWriter w;
        w.Begin("ucfb");
        cape.Write(w);
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        if (!ReadMemoryLevel(bytes)) return nullptr;
        capeClass_.reset(capeRoot_.CreateDerivedClass(HashName("tst_cape")));
        body.name = HashName("tst_caped_body");
        body.names[0] = HashName("tst_cape");
        body.nameCount = 1;
        if (!AddGameModel(&body)) return nullptr;
        trooper->SetProperty(EntityGeometryClass::kPropGeometry, "tst_caped_body");
        EntitySoldier* s = Drawn();
        if (s != nullptr) s->SetOnGround(true);
        return s;
    }
    // Draws the soldier in two views of one frame; the cape's draws (one two-sided triangle list each).
    int DrawCapeFrame(EntitySoldier* s, EntityCloth* cloth) {
        RecordingDevice* device = RecordingDevice::From(GetD3DDevice());
        const size_t from = device->CallLines().size();
        BeginFrame();
        cloth->Run(0.03f);
        Draw(s);
        Draw(s);   // a second view of the same frame
        FlushDrawQueues();
        EndFrame();
        int capes = 0;
        for (const std::string& call : DrawCalls(device, from)) {
            unsigned base = 0, minIndex = 0, vertices = 0, start = 0, primitives = 0;
            if (std::sscanf(call.c_str(), "DrawIndexedPrimitive(4, %u, %u, %u, %u, %u", &base, &minIndex, &vertices,
                            &start, &primitives) == 5 &&
                vertices == 20u && primitives == 16u)
                ++capes;
        }
        return capes;
    }
    EntityClothClass capeRoot_{HashName("cloth")};
    std::unique_ptr<EntityClass> capeClass_;
    bool caped_ = false;
};

TEST_F(SoldierShadedDrawTest, ACapedSoldierSubmitsItsClothWithTheBody) {
    SlantedSun();
    EntitySoldier* s = CapedSoldier();
    ASSERT_NE(s, nullptr);
    auto* cloth = static_cast<EntityCloth*>(s->GetCloth(0));
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsKindOf(EntityCloth::kTypeId));
    ASSERT_TRUE(cloth->HasSimulation());
    const size_t before = body.draws.size();
    const int capes = DrawCapeFrame(s, cloth);
    ASSERT_EQ(body.draws.size(), before + 2u);
    // Body, weapon, shadow, and the cape as one two-sided triangle list.
    EXPECT_TRUE(body.draws.back().bones);
    EXPECT_NE(body.draws.back().flags & kSoldierBodyFlag, 0u);
    EXPECT_EQ(static_cast<DrawnWeapon*>(s->GetWeapon(0))->drawn, 2);
    EXPECT_GE(GetDropShadowRenderable()->GetCount(), 1);
    EXPECT_EQ(GetSoldierDrawStats().clothSteps, 1u) << "one step a frame";
    EXPECT_EQ(capes, 2) << "drawn in both views";
}

// A game model whose renderer models are missing draws no body, but the
// soldier's cape and weapon are drawn all the same.
TEST_F(SoldierShadedDrawTest, ASoldierWithoutARendererModelStillShowsItsCapeAndWeapon) {
    body.firstModel = nullptr;
    for (RedModel*& m : body.models) m = nullptr;
    EntitySoldier* s = CapedSoldier();
    ASSERT_NE(s, nullptr);
    auto* cloth = static_cast<EntityCloth*>(s->GetCloth(0));
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->HasSimulation());
    EXPECT_EQ(DrawCapeFrame(s, cloth), 2) << "the cape in both views";
    EXPECT_EQ(GetSoldierDrawStats().clothSteps, 1u);
    EXPECT_EQ(static_cast<DrawnWeapon*>(s->GetWeapon(0))->drawn, 2);
}

TEST_F(SoldierDrawTest, TheBodyIsGreyByTheGroundLight) {
    ASSERT_TRUE(LoadTerrainFromHeights(16, 2.0f, [](float, float) { return 0.0f; }));
    uint8_t* light = TerrainHeightField::Get().LightMap();
    ASSERT_NE(light, nullptr);
    struct Case {
        uint8_t light;
        uint32_t grey;
    };
    // b = 1.2 x light + 0.3, at most 1.
    for (const Case c : {Case{51, 138}, Case{0, 77}, Case{200, 255}}) {
        std::fill(light, light + 16 * 16, c.light);
        EntitySoldier* s = Drawn();
        ASSERT_EQ(Draw(s), 1u);
        EXPECT_NEAR(static_cast<int>(body.draws.back().colour & 0xFF), static_cast<int>(c.grey), 1) << int(c.light);
        EXPECT_EQ(AlphaByte(body.draws.back().colour), 255u);
        soldiers.clear();
    }
    SoldierDrawOptions o = GetSoldierDrawOptions();
    o.terrainLighting = false;
    SetSoldierDrawOptions(o);
    EntitySoldier* s = Drawn();
    ASSERT_EQ(Draw(s), 1u);
    EXPECT_EQ(body.draws.back().colour, 0xFFFFFFFFu);
}

TEST_F(SoldierDrawTest, ABlobUnderAnUpperBodyBoneAtFiftyFiveCentimetresHasHalfStrength) {
    SlantedSun();
    struct Case {
        float head;
        int shadows;
        float strength;
    };
    for (const Case c : {Case{0.55f, 1, 0.5f}, Case{0.3f, 0, 0.0f}, Case{0.9f, 1, 1.0f}}) {
        ClearModelTable();
        bodyModel_ = LoadTestRedModel("tst_trooper_body", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1.8f, 0.5f),
                                      {{"bone_head", "", At(Vector3(0, c.head, 0))}});
        body.firstModel = body.models[0] = bodyModel_;
        EntitySoldier* s = Drawn(Vector3(4.0f * static_cast<float>(soldiers.size()), 0, 0));
        s->SetOnGround(true);
        GetDropShadowRenderable()->Clear();
        Draw(s);
        ASSERT_EQ(GetDropShadowRenderable()->GetCount(), c.shadows) << c.head;
        if (c.shadows == 1) {
            EXPECT_NEAR(GetDropShadowRenderable()->GetRequest(0).alpha, c.strength * (1.0f - GetShadowIntensity()), 1e-5f)
                << c.head;
        }
    }
}

TEST_F(SoldierDrawTest, DeadSoldiersOfOtherPlayersFadeAndBurningOnesFadeFaster) {
    struct Case {
        SoldierState state;
        bool burning;
        float t;
        float alpha;   // < 0: not drawn
    };
    const Case cases[] = {
        {SoldierState::Dead, false, 3.0f, 1.0f},  {SoldierState::Dead, false, 3.5f, 0.5f},
        {SoldierState::Dead, false, 4.01f, -1},   {SoldierState::Dead, true, 0.0f, 0.5f},
        {SoldierState::Dead, true, 0.25f, 0.25f}, {SoldierState::Dead, true, 0.6f, 0.0f},
        {SoldierState::DeadHero, false, 3.5f, 0.5f}, {SoldierState::DeadHero, false, 4.2f, -1},
    };
    for (const Case& c : cases) {
        EntitySoldier* s = Drawn(Vector3(4.0f * static_cast<float>(soldiers.size()), 0, 0));
        ASSERT_NE(s, nullptr);
        s->SetState(c.state);
        ASSERT_EQ(s->GetState(), c.state);
        if (c.burning) s->SetDamageOverTime(true, DamageOwner(), 2.0f, 1.0f);
        s->SetStateTime(c.t);
        const size_t drawn = Draw(s);
        if (c.alpha < 0.0f) {
            EXPECT_EQ(drawn, 0u) << c.t;
        } else {
            ASSERT_EQ(drawn, 1u) << c.t;
            EXPECT_NEAR(BodyAlpha(), c.alpha, 1.0f / 255.0f) << c.t;
        }
    }
}

TEST_F(SoldierDrawTest, ASoldierJustBeforeTheCameraFadesAndCloserThanNearIsNotDrawn) {
    struct Case {
        float depth;
        float alpha;
    };
    for (const Case c : {Case{1.0f, 0.75f}, Case{0.1f, 0.06f}, Case{0.05f, -1}, Case{2.5f, 1.0f}}) {
        EntitySoldier* s = Drawn();
        camera_.SetMatrix(At(Vector3(0, 1.4f, c.depth)));   // looking along -z at the soldier's centre
        SetCurrentCamera(&camera_);
        const size_t drawn = Draw(s);
        if (c.alpha < 0.0f) {
            EXPECT_EQ(drawn, 0u) << c.depth;
        } else {
            ASSERT_EQ(drawn, 1u) << c.depth;
            EXPECT_NEAR(BodyAlpha(), c.alpha, 1.0f / 255.0f) << c.depth;
        }
        soldiers.clear();
    }
}

TEST_F(SoldierDrawTest, InvisibilityShadesTheBodyByWhoLooks) {
    EntitySoldier* other = Drawn(Vector3(3, 0, 0));
    other->SetInvisibility(200.5f / 255.0f);
    ASSERT_EQ(other->GetCloakByte(), 200);
    ASSERT_EQ(Draw(other), 1u);
    EXPECT_NEAR(BodyAlpha(), 55.0f / 127.0f, 1.0f / 255.0f);
    EXPECT_EQ(GetDropShadowRenderable()->GetCount(), 0);   // no shadow while invisible
    EntitySoldier* own = OwnSoldier();
    own->SetInvisibility(230.5f / 255.0f);
    ASSERT_EQ(own->GetCloakByte(), 230);
    ASSERT_EQ(Draw(own), 1u);
    EXPECT_NEAR(BodyAlpha(), 39.0f / 127.0f, 1.0f / 255.0f);
    // Below 128 the body stays whole; the weapon and cloth colour fades instead.
    own->SetInvisibility(100.5f / 255.0f);
    ASSERT_EQ(Draw(own), 1u);
    EXPECT_NEAR(BodyAlpha(), 1.0f, 1.0f / 255.0f);
}

TEST_F(SoldierDrawTest, FadedAndInvisibleSoldiersGoToTheSortedPass) {
    SoldierDrawOptions o;
    SetSoldierDrawOptions(o);
    EntitySoldier* s = Drawn();
    s->SetInvisibility(0.5f);
    EXPECT_EQ(Draw(s), 0u);
    EXPECT_EQ(GetSoldierDrawStats().sortedQueues, 1u);
    EntitySoldier* plain = Drawn(Vector3(3, 0, 0));
    EXPECT_EQ(Draw(plain), 1u);
    EXPECT_EQ(GetSoldierDrawStats().sortedQueues, 1u);
}

TEST_F(SoldierDrawTest, ASeatedSoldierOnAClientIsNotDrawnWithAStaleRenderTick) {
    EntitySoldier* s = Drawn();
    GameObjectClass vehicleClass(HashName("tst_cart"));
    GameObject vehicle(&vehicleClass, EntityDesc(), 0, nullptr);
    vehicle.SetMatrix(At(Vector3(0, 0, 0)));
    ControllableClass seatClass;
    Seat seat(&vehicle, &seatClass);
    Character* c = Character::Get(1);
    s->SetCharacter(c);
    c->SetUnit(s);
    c->SetVehicle(&seat);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsNetworkGame());
    SetNetTickCounter(100);
    s->UpdateWeapons(Matrix4::Identity(), nullptr, -1, true, 0, 0, 0, kDt);   // the rider update stamps the tick
    ASSERT_EQ(s->GetLastStateTick(), 100u);
    SetNetTickCounter(120);
    EXPECT_EQ(Draw(s), 1u);
    SetNetTickCounter(121);
    EXPECT_EQ(Draw(s), 0u);
    SetNetTickCounter(99);
    EXPECT_EQ(Draw(s), 0u);
    c->SetVehicle(nullptr);
    c->SetUnit(nullptr);
    s->SetCharacter(nullptr);
}

class SoldierLowDetailDrawTest : public SoldierDrawTest {
protected:
    void SetUp() override {
        SoldierDrawTest::SetUp();
        ASSERT_TRUE(LoadSoldierSkeleton("humanlz"));
        ASSERT_TRUE(LoadSoldierClips("humanlz", {SoldierClip("humanlz_rifle_stand_idle_emote", 31)}));
        CreateDefaultLowResSet();
        BuildSoldierAnimatorPools();
        ASSERT_EQ(GetLowResSetCount(), 1);
    }
    void TearDown() override {
        soldiers.clear();
        ClearLowResSets();
        SoldierDrawTest::TearDown();
    }
};

TEST_F(SoldierLowDetailDrawTest, LowDetailTakesTheLowDetailModelAndTheLowResolutionAnimator) {
    EntitySoldier* s = Drawn(Vector3(0, 0, -40));
    ASSERT_EQ(Draw(s, 1), 1u);
    EXPECT_TRUE(body.draws.empty());
    ASSERT_EQ(low.draws.size(), 1u);
    EXPECT_EQ(s->GetLowResAnimator(), GetLowResStatic(0, 0));
    EXPECT_EQ(GetSoldierDrawStats().lowDetailPoses, 1u);
    // The view's own soldier is always drawn at full detail.
    EntitySoldier* own = OwnSoldier();
    ASSERT_EQ(Draw(own, 1), 1u);
    EXPECT_EQ(body.draws.size(), 1u);
}


// A drawn soldier over the animation tables, its skeleton with legs and feet: a run whose thighs swing
// lifts each foot off its bind height (0.1 m) and the draw's feet see it.
class SoldierAnimatedDrawTest : public SoldierDrawTest {
protected:
    static constexpr uint32_t kThighRight = 0xF6EFF696u, kFootLeft = 0x1AF77461u, kFootRight = 0x2F06FA86u;
    void SetUp() override {
        SoldierDrawTest::SetUp();
        using J = AnimationChunkWriter::Joint;
        std::vector<J> joints = SoldierSkeletonJoints();
        joints.push_back(J{kThighRight, kHips, {}, {-0.1f, -0.1f, 0}});
        joints.push_back(J{kFootLeft, kThighLeft, {}, {0, -0.7f, 0}});
        joints.push_back(J{kFootRight, kThighRight, {}, {0, -0.7f, 0}});
        ASSERT_TRUE(LoadTestSkeletonBank("human", joints));
        ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                                     StridingClip("human_rifle_stand_walkforward", 31, 1.2f),
                                                     StridingClip("human_rifle_stand_runforward", 21, 4.0f)}));
        ASSERT_TRUE(trooper->SetProperty(0x7012f6cdu, "human"));   // SkeletonName
        ASSERT_NE(trooper->Skeleton, nullptr);
        BuildSoldierAnimationTables();
        ASSERT_TRUE(SoldierAnimationTablesBuilt());
        SetFrameStep(kDt);
    }
    void TearDown() override {
        SetFrameStep(0.0f);
        SoldierDrawTest::TearDown();
    }
    // A clip moving forward at `speed` whose thighs swing 40 degrees either way, out of phase.
    static AnimationChunkWriter::Animation StridingClip(const char* name, uint16_t frames, float speed) {
        AnimationChunkWriter::Animation a = SoldierClip(name, frames, speed);
        auto swing = [frames](float phase) {
            std::vector<Quaternion> keys;
            for (int f = 0; f < frames; ++f) {
                const float angle = 0.7f * std::sin(2.0f * 3.14159265f * f / (frames - 1) + phase);
                keys.push_back(Quaternion(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
            }
            return keys;
        };
        for (AnimationChunkWriter::Channel& c : a.channels)
            if (c.joint == kThighLeft) c.rotations = swing(0.0f);
        AnimationChunkWriter::Channel right;
        right.joint = kThighRight;
        right.rotations = swing(3.14159265f);
        right.position = Vector3(-0.1f, -0.1f, 0);
        a.channels.push_back(right);
        return a;
    }
};

TEST_F(SoldierAnimatedDrawTest, ARunningSoldierWhoseWeaponNamesNoBankLiftsItsFeetFromTheirBindHeight) {
    EntitySoldier* s = Drawn();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetWeapon(0)->GetAnimationBank(), -1);   // the weapon class names no animation bank
    s->SetOnGround(true);
    struct Case {
        const char* what;
        float speed;
        uint32_t lower;   // the lower body's clip at the end
        bool striding;
    } cases[] = {
        {"standing", 0.0f, HashNameCrc("human_rifle_stand_idle_emote"), false},
        {"running at 4 m/s", 4.0f, HashNameCrc("human_rifle_stand_runforward"), true},
        {"running at 8.5 m/s", 8.5f, HashNameCrc("human_rifle_stand_runforward"), true},
    };
    Vector3 at(0, 0, 0);
    for (const Case& c : cases) {
        float low = 1.0f, high = -1.0f;
        s->SetVelocity(Vector3(0, 0, c.speed));
        for (int frame = 0; frame < 45; ++frame) {
            BeginFrame();
            at.z += c.speed * kDt;
            Matrix4 m = Matrix4::Identity();
            m.Row(3) = at;
            s->SetMatrix(m);
            ASSERT_EQ(Draw(s), 1u) << c.what;
            EndFrame();
            if (frame >= 15) {   // after the blend into the move
                low = std::min(low, s->GetFootHeight(0));
                high = std::max(high, s->GetFootHeight(0));
            }
        }
        ASSERT_NE(s->GetAnimator(), nullptr) << c.what;
        EXPECT_EQ(ClipName(s->GetAnimator()->GetLowerAnimation()), c.lower) << c.what;
        if (c.striding) {
            EXPECT_GT(high - low, 0.1f) << c.what << ": " << low << " to " << high;
            EXPECT_GT(high, 0.15f) << c.what;
        } else {
            EXPECT_NEAR(low, 0.1f, 1e-3f) << c.what;
            EXPECT_NEAR(high, 0.1f, 1e-3f) << c.what;
        }
    }
    EXPECT_GT(GetSoldierDrawStats().fullDetailPoses, 0u);
}

// Soldiers killed on a host, drawn there and as their replicas on a client that reads the host's update, over a
// bank with three death clips (each nods the head its own way) and the standing idle.
class SoldierDeathDrawTest : public SoldierDrawTest {
protected:
    static constexpr const char* kBackward = "human_rifle_stand_death_backward";
    static constexpr const char* kForward = "human_rifle_stand_death_forward";
    static constexpr const char* kLeft = "human_rifle_stand_death_left";
    void SetUp() override {
        SoldierDrawTest::SetUp();
        ASSERT_TRUE(LoadSoldierSkeleton("human"));
        ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                                     SoldierClip(kBackward, 31, 0.0f, -1.2f),
                                                     SoldierClip(kForward, 31, 0.0f, 1.2f),
                                                     SoldierClip(kLeft, 31, 0.0f, 0.6f)}));
        ASSERT_TRUE(trooper->SetProperty(0x7012f6cdu, "human"));   // SkeletonName
        BuildSoldierAnimationTables();
        ASSERT_TRUE(SoldierAnimationTablesBuilt());
        SetFrameStep(kDt);
    }
    void TearDown() override {
        SetFrameStep(0.0f);
        SetHostEndpointIndex(-1);
        SoldierDrawTest::TearDown();
    }
    static void Strike(EntitySoldier* s, const Vector3& direction) {
        DamageDesc d(DamageOwner(nullptr, nullptr, 0, nullptr, nullptr), 1.0f);
        const Vector3 at = s->GetBoundCenter();
        s->TakeDamage(&d, &direction, &at, 0, Damageable::kDamageAll);
    }
    // Draws the soldier for `frames` frames (a client's network tick advancing with each) and gives its head's
    // model-space matrix in the pose drawn.
    Matrix4 HeadAfter(EntitySoldier* s, int frames) {
        for (int f = 0; f < frames; ++f) {
            if (IsNetworkGame()) SetNetTickCounter(++tick_);
            BeginFrame();
            EXPECT_EQ(Draw(s), 1u);
            EndFrame();
        }
        BoneMatrixTable bones;
        if (s->GetAnimator() != nullptr) bones.AddBones(s->GetAnimator()->GetMatrices());
        const Matrix4* head = bones.Find(kHead);
        return head != nullptr ? *head : Matrix4::Identity();
    }
    static float Apart(const Matrix4& a, const Matrix4& b) {
        float most = 0.0f;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) most = std::max(most, std::fabs(a.m[r][c] - b.m[r][c]));
        return most;
    }
    static uint32_t LowerClip(const EntitySoldier* s) {
        return s->GetAnimator() != nullptr ? ClipName(s->GetAnimator()->GetLowerAnimation()) : 0u;
    }
    uint32_t tick_ = 100;
};

// The replica's health arrives at 0 with the dead posture: it plays the death clip the host's soldier plays,
// chosen by the soldier's own last hit whichever pooled animator draws it. Never hit (killed through Kill, or a
// hit only the host saw) it falls backward as a soldier struck in the front does; a hit the client's own shot
// made before the replica was drawn throws it that way, as the same hit does on the host.
TEST_F(SoldierDeathDrawTest, AReplicaKilledOnTheHostFallsAsTheHostsSoldierDoes) {
    struct Case {
        const char* what;
        Vector3 hit;         // the host's hit before the kill (zero: none)
        bool clientSawHit;   // the client's shot struck the replica too, before its first draw
        const char* clip;
    } const cases[] = {
        {"killed through Kill", Vector3(0, 0, 0), false, kBackward},
        {"shot in the front, then killed", Vector3(0, 0, -1), false, kBackward},
        {"shot in the side by the client's fire, then killed", Vector3(1, 0, 0), true, kLeft},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool hit = c.hit != Vector3(0, 0, 0);
        // The host (a game of its own here): standing, the hit, the kill, its update, the fall.
        EntitySoldier* host = Drawn(Vector3(x += 3.0f, 0, 0));
        ASSERT_NE(host, nullptr);
        HeadAfter(host, 10);
        if (hit) Strike(host, c.hit);
        host->Kill(nullptr, false);
        ASSERT_EQ(host->GetState(), SoldierState::Dead);
        SetNetDestinationPlayer(-1);
        ResetNetPrecision();
        BitStream stream;
        stream.BeginWrite();
        host->WriteNetUpdate(stream, nullptr);
        stream.EndWrite();
        const Matrix4 hostFallen = HeadAfter(host, 45);
        EXPECT_EQ(LowerClip(host), HashNameCrc(c.clip));

        // The client: its replica standing, the update read, the fall.
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        ASSERT_TRUE(IsMultiplayerClient());
        EntitySoldier* replica = Drawn(Vector3(x, 0, 0));
        ASSERT_NE(replica, nullptr);
        if (c.clientSawHit) Strike(replica, c.hit);
        const Matrix4 standing = HeadAfter(replica, 10);
        EXPECT_TRUE(replica->IsAlive());
        ResetNetPrecision();
        stream.BeginRead();
        replica->ReadNetUpdate(stream, nullptr);
        stream.FreePackets();
        EXPECT_EQ(replica->GetState(), SoldierState::Dead);
        EXPECT_GT(replica->GetHealth(), 0.0f) << "a client keeps its replicas above 0";
        EXPECT_FALSE(replica->IsAlive()) << "the host's alive bit, as it is sent";
        const Matrix4 fallen = HeadAfter(replica, 45);
        EXPECT_EQ(LowerClip(replica), HashNameCrc(c.clip));
        EXPECT_LT(Apart(fallen, hostFallen), 1e-4f);
        EXPECT_GT(Apart(fallen, standing), 0.3f);
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetAmHost(true);
    }
}

}  // namespace
