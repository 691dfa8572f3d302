// The unit model elements of the spawn screen: scale, the soldier's weapon
// bank and idle action, the Rollgard's fold states and its class's animations
// (the rolled-up body turning about the ball), the model's world matrix;
// the soldier posed by an animator of the pool it owns while it draws, its
// skins and its facing in stance 2.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Source/hud/RollgardElement.h"
#include "Source/hud/SoldierElement.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "support/AnimationBankFixture.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "support/TestRedModels.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

// A class geometry that keeps what each draw was handed.
class DrawnGeometry : public GameModel {
public:
    // The matrix is copied because Render gets only a pointer to it. The pose stays a bare pointer
    // and is only compared with null. A bone count of -1 means that no bone table was passed, as
    // opposed to an empty one.
    struct Draw {
        Matrix4 world;
        int bones;
        uint32_t flags;
        RedShadingPose* pose;
    };
    // Nothing is passed on to GameModel::Render, so a draw leaves only its record.
    void Render(uint32_t, float, const Matrix4* world, BoneMatrixTable* table, uint32_t, uint32_t flags,
                RedShadingPose* pose) override {
        draws.push_back({*world, table != nullptr ? table->GetCount() : -1, flags, pose});
    }
    std::vector<Draw> draws;
};

// A soldier element with one idle clip and a one-model geometry, ready to bind. The tests call
// Bind themselves, so they can still change the class first.
class PosedSoldierElement : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_stand_idle_emote", 31)}));
        geometry.firstModel = geometry.models[0] = LoadTestRedModel("unit_model_body", Vector3(-0.5f, 0, -0.5f),
                                                                     Vector3(0.5f, 1.8f, 0.5f));
        ASSERT_NE(geometry.firstModel, nullptr);
        // The class only borrows the geometry, which stays a member of the fixture.
        cls.geometry = &geometry;
        element.SetClass(&cls);
        element.SetGeometry(&cls);
        element.SetPixelSize(0.006f);
        element.SetAimPoint(Vector3(0.0f, 10.0f, 4000.0f));
        element.SetVisible(true);
    }
    void TearDown() override {
        // Dropping the class makes the element give up its animator, so this comes before the
        // animations that the animator plays are unloaded.
        element.SetClass(nullptr);
        soldier_test::UnloadSoldierAnimations();
        ClearModelTable();
    }
    void Draw() {
        Matrix4 w = Matrix4::Identity();
        // A position in screen pixels: with the pixel size of 0.006 it becomes 1.92 and 1.44 in
        // world units.
        w.m[3][0] = 320.0f;
        w.m[3][1] = 240.0f;
        element.Render(w, 0xFFFFFFFFu);
    }

    // Members are destroyed in reverse order, so the element goes before the geometry and the
    // class it points to.
    EntitySoldierClass cls{HashName("unit_model_posed")};
    DrawnGeometry geometry;
    SoldierElement element;
};

TEST_F(PosedSoldierElement, ItDrawsThroughAnAnimatorItOwnsAndTakesANewOneWhenThePoolTookItsOwn) {
    ASSERT_TRUE(element.Bind());
    SoldierAnimator* a = element.GetAnimator();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetElement(), &element);
    // The element link together with a null owner tells this animator from one that a soldier is
    // using.
    EXPECT_EQ(a->GetOwner(), nullptr) << "no soldier owns it";
    Draw();
    ASSERT_EQ(geometry.draws.size(), 1u);
    // Greater than 0 rules out both a missing table (-1) and an empty one (0).
    EXPECT_GT(geometry.draws[0].bones, 0) << "the animator's pose";
    EXPECT_EQ(geometry.draws[0].flags, 0x4000000u);
    EXPECT_EQ(geometry.draws[0].pose, nullptr) << "no skins";
    // Clearing the back link is enough to take the animator away: the element checks that link and
    // stops reporting the animator, although its object still exists.
    a->SetElement(nullptr);   // the pool gave it to a soldier
    EXPECT_EQ(element.GetAnimator(), nullptr);
    // No Bind is needed in between. The drawing takes another animator itself and still reaches
    // the geometry, so no frame is lost.
    Draw();
    ASSERT_NE(element.GetAnimator(), nullptr) << "a new one at the next drawing";
    EXPECT_EQ(geometry.draws.size(), 2u);
    element.SetClass(nullptr);
    EXPECT_EQ(element.GetAnimator(), nullptr) << "a class change drops the animation state";
}

