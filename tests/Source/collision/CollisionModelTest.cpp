#include <gtest/gtest.h>

#include "CollisionWorldHelpers.h"
#include "Source/collision/CollisionPassContextLocal.h"
#include "Source/collision/CollisionStateLocal.h"
#include "Source/objects/GameObject.h"

using namespace collision_test;

namespace {

CollisionBodyPrimitive* Sphere(float radius, const Vector3& at, uint8_t flags = 0, uint32_t name = 1) {
    CollisionPrimitive p;
    p.SetSphere(radius);
    auto* body = new CollisionBodyPrimitive(name, At(at), 0, p);
    body->SetFlags(flags);
    return body;
}

TEST(CollisionMaskTest, SetFillsOrTruncates) {
    struct Case {
        int32_t value;
        uint32_t first, second;
    } cases[] = {{-1, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0, 0}, {5, 5, 0}, {static_cast<int32_t>(0x80000000u), 0x80000000u, 0}};
    for (const Case& c : cases) {
        CollisionMask m;
        m.SetBit(40);
        m.Set(c.value);
        EXPECT_EQ(m.Word(0), c.first);
        EXPECT_EQ(m.Word(1), c.second);
    }
    CollisionMask m;
    m.SetBit(33);
    EXPECT_TRUE(m.TestBit(33));
    EXPECT_EQ(m.Word(1), 2u);
    m.ClearBit(33);
    m.SetBit(64);   // out of range: ignored
    EXPECT_TRUE(m.IsEmpty());
}

TEST(CollisionModelTest, BodyFlagsChooseTheKindMasks) {
    CollisionModel model;
    ASSERT_TRUE(model.AddBody(Sphere(1, Vector3(), 0)));
    ASSERT_TRUE(model.AddBody(Sphere(1, Vector3(), CollisionBody::kFlagKind64)));
    ASSERT_TRUE(model.AddBody(Sphere(1, Vector3(), CollisionBody::kFlagShot | CollisionBody::kFlagStatic)));
    struct Case {
        uint32_t kind;
        uint64_t bits;
    } cases[] = {{1, 0x1}, {2, 0x1}, {32, 0x1}, {4, 0x1}, {8, 0x1}, {16, 0x5}, {128, 0x1},
                 {1024, 0x5}, {2048, 0}, {8192, 0}, {64, 0x2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(model.GetKindMask(c.kind).Bits(), c.bits);
    }
    // Kind 64 stores the default mask, not the kind-64 one.
    model.SetKindMask(64, CollisionMask::FromBits(0x6));
    EXPECT_EQ(model.GetKindMask(1).Bits(), 0x6u);
    EXPECT_EQ(model.GetKindMask(64).Bits(), 0x2u);
}

TEST(CollisionModelTest, FullModelAndAccessorsOutOfRange) {
    CollisionModel model;
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(model.AddBody(Sphere(0.5f, Vector3(0, 0, float(i)), 0, 100 + i)));
    CollisionBodyPrimitive* extra = Sphere(1, Vector3());
    EXPECT_FALSE(model.AddBody(extra));
    delete extra;
    EXPECT_EQ(model.GetBodyCount(), 64);
    EXPECT_TRUE(model.GetKindMask(1).TestBit(63));
    EXPECT_EQ(model.FindBodyByName(163), 63);
    EXPECT_EQ(model.FindBodyByName(7), -1);
    EXPECT_EQ(model.GetBody(64), nullptr);
    EXPECT_EQ(model.GetBody(-1), nullptr);
    EXPECT_EQ(model.SetBody(64, nullptr), nullptr);
    EXPECT_EQ(model.GetBodyHeight(64), 0.0f);
    EXPECT_EQ(model.GetBodyHeight(0), 1.0f);
    EXPECT_EQ(model.GetBodyLocalMatrixRef(70), Matrix4::Identity());
    const Matrix4 objectMatrix = At(Vector3(1, 2, 3));
    Matrix4 out;
    model.GetBodyWorldMatrix(out, 99, objectMatrix, nullptr);
    EXPECT_EQ(out, objectMatrix);
    model.GetBodyWorldMatrix(out, 5, objectMatrix, nullptr);
    EXPECT_EQ(out.Row(3), Vector3(1, 2, 8));
    model.Clear(true);
    EXPECT_EQ(model.GetBodyCount(), 0);
    EXPECT_TRUE(model.GetKindMask(1).IsEmpty());
}

TEST(CollisionModelTest, RayAnswersTheNearestBodyHit) {
    CollisionModel model;
    model.AddBody(Sphere(1, Vector3(0, 0, 5)));   // hit at 4 of 8: 0.5
    model.AddBody(Sphere(1, Vector3(0, 0, 3)));   // hit at 2 of 8: 0.25
    model.AddBody(Sphere(1, Vector3(0, 0, 20)));  // beyond
    const Matrix4 objectMatrix = At(Vector3(10, 0, 0));
    Vector3 normal;
    int32_t body = -1;
    const float f = model.RayTest(objectMatrix, nullptr, Vector3(10, 0, 0), Vector3(0, 0, 1), 8.0f, &normal, &body,
                                  false, 0.0f);
    EXPECT_NEAR(f, 0.25f, 1e-4f);
    EXPECT_EQ(body, 1);
    EXPECT_NEAR(normal.z, -1.0f, 1e-4f);
    EXPECT_TRUE(model.IsHitByRay(objectMatrix, nullptr, Vector3(10, 0, 0), Vector3(0, 0, 1), 8.0f));
    EXPECT_FALSE(model.IsHitByRay(objectMatrix, nullptr, Vector3(10, 0, 0), Vector3(0, 1, 0), 8.0f));
    // Shot bodies only: no body has the shot flag alone... all flags-0 bodies are shot bodies.
    EXPECT_NEAR(model.RayTest(objectMatrix, nullptr, Vector3(10, 0, 0), Vector3(0, 0, 1), 8.0f, nullptr, nullptr,
                              true, 0.0f),
                0.25f, 1e-4f);
    CollisionModel empty;
    EXPECT_EQ(empty.RayTest(objectMatrix, nullptr, Vector3(), Vector3(0, 0, 1), 8.0f, nullptr, nullptr, false, 0), 1.0f);
    EXPECT_FALSE(empty.IsHitByRay(objectMatrix, nullptr, Vector3(), Vector3(0, 0, 1), 8.0f));
}

TEST(CollisionModelTest, FacingBodyIsInFrontOfThePoint) {
    CollisionModel model;
    model.AddBody(Sphere(0.2f, Vector3(0, 0, 5)));
    model.AddBody(Sphere(0.2f, Vector3(1, 0, 5)));
    CollisionMask target;
    target.SetBit(0);
    target.SetBit(1);
    model.SetKindMask(8192, target);
    const Matrix4 m = Matrix4::Identity();
    EXPECT_EQ(model.FindBodyFacing(Vector3(0, 0, 0), Vector3(0, 0, 1), m, nullptr), 0);
    EXPECT_EQ(model.FindBodyFacing(Vector3(0, 0, 0), Vector3(0, 0, -1), m, nullptr), -1);   // all behind
    EXPECT_EQ(model.GetBodyPointFacing(Vector3(0, 0, 0), Vector3(0, 0, -1), At(Vector3(4, 4, 4)), nullptr),
              Vector3(4, 4, 4));
}

TEST(CollisionModelTest, UnknownShapeCodeBodyTouchesNothing) {
    CollisionPrimitive p;
    EXPECT_FALSE(p.SetFromShapeCode(7, 1, 1, 1));
    auto* none = new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, p);
    EXPECT_EQ(none->GetBoundRadius(), 0.0f);
    Matrix4 inertia;
    none->GetInertia(inertia);
    EXPECT_EQ(inertia.m[0][0], 0.0f);
    CollisionModel model;
    model.AddBody(none);
    Placed a(&model, Vector3(), 1.0f);
    auto sphere = SphereModel(1.0f);
    Placed b(sphere.get(), Vector3(0.5f, 0, 0), 1.0f);
    a.SetClassMask(COLLISION_CLASS_UNIT);
    b.SetClassMask(COLLISION_CLASS_UNIT);
    EXPECT_FALSE(a.CollideWith(&b, nullptr, nullptr));
    EXPECT_FALSE(b.CollideWith(&a, nullptr, nullptr));
    EXPECT_EQ(a.RayTest(Vector3(-5, 0, 0), Vector3(1, 0, 0), 10, nullptr, nullptr, false, 0), 1.0f);
    EXPECT_FALSE(a.IsHitByRay(Vector3(-5, 0, 0), Vector3(1, 0, 0), 10));
}

TEST(CollisionModelTest, BoundRadiusAndInertiaByShape) {
    CollisionPrimitive box, cyl, ball;
    box.SetBox(1, 2, 3, -1);
    cyl.SetOrientedCylinder(1, 4);
    ball.SetSphere(2);
    CollisionBodyPrimitive b(1, Matrix4::Identity(), 0, box), c(1, Matrix4::Identity(), 0, cyl),
        s(1, Matrix4::Identity(), 0, ball);
    EXPECT_NEAR(c.GetBoundRadius(), std::sqrt(1.0f + 4.0f), 1e-5f);
    EXPECT_NEAR(s.GetBoundRadius(), 2.0f, 1e-6f);
    Matrix4 i;
    b.GetInertia(i);
    EXPECT_NEAR(i.m[0][0], (4 + 9) * 0.33333f, 1e-4f);
    EXPECT_NEAR(i.m[1][1], (1 + 9) * 0.33333f, 1e-4f);
    EXPECT_NEAR(i.m[2][2], (1 + 4) * 0.33333f, 1e-4f);
    EXPECT_EQ(i.m[3][3], 1.0f);
    c.GetInertia(i);
    EXPECT_NEAR(i.m[0][0], 16 * 0.08333f + 0.25f, 1e-4f);
    EXPECT_NEAR(i.m[1][1], 0.5f, 1e-6f);
    s.GetInertia(i);
    EXPECT_NEAR(i.m[2][2], 1.6f, 1e-5f);
}

TEST(CollisionModelTest, FarBodyPairsAreSkippedForTheRestOfThePass) {
    CollisionModel self;
    self.AddBody(Sphere(1, Vector3()));
    CollisionModel other;
    other.AddBody(Sphere(1, Vector3(10, 0, 0)));    // far: 10 > 1.5 + 1
    other.AddBody(Sphere(1, Vector3(2.2f, 0, 0)));  // out of reach but near: not recorded
    Placed a(&self, Vector3(), 1), b(&other, Vector3(), 11);
    a.SetClassMask(COLLISION_CLASS_UNIT);
    b.SetClassMask(COLLISION_CLASS_STATIC);
    uint64_t far[2] = {0, 0};
    Matrix4 matrices[1];
    CollisionPassContext context;
    context.bodyMatrices = matrices;
    context.bodyCount = 1;
    context.farMasks = far;
    context.farCount = 2;
    EXPECT_FALSE(a.CollideWith(&b, nullptr, &context));
    EXPECT_EQ(far[0], 1u);
    EXPECT_EQ(far[1], 0u);
    // Recorded far: skipped even after the object moved next to it.
    a.MoveTo(Vector3(9.5f, 0, 0));
    context.MarkAllStale();
    EXPECT_FALSE(a.CollideWith(&b, nullptr, &context));
    EXPECT_EQ(a.contacts, 0);
    EXPECT_TRUE(a.CollideWith(&b, nullptr, nullptr));   // without the pass context it touches
}

TEST(CollisionObjectTest, IgnoreObjectIsSymmetric) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(), 1), b(model.get(), Vector3(1, 0, 0), 1);
    a.SetClassMask(COLLISION_CLASS_UNIT);
    b.SetClassMask(COLLISION_CLASS_UNIT);
    a.SetIgnoreObject(&b);
    EXPECT_FALSE(a.CollideWith(&b, nullptr, nullptr));
    EXPECT_FALSE(b.CollideWith(&a, nullptr, nullptr));
    a.SetIgnoreObject(nullptr);
    EXPECT_TRUE(b.CollideWith(&a, nullptr, nullptr));
    EXPECT_EQ(a.contacts, 1);
    EXPECT_EQ(b.contacts, 1);
    EXPECT_EQ(b.GetRecentContact(0), &a);
}

