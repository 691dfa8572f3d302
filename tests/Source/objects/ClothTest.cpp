// Cloth through the level reader and its owner's draw: "CLTH" shapes and the
// faults that drop them, the cloth class's properties, a frame's step (time
// step, one step a frame, gravity against the constraints, pins, owner
// limits, collision shapes, the budget and eviction) and the two-sided
// triangle list on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/interface/DrawnVertices.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityDesc.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeedFiles.h"
#include "support/MemoryLevel.h"
#include "tests/Source/objects/ClothShapeFixture.h"

namespace {

using cloth_test::Collision;
using cloth_test::Shape;

// Shared ground for the cloth tests. A test reads shapes with Read, derives a class from root_
// with Class, makes cloths with Make and drives them a frame at a time with Frame. Whatever Class
// and Make hand out stays owned by the fixture, so a test must not delete it without also taking
// it out of the vector.
class ClothTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        ResetClothForLoad();
        SetClothEnabled(true);
        // Roomy enough for the small strips used here. The eviction test calls this again with
        // much smaller sizes before it makes a cloth.
        ConfigureClothMemory(0x20000, 0x40000);
        root_ = new EntityClothClass(HashName("cloth"));
    }
    // Takes things down in the reverse order of their making: cloths before the cloth memory and
    // the shape table they use, derived classes before the root they came from, and the device
    // last.
    void TearDown() override {
        for (Entity* e : made_) delete e;
        made_.clear();
        ShutDownCloth();
        ClearClothDataTable();
        for (EntityClass* c : classes_) delete c;
        delete root_;
        RenderDeviceFixture::TearDown();
    }

    // Writes the shapes in the order given as children of one "ucfb" root and runs them through
    // the level reader. The tests ignore the result and look at the shape table instead, since a
    // dropped shape shows there.
    bool Read(const std::vector<Shape>& shapes) {
        ChunkWriter w;
        w.Begin("ucfb");
        for (const Shape& s : shapes) s.Write(w);
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // The default name equals Shape's default name, and no test sets a property to pick a shape,
    // so the name is all that a class and its shape have in common. A test that renames one has to
    // rename the other.
    EntityClothClass* Class(const char* name = "tst_cloth") {
        auto* c = static_cast<EntityClothClass*>(root_->CreateDerivedClass(HashName(name)));
        classes_.push_back(c);
        return c;
    }
    // Passes a null from CreateObject on to the caller and keeps it out of made_; the test with
    // cloth switched off relies on that.
    EntityCloth* Make(EntityClothClass* cls, const Matrix4& at = Matrix4::Identity()) {
        EntityDesc desc;
        desc.placement = at;
        Entity* e = cls->CreateObject(desc);
        if (e != nullptr) made_.push_back(e);
        return static_cast<EntityCloth*>(e);
    }
    // One renderer frame: the task records its step, the owner draws it.
    bool Frame(EntityCloth* cloth, const Matrix4& owner = Matrix4::Identity(), const BoneMatrixTable* pose = nullptr,
               float dt = 0.03f, uint32_t flags = 0x80000000u, int iterations = 1) {
        BeginFrame();
        // Run has to come first, because it records the time step that UpdateAttached then uses.
        // The result is that of UpdateAttached: true when the cloth was stepped, false when it was
        // not.
        cloth->Run(dt);
        const bool stepped = cloth->UpdateAttached(owner, pose, 0xFFFFFFFFu, flags, iterations);
        EndFrame();
        return stepped;
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        const Vector3 d = b - a;
        return D3DXVec3Length(&d);
    }

    EntityClothClass* root_ = nullptr;
    std::vector<EntityClass*> classes_;
    std::vector<Entity*> made_;
    // A member, so that the level's bytes outlive the call to Read.
    std::vector<uint8_t> bytes_;
};