TEST(UnitModelElement, ASoldierBindsACapeForEachClothNameOfItsGeometry) {
    // Cloth has its own global state, set up here and shut down at the end of the test.
    ResetClothForLoad();
    SetClothEnabled(true);
    ConfigureClothMemory(0x20000, 0x40000);
    {
        // The inner block ends the life of the element and the cloth classes before ShutDownCloth
        // runs.
        EntityClothClass root(HashName("cloth"));
        std::unique_ptr<EntityClass> cape(root.CreateDerivedClass(HashName("unit_model_cape")));
        // Bind can match a geometry's cloth name only if the class is found under that hash, so
        // the test makes sure of the lookup first.
        ASSERT_EQ(FindEntityClass(HashName("unit_model_cape")), cape.get());
        GameModel geometry;
        // Cloth slots follow the name index: names[0] matches no class and leaves slot 0 empty,
        // and the cape still lands in slot 1 instead of moving down.
        geometry.nameCount = 2;
        geometry.names[0] = HashName("unit_model_no_cloth");
        geometry.names[1] = HashName("unit_model_cape");
        EntitySoldierClass cls(HashName("unit_model_caped"));
        cls.geometry = &geometry;
        auto soldier = std::make_unique<SoldierElement>();
        soldier->SetClass(&cls);
        soldier->SetGeometry(&cls);
        ASSERT_TRUE(soldier->Bind());
        EXPECT_EQ(soldier->GetCloth(0), nullptr) << "a name of no cloth class";
        ASSERT_NE(soldier->GetCloth(1), nullptr);
        EXPECT_TRUE(soldier->GetCloth(1)->IsKindOf(EntityCloth::kTypeId));
        // Taken with one cape bound. If the second Bind made a cape without releasing the old one,
        // the count would be made + 1.
        const uint32_t made = EntityCloth::GetPoolInUse();
        ASSERT_TRUE(soldier->Bind());
        EXPECT_EQ(EntityCloth::GetPoolInUse(), made) << "a new bind releases the old cape first";
        // The element is on the heap so that its destruction, which must return the cape to the
        // pool, can be timed and counted here.
        soldier.reset();
        EXPECT_EQ(EntityCloth::GetPoolInUse(), made - 1);
    }
    ShutDownCloth();
}

TEST_F(PosedSoldierElement, TheIdleActionPlaysOnTheAnimatorAndSkinsAndFacingShowInTheDrawing) {
    // Set before Bind; without it the class has no skins and the draw gets a null pose, as in the
    // test above.
    cls.SkinTextureA = HashName("unit_model_skin");
    ASSERT_TRUE(element.Bind());
    // A fixed seed makes the random choices of the idle action the same on every run.
    g_GameRandom.Seed(3);
    element.SetActive(true);   // the first idle at once
    ASSERT_NE(element.GetAnimator(), nullptr);
    EXPECT_EQ(element.GetIdleActionCount(), 1u);
    EXPECT_EQ(element.GetAnimator()->GetActionMode(), kReload) << "the idle action";
    Draw();
    ASSERT_EQ(geometry.draws.size(), 1u);
    EXPECT_NE(geometry.draws[0].pose, nullptr) << "a skinned class draws through a shading pose";
    // Stance 2 turns the model's forward axis to the facing.
    element.SetStance(SoldierElement::kFacingStance);
    // The facing lies along world x, so the model's forward axis, row 2 of the matrix, must end up
    // with x as its only large component.
    element.SetFacing(Vector3(1.0f, 0.0f, 0.0f));
    Draw();
    ASSERT_EQ(geometry.draws.size(), 2u);
    // A reference into the draws vector, so no further Draw may come while it is in use: growth
    // could move the elements.
    const Matrix4& m = geometry.draws[1].world;
    const Vector3 z = m.Row(2);
    // The rows carry the scale and are not unit vectors, so the direction is checked after
    // dividing by the length.
    const float len = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    ASSERT_GT(len, 0.0f);
    // The absolute value accepts either sign along x.
    EXPECT_NEAR(std::fabs(z.x) / len, 1.0f, 1e-4f);
    // Row 0 has the length the scale gives it. A turn that stretched or shrank the forward axis
    // would make the two lengths differ.
    EXPECT_NEAR(len, 0.0f + std::sqrt(m.Row(0).x * m.Row(0).x + m.Row(0).y * m.Row(0).y + m.Row(0).z * m.Row(0).z), 1e-4f)
        << "the axes keep the scale";
}

