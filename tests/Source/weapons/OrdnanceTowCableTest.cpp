// The tow cable: fired by a tow-cable weapon of a test owner at a building
// or at walkers with wrap bodies (two spheres on the hull and the rest of the
// test walker), frames of 1/30 s through the scheduler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/CableStrip.h"
#include "Source/weapons/OrdnanceTowCable.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponPools.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/CubicCurve.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/FuzzSeedFiles.h"
#include "tests/Source/vehicles/WalkerWorld.h"

namespace {

using namespace walker_test;
using weapon_test::StruckTarget;

class TowAimer : public Aimer {
public:
    TowAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// A walker that records every blow it takes (who is credited, how much).
class BlowCountingWalker : public EntityWalker {
public:
    using EntityWalker::EntityWalker;
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t flags) override {
        blows.push_back({desc->owner.character, desc->amount});
        return EntityWalker::TakeDamage(desc, direction, hitPosition, part, flags);
    }
    struct Blow {
        Character* character;
        float amount;
    };
    std::vector<Blow> blows;
};

// A seat carrying one weapon (the network layer finds the tow weapon by seat and index).
class ArmedSeat : public TestControllable {
public:
    ArmedSeat() : TestControllable(nullptr, 0) {}
    int32_t GetWeaponCount() const override { return weapon != nullptr ? 1 : 0; }
    Weapon* GetWeapon(int32_t) override { return weapon; }
    Weapon* weapon = nullptr;
};

class TowCableTest : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        new OrdnanceTowCableClass(HashName("towcable"));
        new WeaponTowCableClass(HashName("towcableweapon"));
        ASSERT_TRUE(ReadClass("ordc", "towcable", "tst_tow_line",
                              {{OrdnanceBulletClass::kPropSpeed, "60"}, {HashName("LifeSpan"), "3"},
                               {OrdnanceTowCableClass::kPropFirstSpanMaxLength, "50"}}));
        ASSERT_TRUE(ReadClass("wpnc", "towcableweapon", "tst_tow_cable",
                              {{WeaponClass::kPropOrdnance2, "tst_tow_line"}, {HashName("RoundsPerClip"), "10"}}));
        ownerObject_ = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        ownerObject_->SetTeam(1);
        seat_.entity = ownerObject_.get();
        ownerObject_->SetControllable(&seat_);
        ownerObject_->GetSeatList().InsertTail(&seat_.GetSeatLink(), &seat_);
        WeaponDesc d;
        d.owner = &seat_;
        d.aimer = &aimer_;
        d.fireButton = &fire_;
        d.reloadButton = &reload_;
        d.clipCount = 4;
        weapon_ = static_cast<WeaponTowCable*>(FindWeaponClass(HashName("tst_tow_cable"))->CreateWeapon(d));
        ASSERT_NE(weapon_, nullptr);
        weapon_->Select(0, true);
        seat_.weapon = weapon_;
    }
    void TearDown() override {
        DeleteAllOrdnance();
        delete weapon_;
        ClearAllThreadSchedules();
        for (BlowCountingWalker* w : doubles_) w->~BlowCountingWalker();
        doubles_.clear();
        storage_.clear();
        blocks_.clear();
        crew_.clear();
        seats_.clear();
        ownerObject_.reset();
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(false);
        for (const char* name : {"OrdnanceTowCable", "Weapon"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        WalkerWorld::TearDown();
    }

    // A walker of the class "tst_tow_walker": the test walker with two wrap spheres of radius 0.5 on its hull,
    // 4 m to either side; a double that records its blows when asked.
    EntityWalker* TowWalker(bool counting = false) {
        LoadBank({});
        Props p = OneLegPair({{0x7CDCCF2Au, "wrap_l sphere tst_body -4 3 0 0.5"},
                              {0x7CDCCF2Au, "wrap_r sphere tst_body 4 3 0 0.5"},
                              {EntityWalkerClass::kPropWrapPoint, "wrap_l 0 0 0"},
                              {EntityWalkerClass::kPropWrapPoint, "wrap_r 0 0 0"},
                              {HashName("MaxHealth"), "1500"}});
        EntityWalkerClass* c = FindEntityClass(HashName("tst_tow_walker")) != nullptr
                                   ? static_cast<EntityWalkerClass*>(FindEntityClass(HashName("tst_tow_walker")))
                                   : Walker("tst_tow_walker", p);
        if (c == nullptr) return nullptr;
        if (!counting) return MakeWalker(c, Vector3(0, 2, 0));
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = Vector3(0, 2, 0);
        storage_.push_back(std::make_unique<std::byte[]>(sizeof(BlowCountingWalker) + alignof(BlowCountingWalker)));
        void* place = storage_.back().get();
        size_t room = sizeof(BlowCountingWalker) + alignof(BlowCountingWalker);
        place = std::align(alignof(BlowCountingWalker), sizeof(BlowCountingWalker), place, room);
        auto* w = new (place) BlowCountingWalker(c, desc);
        w->RegisterAsVehicle();
        w->Initialize();
        doubles_.push_back(w);
        return w;
    }
    static int Body(EntityWalker* w, const char* name) {
        return static_cast<CollisionObject*>(w)->GetModel()->FindBodyByName(HashName(name));
    }
    static Vector3 BodyCentre(EntityWalker* w, int body) {
        CollisionObject* c = w;
        Matrix4 m;
        c->GetModel()->GetBodyWorldMatrix(m, body, c->GetMatrix(), c->GetPose());
        return m.Row(3);
    }
    // Aims from `from` toward `to` (the weapon's fire point and direction).
    void Aim(const Vector3& from, const Vector3& to) {
        const Vector3 d = to - from;
        aimer_.SetAimPoints(from, d / D3DXVec3Length(&d));
        seat_.SetAim(from, d / D3DXVec3Length(&d));
    }
    // Fires one cable (a press) and yields it.
    OrdnanceTowCable* Fire() {
        fire_ = 3;
        for (int i = 0; i < 10 && !weapon_->HasCable(); ++i) Frames(1);
        fire_ = 0;
        return weapon_->HasCable() ? static_cast<OrdnanceTowCable*>(weapon_->GetCable()) : nullptr;
    }
    // A cable made by the weapon's class with the weapon as its weapon, stuck at body's centre.
    OrdnanceTowCable* Stuck(EntityWalker* walker, int body) {
        OrdnanceDesc d;
        d.position = aimer_.GetFirePoint();
        d.direction = aimer_.GetAimDirection();
        d.owner = ownerObject_.get();
        d.weapon = weapon_;
        auto* cable = static_cast<OrdnanceTowCable*>(weapon_->GetClass()->ordnanceClass->CreateOrdnance(d));
        if (cable == nullptr) return nullptr;
        weapon_->SetCableOut(cable);
        EXPECT_TRUE(cable->AttachTo(walker, body, BodyCentre(walker, body)));
        return cable;
    }
    bool Live(const OrdnanceTowCable* cable) const {
        return weapon_->GetCable() == cable || OrdnanceTowCable::GetPool().GetInUse() > 0;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }

    std::unique_ptr<PlainObject> ownerObject_;
    ArmedSeat seat_;
    TowAimer aimer_;
    WeaponTowCable* weapon_ = nullptr;
    uint32_t fire_ = 0, reload_ = 0;
    std::vector<std::unique_ptr<std::byte[]>> storage_;
    std::vector<BlowCountingWalker*> doubles_;
    std::vector<std::unique_ptr<CollisionModel>> models_;
    std::vector<std::unique_ptr<StruckTarget>> blocks_;
    std::vector<std::unique_ptr<Character>> crew_;
    std::vector<std::unique_ptr<TestControllable>> seats_;
};

TEST_F(TowCableTest, TheClassReadsItsSpanLimitsKeepsFiniteValuesAndMakesCablesFromItsOwnPool) {
    auto* c = static_cast<OrdnanceTowCableClass*>(FindOrdnanceClass(HashName("tst_tow_line")));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetTypeName(), "OrdnanceTowCableClass");
    EXPECT_TRUE(c->IsKindOf(OrdnanceBulletClass::kTypeId));
    EXPECT_FLOAT_EQ(c->spanMaxLength, 45.0f);
    EXPECT_FLOAT_EQ(c->GetSpeed(), 60.0f);
    ASSERT_TRUE(ReadClass("ordc", "tst_tow_line", "tst_tow_line2",
                          {{OrdnanceTowCableClass::kPropFirstSpanMaxLength, "nan"},
                           {OrdnanceTowCableClass::kPropSpanMaxLength, "30"}}));
    auto* derived = static_cast<OrdnanceTowCableClass*>(FindOrdnanceClass(HashName("tst_tow_line2")));
    ASSERT_NE(derived, nullptr);
    EXPECT_FLOAT_EQ(derived->firstSpanMaxLength, 50.0f);
    EXPECT_FLOAT_EQ(derived->spanMaxLength, 30.0f);
    const uint32_t ordnanceInUse = GetOrdnancePool().GetInUse();
    OrdnanceTowCable* cable = Fire();
    ASSERT_NE(cable, nullptr);
    EXPECT_STREQ(cable->GetTypeName(), "OrdnanceTowCable");
    EXPECT_TRUE(cable->IsKindOf(OrdnanceBullet::kTypeId));
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 1u);
    EXPECT_EQ(GetOrdnancePool().GetInUse(), ordnanceInUse);
    EXPECT_FALSE(cable->IsPredicted());
    EXPECT_FALSE(weapon_->CanFire());
}