TEST(CollisionObjectTest, DefaultResponseByClassPair) {
    auto model = SphereModel(1.0f);
    struct Case {
        uint32_t self, other;
        bool pushed;
        float moved;   // along +x for a contact normal +x of depth 0.5
    } cases[] = {
        {1, 16, true, 0.5f},  {1, 128, true, 0.5f}, {1, 2, false, 0.0f}, {2, 2, true, 0.25f},
        {2, 16, true, 0.5f},  {2, 8, true, 0.5f},   {2, 1, false, 0.0f}, {8, 4, true, 0.25f},
        {4, 128, true, 0.5f}, {8, 2, false, 0.0f},  {16, 2, false, 0.0f}, {32, 16, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.self << " vs " << c.other);
        Placed a(model.get(), Vector3(), 1), b(model.get(), Vector3(), 1);
        a.SetClassMask(c.self);
        b.SetClassMask(c.other);
        CollisionContact contact;
        contact.normal = Vector3(1, 0, 0);
        contact.depth = 0.5f;
        EXPECT_EQ(a.CollisionObject::OnCollision(contact, &b, nullptr), c.pushed);
        EXPECT_NEAR(a.GetPosition().x, c.moved, 1e-6f);
        EXPECT_EQ(a.GetLastContactClass(), c.other);
    }
}