TEST(UnitModelElement, TheRollgardKeepsNineTenthsOfItsScale) {
    SoldierElement soldier;
    RollgardElement rollgard;
    soldier.SetScale(1.0f);
    rollgard.SetScale(1.0f);
    EXPECT_FLOAT_EQ(soldier.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(rollgard.GetScale(), 0.9f);
    EXPECT_FALSE(soldier.IsVisible()) << "a soldier element starts hidden";
}

TEST(UnitModelElement, RollgardStatesFoldAndUnfoldOnlyFromTheirOwnStates) {
    RollgardElement rollgard;
    EntitySoldierClass soldier(HashName("unit_model_not_a_rollgard"));
    rollgard.SetClass(&soldier);
    // Bind checks the kind of class and refuses a wrong one, where a null class is refused as
    // well.
    EXPECT_FALSE(rollgard.Bind()) << "a soldier class is no Rollgard class";
    EntityRollgardClass cls(HashName("unit_model_rollgard_unanimated"));   // binds without animations too
    rollgard.SetClass(&cls);
    ASSERT_TRUE(rollgard.Bind());
    // Despite its name, kUnfolded is the rolled-up state: a fold ends in it, and SetActive(true)
    // leaves it through kUnfolding. The states count 11 for folding, 12 for this one and 13 for
    // unfolding.
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    rollgard.SetActive(false);   // 12 stays
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    rollgard.SetActive(true);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolding);
    rollgard.SetActive(true);   // 13 stays
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolding);
    // An unfold under way turns into a fold at once, without first reaching idle.
    rollgard.SetActive(false);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kFolding);
    RollgardElement unbound;
    EXPECT_FALSE(unbound.Bind());
}

TEST(UnitModelElement, ASoldierWithoutWeaponsUsesBankZeroAndIdlesEveryThreeToEightSeconds) {
    EntitySoldierClass cls(HashName("unit_model_unarmed"));
    SoldierElement soldier;
    EXPECT_FALSE(soldier.Bind()) << "no class";
    soldier.SetClass(&cls);
    ASSERT_TRUE(soldier.Bind());
    EXPECT_EQ(soldier.GetShownWeapon(), nullptr);
    EXPECT_EQ(soldier.GetAnimationBank(), 0);
    // The frame step is static and shared by all soldier elements, so the end of the test sets it
    // back to 1/30 s.
    SoldierElement::SetFrameStep(0.1f);
    g_GameRandom.Seed(7);
    soldier.SetActive(true);   // the timer starts at 0: the first idle comes at once
    EXPECT_EQ(soldier.GetIdleActionCount(), 1u);
    for (int gap = 0; gap < 5; ++gap) {
        const uint32_t before = soldier.GetIdleActionCount();
        int frames = 0;
        // SetActive(true) is called once a frame and runs the idle timer. The bound of 200 frames,
        // 20 s, ends the loop if no idle ever comes.
        while (soldier.GetIdleActionCount() == before && frames < 200) {
            soldier.SetActive(true);
            ++frames;
        }
        // At 0.1 s a frame, 3 s is 30 frames and 8 s is 80. The upper limit has one more because
        // repeated steps of 0.1f don't add up exactly.
        EXPECT_GE(frames, 30) << "gap " << gap;
        EXPECT_LE(frames, 81) << "gap " << gap;
    }
    EXPECT_TRUE(soldier.IsActive());
    soldier.SetActive(false);
    EXPECT_FALSE(soldier.IsActive());
    // With the timer back at 0, the element is where it started.
    EXPECT_FLOAT_EQ(soldier.GetIdleTimer(), 0.0f);
    SoldierElement::SetFrameStep(1.0f / 30.0f);
}

TEST(UnitModelElement, TheWorldMatrixFlipsTheSecondRowAndScalesTheTranslationToWorldUnits) {
    SoldierElement soldier;
    soldier.SetPixelSize(0.006f);
    soldier.SetScale(2.0f);
    Matrix4 w = Matrix4::Identity();
    w.m[3][0] = 400.0f;
    w.m[3][1] = 300.0f;
    Matrix4 m;
    ASSERT_TRUE(soldier.ComputeWorld(w, 0.75f, &m));
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    // Only the second row changes sign, turning the y axis over between the screen and the world.
    EXPECT_FLOAT_EQ(m.m[1][1], -2.0f);
    // The translation takes the pixel size but not the scale: 400 gives 2.4 and not 4.8, and 300
    // gives 1.8.
    EXPECT_FLOAT_EQ(m.m[3][0], 400.0f * 0.006f);
    EXPECT_FLOAT_EQ(m.m[3][1], 300.0f * 0.006f);
    // Not finite: nothing is drawn.
    soldier.SetScale(NAN);
    EXPECT_FALSE(soldier.ComputeWorld(w, 0.75f, &m));
    // A finite scale again, so that the next failure can come only from the pixel size.
    soldier.SetScale(1.0f);
    soldier.SetPixelSize(INFINITY);
    EXPECT_FALSE(soldier.ComputeWorld(w, 0.75f, &m));
}