// A building 10 m ahead: the cable falls at once as a free span from the hit to the fire point, the fire
// point's end first, leaves the weapon free to fire, fades in its last 2 s and ends after 10 s.
TEST_F(TowCableTest, ACableFiredAtABuildingFallsAtOnceFromTheFlyersEndFirstAndFadesOut) {
    models_.push_back(collision_test::BoxModel(Vector3(5, 5, 0.5f)));
    blocks_.push_back(std::make_unique<StruckTarget>(cls.get(), models_.back().get(), Vector3(0, 6, 10.5f)));
    blocks_.back()->SetBoundRadius(8.0f);
    blocks_.back()->SetGridRadius(8.0f);
    ASSERT_TRUE(blocks_.back()->RegisterAsStatic());
    Aim(Vector3(0, 6, 0), Vector3(0, 6, 10));
    OrdnanceTowCable* cable = Fire();
    ASSERT_NE(cable, nullptr);
    for (int i = 0; i < 15 && cable->GetCableState() == OrdnanceTowCable::kFlying; ++i) Frames(1);
    ASSERT_EQ(cable->GetCableState(), OrdnanceTowCable::kReleased);
    EXPECT_FALSE(weapon_->HasCable());
    ASSERT_EQ(cable->GetActiveCount(), 2);
    const CableWrapPoint& hit = cable->GetWrapPoint(0);
    const CableWrapPoint& tail = cable->GetWrapPoint(1);
    EXPECT_EQ(hit.body, -1);
    EXPECT_NEAR(hit.localA.z, 10.0f, 0.1f);
    EXPECT_NEAR(tail.localA.z, 0.0f, 0.01f);
    EXPECT_NEAR(tail.groundHeight, 0.05f, 0.01f);
    EXPECT_NEAR(hit.groundHeight, 11.05f, 0.01f) << "the wall's top lies under the hit";
    CubicCurve spans[OrdnanceTowCable::kMaxWrapPoints];
    float fade = 0.0f;
    EXPECT_EQ(cable->SpanCurves(spans, &fade), 1);
    EXPECT_FLOAT_EQ(fade, 1.0f);
    // The scene sphere holds the whole span and the ground under it (it is drawn while any of it is in view).
    for (const Vector3& p : {hit.localA, tail.localA, Vector3(tail.localA.x, tail.groundHeight, tail.localA.z)}) {
        const Vector3 d = p - cable->GetCenter();
        EXPECT_LE(D3DXVec3Length(&d), cable->GetRadius());
    }
    // The tail falls alone until it falls faster than 4 m/s (about 0.41 s), then the hit point follows.
    Frames(6);
    EXPECT_LT(tail.fallSpeed, 0.0f);
    EXPECT_EQ(hit.fallSpeed, 0.0f);
    Frames(9);
    EXPECT_LT(tail.fallSpeed, -4.0f);
    EXPECT_LT(hit.fallSpeed, 0.0f);
    // Lying on the ground; faded by (10 - t) x 0.5 after 8 s; gone after 10 s.
    while (cable->GetReleaseTime() < 9.0f) Frames(1);
    EXPECT_LE(tail.localA.y, tail.groundHeight);
    EXPECT_GE(tail.localA.y, tail.groundHeight - 2 * kDt);
    EXPECT_NEAR(hit.localA.y, 6.0f, 1e-4f) << "held on the wall";
    cable->SpanCurves(spans, &fade);
    EXPECT_NEAR(fade, (10.0f - cable->GetReleaseTime()) * 0.5f, 1e-5f);
    EXPECT_LT(fade, 0.55f);
    Frames(31);
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 0u);
    EXPECT_FALSE(weapon_->IsCableOut());
}