TEST_F(ClothTest, BadShapesAreDroppedWithOneWarning) {
    // Each case changes one thing in a default strip of 2 x 5 = 10 particles. Valid indices are 0
    // to 9, so 10 is the first bad one, and 11 pins are one too many. 2 x 16384 gives 32768
    // particles, one above the limit; 5463 rows give 5462 cells of two triangles, 10924. The two
    // large cases pin nothing, so that only their size is at fault.
    const struct {
        const char* what;
        std::function<void(Shape&)> spoil;
    } cases[] = {
        {"a triangle index not below the particles", [](Shape& s) { s.triangles = {0, 1, 10}; }},
        {"a constraint index not below the particles", [](Shape& s) { s.constraints = {0, 65546}; }},
        {"more pinned than particles", [](Shape& s) { s.pinned = 11; }},
        {"a particle count beyond the bytes", [](Shape& s) { s.particleCountOverride = 1000; }},
        {"more than 32767 particles", [](Shape& s) { s.columns = 2, s.rows = 16384, s.pinned = 0; }},
        {"more than 10922 triangles", [](Shape& s) { s.columns = 2, s.rows = 5463, s.pinned = 0; }},   // 10924
        {"a shape count beyond the bytes",
         [](Shape& s) { s.extra = [](ChunkWriter& w) { w.Begin("COLL").U32(3).String("b").U32(0).End(); }; }},
        {"no name", [](Shape& s) { s.name.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table must be empty for each case: the first shape of a name wins, so one left over
        // would be found in place of the spoiled one.
        ClearClothDataTable();
        Shape s;
        c.spoil(s);
        CapturedLog log;
        Read({s});
        EXPECT_EQ(GetClothDataCount(), 0u);
        EXPECT_EQ(FindClothData(HashName("tst_cloth")), nullptr);
        size_t warnings = 0;
        // Counts how often "dropped" stands in the whole log, going on one character past each
        // hit. A shape that is reported by two checks therefore fails the test as surely as one
        // dropped in silence.
        for (const std::string& line : {log.All()})
            for (size_t at = line.find("dropped"); at != std::string::npos; at = line.find("dropped", at + 1)) ++warnings;
        EXPECT_EQ(warnings, 1u) << log.All();
    }
    // The edge that still fits: 10922 triangles of a 2 x 5462 strip.
    ClearClothDataTable();
    Shape fits;
    fits.columns = 2, fits.rows = 5462, fits.pinned = 0;
    // Index 0 is valid for every corner, so the count alone is put to the test. The 10924
    // particles stay well under their own limit of 32767.
    fits.triangles.assign(3 * 10922, 0);
    Read({fits});
    ASSERT_NE(FindClothData(HashName("tst_cloth")), nullptr);
    EXPECT_EQ(FindClothData(HashName("tst_cloth"))->triangleCount, 10922u);
}

TEST_F(ClothTest, TheFirstShapeOfANameWinsAndAThirtyThirdIsSkipped) {
    Shape first, second;
    // Three rows make 6 particles against the first shape's 10, so the particle count below tells
    // which of the two was kept.
    second.rows = 3;
    second.pinned = 0;
    Read({first, second});
    const ClothData* d = FindClothData(HashName("tst_cloth"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->particleCount, 10u);
    EXPECT_EQ(GetClothDataCount(), 1u);
    // Rest lengths and the extent of the rest positions' box (1 x 4).
    EXPECT_FLOAT_EQ(d->lists[0][0].restLength, 1.0f);
    // The box's diagonal: two columns span 1 m and five rows span 4 m, and 1 + 16 = 17.
    EXPECT_FLOAT_EQ(d->extent, std::sqrt(17.0f));
    EXPECT_EQ(d->pinBones, nullptr);

    ClearClothDataTable();
    std::vector<Shape> many(33);
    // The names run from tst_cloth0 to tst_cloth32, so the last one is the thirty-third and the
    // one that finds no room.
    for (size_t i = 0; i < many.size(); ++i) many[i].name = "tst_cloth" + std::to_string(i);
    CapturedLog log;
    Read(many);
    EXPECT_EQ(GetClothDataCount(), 32u);
    EXPECT_EQ(FindClothData(HashName("tst_cloth32")), nullptr);
    EXPECT_TRUE(log.Contains("more than 32 cloth shapes")) << log.All();

    // Without DATA: no particles and no pin bones; nothing to simulate.
    ClearClothDataTable();
    Shape bare;
    bare.data = false;
    Read({bare});
    ASSERT_NE(FindClothData(HashName("tst_cloth")), nullptr);
    EXPECT_EQ(FindClothData(HashName("tst_cloth"))->pinBones, nullptr);
    // The shape is in the table and the object is still made; it only has no simulation.
    EXPECT_EQ(Make(Class())->HasSimulation(), false);
}

TEST_F(ClothTest, ClassPropertiesWindFlagsAndSerial) {
    // Taken before the class is made: deriving a cloth class must leave the shared counter alone,
    // and the class carries UINT32_MAX as its serial.
    const uint32_t serials = EntityFactory::SerialCounter();
    EntityClothClass* c = Class();
    EXPECT_EQ(c->GetSerial(), UINT32_MAX);
    EXPECT_EQ(EntityFactory::SerialCounter(), serials);
    EXPECT_EQ(c->windDirection, Vector3(1, 0, 0));
    EXPECT_EQ(c->flags, 7u);
    // The rows fit two angles in degrees, a tilt a away from +y and a turn b about y: x = -sin a
    // cos b, y = cos a, z = -sin a sin b. For "90 90" that gives (0, 0, -1). An empty value acts
    // as "0 0", and must replace the direction left by the row before it.
    const struct {
        const char* value;
        Vector3 wind;
    } winds[] = {{"90 0", {-1, 0, 0}}, {"0 0", {0, 1, 0}}, {"90 90", {0, 0, -1}}, {"", {0, 1, 0}}};
    for (const auto& w : winds) {
        SCOPED_TRACE(w.value);
        EXPECT_TRUE(c->SetProperty(0x415e2b30u, w.value));
        EXPECT_NEAR(c->windDirection.x, w.wind.x, 1e-3f);
        EXPECT_NEAR(c->windDirection.y, w.wind.y, 1e-3f);
        EXPECT_NEAR(c->windDirection.z, w.wind.z, 1e-3f);
    }
    // The rows run in order on one class that starts at 7, so each result builds on the one
    // before. The first property goes by the lowest bit of its number: "2" and "-1" switch bit 1
    // differently from what a test for zero would do with "-2", which clears it.
    const struct {
        uint32_t property;
        const char* value;
        uint32_t flags;
    } flags[] = {{0x94dd79b9u, "0", 5},  {0x94dd79b9u, "2", 7},  {0x94dd79b9u, "-2", 5}, {0x94dd79b9u, "-1", 7},
                 {0xde112858u, "0", 6},  {0xde112858u, "-2", 7}, {0x5caf15e1u, "1", 15}, {0xafe34731u, "3", 31}};
    // Reordering the rows changes the expected values, because a flag set or cleared by one row
    // stays that way for the next.
    for (const auto& f : flags) {
        SCOPED_TRACE(f.value);
        c->SetProperty(f.property, f.value);
        EXPECT_EQ(c->flags, f.flags);
    }
    EXPECT_TRUE(c->SetProperty(HashName("Priority"), "2.5"));
    EXPECT_FLOAT_EQ(c->priority, 2.5f);
    EXPECT_TRUE(c->SetProperty(0x6eb957f3u, "none"));   // no number: the mass stays
    EXPECT_FLOAT_EQ(c->mass, 1.0f);
    EXPECT_FALSE(c->SetProperty(HashName("MaxHealth"), "10"));   // not the base's either
}

TEST_F(ClothTest, AFrameStepsOnceWithTheCappedStepAndPinsHold) {
    Start(RecordingProfile::FixedFunction());
    Read({Shape()});
    EntityCloth* cloth = Make(Class());
    ASSERT_TRUE(cloth->HasSimulation());
    // A long frame of 0.1 s is cut to 0.039 s.
    cloth->Run(0.1f);
    EXPECT_FLOAT_EQ(cloth->GetFrameStep(), 0.039f);

    const Vector3 pin = cloth->GetPositions()[0];
    // Written out instead of calling Frame, which would end the frame: the second UpdateAttached
    // has to fall into the same frame to show that it does not step again.
    BeginFrame();
    cloth->Run(0.03f);
    EXPECT_TRUE(cloth->UpdateAttached(Matrix4::Identity(), nullptr, 0xFFFFFFFFu, 0x80000000u, 1));
    // Particle 9 is the free corner at the bottom of the strip, so a second step would move it.
    // The position is copied here, before that call.
    const Vector3 after = cloth->GetPositions()[9];
    EXPECT_FALSE(cloth->UpdateAttached(Matrix4::Identity(), nullptr, 0xFFFFFFFFu, 0x80000000u, 1));   // draws only
    EXPECT_EQ(cloth->GetPositions()[9], after);
    EndFrame();

    // Gravity pulls the free particles down; the pinned row stays, and a
    // constraint from a pin moves only its free particle by the whole correction.
    for (int i = 0; i < 30; ++i) Frame(cloth);
    EXPECT_EQ(cloth->GetPositions()[0], pin);
    // With two columns, particle 2 hangs straight below pin 0, 1 m away at rest. The tolerance
    // leaves room for stretch, as each frame runs with a single iteration.
    EXPECT_NEAR(Distance(cloth->GetPositions()[0], cloth->GetPositions()[2]), 1.0f, 0.05f);
    for (uint32_t k = 0; k < cloth->GetParticleCount(); ++k) {
        EXPECT_TRUE(std::isfinite(cloth->GetPositions()[k].y));
        EXPECT_NEAR(D3DXVec3Length(&cloth->GetNormals()[k]), 1.0f, 1e-4f);
    }
}

TEST_F(ClothTest, APinnedFreeConstraintMovesOnlyTheFreeParticle) {
    Start(RecordingProfile::FixedFunction());
    Shape two;
    // One column has no cells, hence no grid triangles, which is why the triangle is given by
    // hand. Particle 0 is the pin and particle 1 hangs 1 m below it.
    two.columns = 1, two.rows = 2, two.pinned = 1;
    two.triangles = {0, 1, 1};   // degenerate: the normals stay up
    two.constraints = {0, 1};
    Read({two});
    EntityClothClass* cls = Class();
    // With gusts and drag off, gravity and the constraint are what is left to move the particle,
    // so its place can be checked to 1e-5.
    cls->gustStrength = 0.0f;
    cls->dragFactor = 0.0f;
    EntityCloth* cloth = Make(cls);
    ASSERT_TRUE(cloth->HasSimulation());
    // 0.039 s is the longest step allowed, which gives gravity its largest pull in one frame. Had
    // the correction been shared with the pin, part of the drop would remain and y would end below
    // -1.
    Frame(cloth, Matrix4::Identity(), nullptr, 0.039f);
    EXPECT_EQ(cloth->GetPositions()[0], Vector3(0, 0, 0));
    // Gravity took it below; the constraint brought it back to 1 m.
    EXPECT_NEAR(cloth->GetPositions()[1].y, -1.0f, 1e-5f);
    EXPECT_EQ(cloth->GetNormals()[1], Vector3(0, 1, 0));
}

TEST_F(ClothTest, ShapesPushParticlesOutAndCoincidentOnesAreLeft) {
    Start(RecordingProfile::FixedFunction());
    // By the rows, kind 0 is a sphere, 1 a cylinder and 2 a box. With the centre at x = -0.25 and
    // a radius of 0.5, the particle at x = 0 is inside by 0.25 and ends on the surface at -0.25 +
    // 0.5 = 0.25. The box has its nearest faces 0.3 away along x, so a particle at its centre goes
    // to x = 0.3. On a sphere's centre or a cylinder's axis there is no way out to choose, and x
    // stays 0.
    const struct {
        const char* what;
        uint32_t kind;
        std::initializer_list<float> parameters;
        Vector3 centre;
        float x;   // the free particle's x after the step (it starts at 0, 1 m below the pin)
    } cases[] = {
        {"sphere on the particle", 0, {0.5f, 0, 0}, Vector3(0, -1, 0), 0.0f},
        {"sphere beside it", 0, {0.5f, 0, 0}, Vector3(-0.25f, -1, 0), 0.25f},
        {"box: the smallest margin along x, at its centre plane", 2, {0.3f, 2, 2}, Vector3(0, -1, 0), 0.3f},
        {"cylinder on its axis", 1, {0.5f, 2, 0}, Vector3(0, -1, 0), 0.0f},
        {"cylinder: out radially", 1, {0.5f, 2, 0}, Vector3(-0.25f, -1, 0), 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Same order as in TearDown: cloths first, then the table that holds their shape. The
        // table has to be emptied or the first case's shape would win in all the later ones.
        for (Entity* e : made_) delete e;
        made_.clear();
        ClearClothDataTable();
        Shape two;
        two.columns = 1, two.rows = 2, two.pinned = 1;
        two.triangles = {0, 1, 1};
        // An empty list would make Shape::Write put in the grid's constraint, which would pull the
        // particle back towards the pin. This pair keeps the list filled and leaves the particle
        // free to be pushed.
        two.constraints = {1, 1};   // a constraint of a particle with itself: no direction
        const std::vector<float> parameters(c.parameters);
        // The lambda holds references to c and parameters; that is sound because Read runs it
        // within this same pass of the loop.
        two.extra = [&](ChunkWriter& w) { Collision(w, c.kind, {parameters[0], parameters[1], parameters[2]}, c.centre); };
        Read({two});
        EntityClothClass* cls = Class();
        cls->gustStrength = 0.0f;
        EntityCloth* cloth = Make(cls);
        ASSERT_TRUE(cloth->HasSimulation());
        // A step of 1 ms hardly lets the forces move the particle, so the change in x comes from
        // the collision shape.
        Frame(cloth, Matrix4::Identity(), nullptr, 0.001f);
        EXPECT_NEAR(cloth->GetPositions()[1].x, c.x, 1e-3f);
        // Fails if a push or constraint between coincident points divides by their zero distance.
        EXPECT_TRUE(std::isfinite(cloth->GetPositions()[1].y));
    }
}

TEST_F(ClothTest, OwnerSpeedAndAccelerationAreCappedOnATeleport) {
    Start(RecordingProfile::FixedFunction());
    Read({Shape()});
    EntityCloth* cloth = Make(Class());
    Frame(cloth);
    // 100 m in 0.03 s would be over 3300 m/s. The speed is held to 10 and the acceleration to 20,
    // while the world matrix still takes the whole jump. The frame before gives the owner a
    // position to move from.
    Frame(cloth, At(Vector3(100, 0, 0)));
    EXPECT_NEAR(D3DXVec3Length(&cloth->GetOwnerVelocity()), 10.0f, 1e-3f);
    EXPECT_NEAR(D3DXVec3Length(&cloth->GetOwnerAcceleration()), 20.0f, 1e-3f);
    EXPECT_EQ(cloth->GetWorldMatrix().Row(3), Vector3(100, 0, 0));
}

TEST_F(ClothTest, PinsFollowTheirBonesAndNeedAPose) {
    Start(RecordingProfile::FixedFunction());
    Shape pinned;
    // One bone for each of the two pinned particles. Shape::Write stores no count of names, so the
    // list must be as long as `pinned`.
    pinned.pinBones = {"tst_left", "tst_right"};
    Read({pinned});
    EntityCloth* cloth = Make(Class());
    ASSERT_TRUE(cloth->HasSimulation());
    EXPECT_FALSE(Frame(cloth));   // no pose: nothing stepped or drawn
    const Matrix4 left = At(Vector3(0, 2, 0)), right = At(Vector3(0, 3, 0));
    BoneMatrixTable pose;
    pose.SetBone(HashNameCrc("tst_left"), left);
    pose.SetBone(HashNameCrc("tst_right"), right);
    EXPECT_TRUE(Frame(cloth, Matrix4::Identity(), &pose));
    EXPECT_EQ(cloth->GetPositions()[0], Vector3(0, 2, 0));
    // Each pin goes through its own bone: particle 1 rests at (1, 0, 0) and its bone lifts it by
    // 3.
    EXPECT_EQ(cloth->GetPositions()[1], Vector3(1, 3, 0));
}

TEST_F(ClothTest, ImportanceAndEvictionBelowNinetyEightPercent) {
    Start(RecordingProfile::FixedFunction());
    ConfigureClothMemory(8192, 8192);   // room for one cloth of 150 particles
    Shape big;
    big.columns = 3, big.rows = 50;
    Read({big});
    EntityClothClass* cls = Class();
    EntityCloth* a = Make(cls);
    ASSERT_TRUE(a->HasSimulation());
    // The frame is kept open by hand, so that the second cloth asks for memory in the same frame
    // in which the first was drawn.
    BeginFrame();
    a->Run(0.03f);
    a->UpdateAttached(Matrix4::Identity(), nullptr, 0xFFFFFFFFu, 0x80000000u, 1);
    EXPECT_FLOAT_EQ(a->GetImportance(), (0.001f + 1.0f) * 100.0f);
    // An equal cloth drawn in the same frame does not evict it.
    EntityCloth* b = Make(cls);
    EXPECT_FALSE(b->HasSimulation());
    EXPECT_FALSE(b->UpdateAttached(Matrix4::Identity(), nullptr, 0xFFFFFFFFu, 0x80000000u, 1));
    EXPECT_FALSE(b->HasSimulation());
    EXPECT_TRUE(a->HasSimulation());
    EndFrame();
    // 30 frames later the first keeps a tenth of its weight and gives its buffers up.
    for (int i = 0; i < 30; ++i) {
        // Frames in which nothing is drawn; they only let the first cloth grow stale.
        BeginFrame();
        EndFrame();
    }
    EXPECT_FLOAT_EQ(a->GetImportance(), (0.001f + 1.0f) * 0.1f * 100.0f);
    // The second cloth gets its buffers during this update, not when it was made. Its rival is now
    // worth 10.01 against 100.1, far below 98 percent of it (about 98.1), whereas in the shared
    // frame both stood at 100.1.
    EXPECT_TRUE(Frame(b));
    EXPECT_TRUE(b->HasSimulation());
    EXPECT_FALSE(a->HasSimulation());
    EXPECT_FALSE(a->IsRegistered());
    // Disabled cloth makes nothing.
    SetClothEnabled(false);
    // Make returns null here and records nothing, so TearDown has no object to delete.
    EXPECT_EQ(Make(cls), nullptr);
    SetClothEnabled(true);
}

TEST_F(ClothTest, DrawsBothSidesAsOneTriangleList) {
    Start(RecordingProfile::FixedFunction());
    Read({Shape()});   // 10 particles, 8 triangles
    EntityClothClass* cls = Class();
    cls->flags |= EntityClothClass::kFlagShader3 | EntityClothClass::kFlagShader5;
    EntityCloth* cloth = Make(cls);
    ASSERT_TRUE(cloth->HasSimulation());
    const ClothData* d = cloth->GetData();
    ASSERT_NE(d->shader, nullptr);
    EXPECT_EQ(static_cast<pcNormalShader*>(d->shader)->materialFlags_, 3u);
    EXPECT_EQ(static_cast<pcNormalShader*>(d->shader)->texture0_, HashName("tst_cloth_tex"));

    // Marks the end of the call log, so that the checks below see this frame's calls alone.
    const size_t from = Device()->CallLines().size();
    BeginFrame();
    cloth->Run(0.03f);
    cloth->UpdateAttached(Matrix4::Identity(), nullptr, 0xFFFFFFFFu, 0x80000000u, 1);
    // Has to run before the frame ends: it sends the queued draws to the device, where the log
    // picks them up.
    FlushDrawQueues();
    EndFrame();
    const std::vector<std::string> draws = DrawCalls(Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    unsigned base = 0, minIndex = 0, vertices = 0, start = 0, primitives = 0;
    // The literal 4 is D3DPT_TRIANGLELIST, so another primitive type makes the scan return 0
    // instead of 5.
    ASSERT_EQ(std::sscanf(draws[0].c_str(), "DrawIndexedPrimitive(4, %u, %u, %u, %u, %u", &base, &minIndex, &vertices,
                          &start, &primitives),
              5)
        << draws[0];
    // 10 front and 10 back vertices; the 8 triangles are likewise drawn twice, which makes 16.
    EXPECT_EQ(vertices, 20u);
    EXPECT_EQ(primitives, 16u);   // 48 indices
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(Device()->GetIndices(&ib), 0);
    ASSERT_NE(ib, nullptr);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, D3DLOCK_READONLY), 0);
    std::vector<uint16_t> indices(48);
    // `start` counts indices, not bytes, so it is added after the cast to 16-bit values.
    std::memcpy(indices.data(), static_cast<const uint16_t*>(data) + start, 48 * sizeof(uint16_t));
    ib->Unlock();
    ib->Release();
    // The front half is the shape's list as it stands. The back half reads that list from its end
    // and adds 10 to reach the back vertices, which turns each triangle's winding round: the last
    // one, 7 8 9, comes first as 19 18 17.
    for (uint32_t k = 0; k < 24; ++k) {
        EXPECT_EQ(indices[k], d->triangles[k]) << k;
        EXPECT_EQ(indices[24 + k], 10u + d->triangles[23 - k]) << k;
    }
    // The back vertices carry the negated normals.
    const std::vector<float> v = [&] {
        // Eight floats a vertex, of which 3 to 5 are the normal. Vertex 10 + i is the back of
        // vertex i.
        struct V {
            float f[8];
        };
        std::vector<V> drawn = DrawnVertices<V>(Device(), from);
        std::vector<float> out;
        for (const V& x : drawn) out.insert(out.end(), x.f, x.f + 8);
        return out;
    }();
    ASSERT_EQ(v.size(), 20u * 8u);
    for (uint32_t i = 0; i < 10; ++i)
        for (int c = 3; c < 6; ++c) EXPECT_FLOAT_EQ(v[(10 + i) * 8 + c], -v[i * 8 + c]) << i;
}

// Seeds of the "cloth" fuzz target: class properties and shapes as a level
// root's children (SK_WRITE_FUZZ_SEEDS=1 rewrites them).
TEST(ClothFuzzSeeds, CommittedSeedsMatchTheWriter) {
    // `build` is a plain function pointer, so the lambdas passed in below must capture nothing.
    auto seed = [](void (*build)(ChunkWriter&)) {
        ChunkWriter w;
        w.Begin("ucfb");
        build(w);
        w.End();
        return w.Bytes();
    };
    CheckFuzzSeedFiles({
        {"cloth", "seed-pinned.bin", seed([](ChunkWriter& w) {
             w.HashTextChunk("PROP", 0x415e2b30u, "90 0");
             w.HashTextChunk("PROP", 0x5caf15e1u, "1");
             Shape s;
             s.pinBones = {"bone_a", "bone_b"};
             s.extra = [](ChunkWriter& c) { Collision(c, 0, {0.3f, 0, 0}, Vector3(0.5f, -2, 0)); };
             s.Write(w);
         })},
        {"cloth", "seed-shapes.bin", seed([](ChunkWriter& w) {
             // This property sets the mass, as the property test shows, so the seed runs a cloth
             // with a mass of 0. Its two collision shapes are a cylinder and a box; the other seed
             // has the sphere.
             w.HashTextChunk("PROP", 0x6eb957f3u, "0");
             Shape s;
             s.columns = 4, s.rows = 4, s.pinned = 4;
             s.extra = [](ChunkWriter& c) {
                 Collision(c, 1, {0.5f, 1, 0}, Vector3(1, -2, 0));
                 Collision(c, 2, {0.5f, 0.5f, 0.5f}, Vector3(2, -1, 0));
             };
             s.Write(w);
         })},
    });
}

}  // namespace