TEST(CollisionObjectTest, HeavierObjectMovesLess) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(), 1), b(model.get(), Vector3(), 1);
    a.SetMass(3.0f);
    CollisionContact contact;
    contact.normal = Vector3(0, 0, 1);
    contact.depth = 1.0f;
    a.PushShare(contact, &b);
    b.PushShare(contact, &a);
    EXPECT_NEAR(a.GetPosition().z, 0.25f, 1e-6f);
    EXPECT_NEAR(b.GetPosition().z, 0.75f, 1e-6f);
}

TEST(CollisionObjectTest, EachBodyPairIsReportedOncePerCall) {
    // Two bodies each; the responses do not separate anything.
    CollisionModel model;
    model.AddBody(Sphere(1, Vector3()));
    model.AddBody(Sphere(1, Vector3(0, 0.5f, 0)));
    class Still : public Placed {
    public:
        using Placed::Placed;
        bool OnCollision(CollisionContact&, CollisionObject*, ContactPlanes*) override {
            ++contacts;
            return true;
        }
    };
    Still a(&model, Vector3(), 2), b(&model, Vector3(0.5f, 0, 0), 2);
    a.SetClassMask(COLLISION_CLASS_UNIT);
    b.SetClassMask(COLLISION_CLASS_UNIT);
    EXPECT_TRUE(a.CollideWith(&b, nullptr, nullptr));
    EXPECT_EQ(a.contacts, 4);
    EXPECT_EQ(b.contacts, 4);
}

}  // namespace