// Nothing ahead: past 50 m from the fire point the cable ends without ever being released.
TEST_F(TowCableTest, ACableFlyingBeyondFiftyFromTheFirePointEndsWithoutARelease) {
    Aim(Vector3(0, 20, 0), Vector3(0, 20, 10));
    OrdnanceTowCable* cable = Fire();
    ASSERT_NE(cable, nullptr);
    int frames = 0;
    while (OrdnanceTowCable::GetPool().GetInUse() > 0 && frames < 60) {
        EXPECT_EQ(cable->GetCableState(), OrdnanceTowCable::kFlying);
        const Vector3 reach = *cable->GetPosition() - cable->GetFirePoint();
        EXPECT_LE(D3DXVec3Length(&reach), 52.0f);
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 0u);
    EXPECT_NEAR(frames * kDt, 50.0f / 60.0f, 3 * kDt) << "it ends as it passes 50 m, well before its 3 s";
    EXPECT_FALSE(weapon_->HasCable());
}

// Fired at a wrap sphere, the cable sticks to that body; moved across the other sphere, the span from the first
// point to the fire point crosses it and adds a second point on it.
TEST_F(TowCableTest, ACableSticksToAWrapBodyAndTheSpanCrossingAnotherAddsAWrapPoint) {
    EntityWalker* walker = TowWalker();
    ASSERT_NE(walker, nullptr);
    const int left = Body(walker, "wrap_l"), right = Body(walker, "wrap_r");
    ASSERT_GE(left, 0);
    const Vector3 l = BodyCentre(walker, left), r = BodyCentre(walker, right);
    Aim(l + Vector3(0, 0, -20), l);
    OrdnanceTowCable* cable = Fire();
    ASSERT_NE(cable, nullptr);
    for (int i = 0; i < 30 && cable->GetCableState() == OrdnanceTowCable::kFlying; ++i) Frames(1);
    ASSERT_EQ(cable->GetCableState(), OrdnanceTowCable::kWrapping);
    EXPECT_EQ(cable->GetTowed(), walker);
    ASSERT_EQ(cable->GetActiveCount(), 1);
    EXPECT_EQ(cable->GetWrapPoint(0).body, left);
    // The flyer swings out past the right sphere: the span from the left sphere to it runs through the right one.
    const Vector3 out = r + (r - l) * 3.0f;
    Aim(out, r);
    Frames(2);
    ASSERT_EQ(cable->GetCableState(), OrdnanceTowCable::kWrapping);
    ASSERT_EQ(cable->GetActiveCount(), 2);
    EXPECT_EQ(cable->GetWrapPoint(1).body, right);
    CubicCurve spans[OrdnanceTowCable::kMaxWrapPoints];
    float fade = 0.0f;
    EXPECT_EQ(cable->SpanCurves(spans, &fade), 2) << "the flyer's span and the chain's one";
}