// A Rollgard class reads its animation set: each state's animation and length
// ((frames - 1) / 30 s), the root bone; the element plays them: the fold ends
// in the rolled state, the unfold in idle, which starts again every frame;
// while rolled the root turns about the ball's centre (0, ballRadius, 0), so
// the point of the root's frame that lies there stays there whatever the
// roll; unfolding, the root keeps its own origin.
TEST(UnitModelElement, TheRollgardPlaysItsClassesAnimationsAndRollsAboutTheBallsCentre) {
    constexpr uint32_t kRoot = 0x48FAD19Fu;
    // The root's bind height of 0.8 differs from the ball radius of 0.6 on purpose of the check: a
    // turn about the root's own origin would then move the ball's centre.
    const Vector3 rootAt(0.0f, 0.8f, 0.0f);
    const uint32_t scene = HashNameCrc("unit_model_scene");
    // Each joint names its parent by id: the scene is the top, the root hangs from it and the
    // shell from the root.
    ASSERT_TRUE(LoadTestSkeletonBank("unit_model_rollgard",
                                     {{scene, 0, Quaternion(), Vector3()},
                                      {kRoot, scene, Quaternion(), rootAt},
                                      {HashNameCrc("unit_model_shell"), kRoot, Quaternion(), Vector3(0, 0.3f, 0)}}));
    // "roll": the root turns a quarter about x over its 31 frames, at its bind position.
    AnimationChunkWriter::Animation roll = StillAnimation("roll", 31, {});
    AnimationChunkWriter::Channel root;
    root.joint = kRoot;
    root.position = rootAt;
    for (int f = 0; f < 31; ++f) {
        // Frame 0 is unturned and frame 30 is at 90 degrees. The quaternion takes half the angle,
        // so its last x and w are both about 0.707.
        const float angle = 1.5707964f * f / 30.0f;
        root.rotations.push_back(Quaternion(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
    }
    roll.channels.push_back(root);
    // 16 frames last (16 - 1) / 30 = 0.5 s and 31 frames last 1 s, which the durations and state
    // changes below depend on.
    AnimationChunkWriter::Animation fold = StillAnimation("fold", 16, {});
    AnimationChunkWriter::Animation unfold = StillAnimation("unfold", 31, {});
    AnimationChunkWriter::Animation idle = StillAnimation("idle", 31, {});
    for (AnimationChunkWriter::Animation* a : {&fold, &unfold, &idle}) {
        AnimationChunkWriter::Channel c = root;
        // The copied channel has 31 rotations, so they are replaced by one identity for each frame
        // of this animation. Only the roll turns the root.
        c.rotations.assign(a->frameCount, Quaternion());
        a->channels.push_back(c);
    }
    ASSERT_TRUE(LoadTestAnimationBank("unit_model_rollgard", {roll, fold, unfold, idle}));

    EntityRollgardClass rootClass(HashName("walkerautomek"));
    std::unique_ptr<EntityClass> derived(rootClass.CreateDerivedClass(HashName("unit_model_rollgard")));
    ASSERT_NE(derived, nullptr);
    auto* cls = static_cast<EntityRollgardClass*>(derived.get());
    EXPECT_TRUE(cls->SetProperty(EntityRollgardClass::kPropLoadAnimations, "unit_model_rollgard"));
    EXPECT_TRUE(cls->SetProperty(EntityRollgardClass::kPropBallRadius, "0.6"));
    cls->Finish();
    // The failed load must leave everything in place, since all the checks after it read the set
    // loaded before.
    EXPECT_FALSE(cls->LoadAnimations("unit_model_no_such_set")) << "an unknown set keeps the tables";
    ASSERT_NE(cls->GetSkeleton(), nullptr);
    EXPECT_EQ(cls->GetRootBone(), cls->GetSkeleton()->FindJoint(kRoot));
    EXPECT_FLOAT_EQ(cls->GetStateDuration(11), 0.5f);
    EXPECT_FLOAT_EQ(cls->GetStateDuration(12), 1.0f);
    EXPECT_EQ(cls->GetStateAnimation(4), nullptr);
    EXPECT_EQ(cls->GetStateAnimation(7), nullptr) << "no walk in this set";
    // A rate is the animation's length divided by the time the class allows for it: 0.5 / 0.5 = 1
    // for the fold and 1.0 / 1.67, about 0.6, for the unfold.
    EXPECT_FLOAT_EQ(cls->GetStateRate(11), 0.5f / 0.5f) << "the fold plays in foldTime";
    EXPECT_FLOAT_EQ(cls->GetStateRate(13), 1.0f / 1.67f) << "the unfold in unfoldTime";

    DrawnGeometry geometry;
    geometry.firstModel = geometry.models[0] =
        LoadTestRedModel("unit_model_rollgard_body", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1.2f, 0.5f));
    ASSERT_NE(geometry.firstModel, nullptr);
    cls->geometry = &geometry;
    RollgardElement rollgard;
    rollgard.SetClass(cls);
    rollgard.SetGeometry(cls);
    rollgard.SetPixelSize(0.006f);
    rollgard.SetVisible(true);
    ASSERT_TRUE(rollgard.Bind());
    ASSERT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    // The pointer is kept across the draws below, which rewrite this matrix in place.
    const Matrix4* rootMatrix = rollgard.GetBoneMatrixTable().Find(kRoot);
    ASSERT_NE(rootMatrix, nullptr);
    // The ball's centre in the root's frame is (0, -0.2, 0), and transforming it by the root
    // matrix must give the pivot again at every angle.
    const Vector3 pivot(0.0f, 0.6f, 0.0f), local = pivot - rootAt;
    const auto at = [&](const Vector3& p) {
        Vector3 out;
        D3DXVec3TransformCoord(&out, &p, rootMatrix);
        return out;
    };
    // The steps add up to 0, 0.3 and 0.7 s of the one-second roll, so the root stands at 0, 27 and
    // 63 degrees. Render writes the pose, so it has to follow Update before the matrix is read.
    for (const float dt : {0.0f, 0.3f, 0.4f}) {
        rollgard.Update(dt);
        rollgard.Render(Matrix4::Identity(), 0xFFFFFFFFu);
        const Vector3 p = at(local);
        EXPECT_NEAR(p.x, pivot.x, 1e-4f);
        EXPECT_NEAR(p.y, pivot.y, 1e-4f) << "rolled " << rollgard.GetElapsed() << " s";
        EXPECT_NEAR(p.z, pivot.z, 1e-4f);
    }
    // At 63 degrees this element is about 0.89 in size. Without it the loop would also pass for a
    // root that never turned.
    EXPECT_GT(std::fabs(rootMatrix->m[1][2]), 0.5f) << "the root turned";
    ASSERT_FALSE(geometry.draws.empty());
    EXPECT_EQ(geometry.draws.back().flags, 0x4000000u);
    EXPECT_GE(geometry.draws.back().bones, 2) << "drawn with the posed bones";

    // Unfolding: the root's own origin, at its bind place.
    rollgard.SetActive(true);
    ASSERT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolding);
    // Drawn without an Update, so this is the unfold at its very start.
    rollgard.Render(Matrix4::Identity(), 0xFFFFFFFFu);
    EXPECT_NEAR(at(Vector3()).y, rootAt.y, 1e-4f);
    // The unfold (1 s) ends in idle; idle starts again every frame.
    rollgard.Update(1.2f);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kIdle);
    EXPECT_NEAR(rollgard.GetElapsed(), 0.2f, 1e-4f);
    // Because idle restarts, the elapsed time is this step alone, 0.1, and not 0.3.
    rollgard.Update(0.1f);
    EXPECT_NEAR(rollgard.GetElapsed(), 0.1f, 1e-4f);
    // The fold (0.5 s) ends in the rolled state.
    rollgard.SetActive(false);
    ASSERT_EQ(rollgard.GetAnimationState(), RollgardElement::kFolding);
    rollgard.Update(0.6f);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    EXPECT_NEAR(rollgard.GetElapsed(), 0.1f, 1e-4f);

    // The element lives until the end of the test, so it lets go of the class before the animation
    // and model tables are cleared.
    rollgard.SetClass(nullptr);
    // The geometry is a local declared after the class and is destroyed first, so the class must
    // not keep pointing to it.
    cls->geometry = nullptr;
    ClearAnimationTable();
    ClearModelTable();
}

}  // namespace