// The span from the last wrap point to the fire point (aimed back along it, so its curve is the straight
// line) may be 50 long with one wrap point and 45 with more.
TEST_F(TowCableTest, OneWrapPointAllowsASpanOfFiftyAndMoreOnlyFortyFive) {
    EntityWalker* walker = TowWalker();
    ASSERT_NE(walker, nullptr);
    const int left = Body(walker, "wrap_l"), right = Body(walker, "wrap_r");
    const struct Case {
        int points;
        float length;
        bool kept;
    } cases[] = {{1, 49.0f, true}, {1, 51.0f, false}, {2, 44.0f, true}, {2, 46.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.length);
        const Vector3 start = BodyCentre(walker, c.points == 1 ? left : right);
        const Vector3 from = start + Vector3(0, 1, 0) * c.length;
        Aim(from, start);
        OrdnanceTowCable* cable = Stuck(walker, left);
        ASSERT_NE(cable, nullptr);
        if (c.points == 2) cable->AddWrapPoint(right, walker->GetTowCableAttachOffset(right), Vector3(0, 0, 0));
        Frames(1);
        EXPECT_EQ(cable->GetCableState(), c.kept ? OrdnanceTowCable::kWrapping : OrdnanceTowCable::kReleased);
        EXPECT_EQ(weapon_->HasCable(), c.kept);
        DeleteAllOrdnance();
        EXPECT_FALSE(weapon_->HasCable());
    }
}

// Thirteen wrap points: the next run trips the walker, the one after deals its maximum health once per crew
// member aboard (a pilot and two gunners; an empty seat and the owner's own seat count none), each credited
// to that member.
TEST_F(TowCableTest, TheThirteenthWrapTripsTheWalkerAndEachCrewMemberIsCreditedWithABlow) {
    auto* walker = static_cast<BlowCountingWalker*>(TowWalker(true));
    ASSERT_NE(walker, nullptr);
    seat_.SetControlKind(Controllable::kControlSelf);
    for (int i = 0; i < 4; ++i) {
        seats_.push_back(std::make_unique<TestControllable>());
        TestControllable* seat = seats_.back().get();
        seat->SetControlKind(Controllable::kControlSeat);
        ownerObject_->GetSeatList().InsertTail(&seat->GetSeatLink(), seat);
        if (i == 3) continue;   // empty
        crew_.push_back(std::make_unique<Character>());
        seats_.push_back(std::make_unique<TestControllable>());
        seats_.back()->SetCharacter(crew_.back().get());
        seat->SetOccupant(seats_.back().get());
    }
    const int left = Body(walker, "wrap_l"), right = Body(walker, "wrap_r");
    Aim(BodyCentre(walker, left) + Vector3(0, 20, 0), BodyCentre(walker, left));
    OrdnanceTowCable* cable = Stuck(walker, left);
    ASSERT_NE(cable, nullptr);
    for (int i = 1; i < 12; ++i)
        cable->AddWrapPoint(i % 2 != 0 ? right : left, walker->GetTowCableAttachOffset(i % 2 != 0 ? right : left),
                            Vector3(0, 0, 0));
    ASSERT_EQ(cable->GetActiveCount(), 12);
    cable->AddWrapPoint(right, walker->GetTowCableAttachOffset(right), Vector3(0, 0, 0));
    cable->AddWrapPoint(left, Vector3(0, 0, 0), Vector3(0, 0, 0));
    EXPECT_EQ(cable->GetActiveCount(), 13) << "never more than 13";
    EXPECT_TRUE(walker->blows.empty());
    Frames(1);
    EXPECT_EQ(cable->GetCableState(), OrdnanceTowCable::kTripped);
    EXPECT_FALSE(weapon_->HasCable()) << "the weapon may fire again";
    EXPECT_TRUE(walker->blows.empty());
    Frames(1);
    ASSERT_EQ(walker->blows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(walker->blows[i].character, crew_[i].get()) << i;
        EXPECT_FLOAT_EQ(walker->blows[i].amount, walker->GetMaxHealth()) << i;
    }
    EXPECT_FALSE(walker->IsAlive()) << walker->GetHealth() << " of " << walker->GetMaxHealth();
}

// The attach event's walker and body come from the wire: only a wrap body of a walker that is there makes a
// cable, stuck where the host said.
TEST_F(TowCableTest, TheAttachEventMakesACableOnlyOnAWrapBodyOfAWalkerThatIsThere) {
    EntityWalker* walker = TowWalker();
    ASSERT_NE(walker, nullptr);
    models_.push_back(collision_test::BoxModel(Vector3(1, 1, 1)));
    blocks_.push_back(std::make_unique<StruckTarget>(cls.get(), models_.back().get(), Vector3(0, 1, 30)));
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    const int left = Body(walker, "wrap_l");
    const int feet = Body(walker, "foot_l");
    GameObject* gone = nullptr;
    const struct Case {
        GameObject* target;
        uint32_t body;
        bool made;
    } cases[] = {{walker, 127u, false}, {walker, static_cast<uint32_t>(feet), false}, {blocks_.back().get(), 0u, false},
                 {gone, 0u, false}, {walker, static_cast<uint32_t>(left), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        NetEvent e;
        e.kind = kNetEventTowAttach;
        e.source.Set(ownerObject_.get());
        e.target.Set(c.target);
        e.seat = 0;
        e.weapon = 0;
        e.attachPoint = c.body;
        e.position = BodyCentre(walker, left);
        e.direction = Vector3(0, 0, 1);
        ApplyNetEvent(e);
        EXPECT_EQ(weapon_->HasCable(), c.made);
        EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), c.made ? 1u : 0u);
        if (!c.made) continue;
        auto* cable = static_cast<OrdnanceTowCable*>(weapon_->GetCable());
        EXPECT_EQ(cable->GetCableState(), OrdnanceTowCable::kWrapping);
        EXPECT_EQ(cable->GetTowed(), walker);
        EXPECT_EQ(cable->GetWrapPoint(0).body, left);
    }
    // A replayed event ends the old cable first: still one.
    NetEvent again;
    again.kind = kNetEventTowAttach;
    again.source.Set(ownerObject_.get());
    again.target.Set(walker);
    again.seat = again.weapon = 0;
    again.attachPoint = static_cast<uint32_t>(left);
    again.position = BodyCentre(walker, left);
    ApplyNetEvent(again);
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 1u);
    // A cable fired on the client is predicted and ends at its first hit.
    DeleteAllOrdnance();
    Aim(BodyCentre(walker, left) + Vector3(0, 0, -20), BodyCentre(walker, left));
    OrdnanceTowCable* predicted = Fire();
    ASSERT_NE(predicted, nullptr);
    EXPECT_TRUE(predicted->IsPredicted());
    for (int i = 0; i < 30 && OrdnanceTowCable::GetPool().GetInUse() > 0; ++i) Frames(1);
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 0u);
}

// The weapon deleted while its cable is out: the cable forgets it and ends without touching it.
TEST_F(TowCableTest, AWeaponDeletedWhileItsCableIsOutIsForgotten) {
    EntityWalker* walker = TowWalker();
    ASSERT_NE(walker, nullptr);
    const int left = Body(walker, "wrap_l");
    Aim(BodyCentre(walker, left) + Vector3(0, 20, 0), BodyCentre(walker, left));
    OrdnanceTowCable* cable = Stuck(walker, left);
    ASSERT_NE(cable, nullptr);
    delete weapon_;
    weapon_ = nullptr;
    seat_.weapon = nullptr;
    Frames(2);
    cable->Release();
    EXPECT_EQ(cable->GetCableState(), OrdnanceTowCable::kReleased);
    DeleteAllOrdnance();
    EXPECT_EQ(OrdnanceTowCable::GetPool().GetInUse(), 0u);
}

// The weapon_classes corpus: the tow cable's keys with hostile values; what is read stays finite.
TEST_F(TowCableTest, TheFuzzSeedReadsTheSpanKeysWithHostileValues) {
    const std::vector<std::pair<uint32_t, const char*>> props = {
        {OrdnanceTowCableClass::kPropFirstSpanMaxLength, "inf"}, {OrdnanceTowCableClass::kPropSpanMaxLength, "-1e39"},
        {OrdnanceTowCableClass::kPropSpanMaxLength, ""},         {OrdnanceBulletClass::kPropSpeed, "nan"},
        {OrdnanceTowCableClass::kPropFirstSpanMaxLength, "-5"}};
    ChunkWriter w;
    w.StringChunk("BASE", "towcable");
    w.StringChunk("TYPE", "tst_fuzz_tow_line");
    for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
    std::vector<uint8_t> bytes{1};
    const std::vector<uint8_t> body = w.Bytes();
    bytes.insert(bytes.end(), body.begin(), body.end());
    CheckFuzzSeedFiles({{"weapon_classes", "seed-ordnance-towcable.bin", bytes}});
    ASSERT_TRUE(ReadClass("ordc", "towcable", "tst_fuzz_tow_line", props));
    auto* c = static_cast<OrdnanceTowCableClass*>(FindOrdnanceClass(HashName("tst_fuzz_tow_line")));
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->firstSpanMaxLength, -5.0f);
    EXPECT_FLOAT_EQ(c->spanMaxLength, 45.0f);
    EXPECT_TRUE(std::isfinite(c->GetSpeed()));
}

}  // namespace
