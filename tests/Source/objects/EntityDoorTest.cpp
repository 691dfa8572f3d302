// Doors through their class, instance properties and task: opening for a
// unit near the trigger bone within four frames and fully in (frames - 1) /
// 30 s, closing with its sound, never on a unit standing in the door, the
// locked door's refusal sound and its repeat after 3 s, the start open, the
// one-frame animation, the portal it opens and shuts, the lock sent in a
// network game; the registry of 32 doors by id with its host and client
// tables and the lock event's receipt.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "tests/Source/objects/PropWorld.h"

namespace {

using prop_test::kDt;

class EntityDoorTest : public prop_test::PropWorld {
protected:
    void TearDown() override {
        pvs::ReleaseVisibility();
        PropWorld::TearDown();
    }
    // Steps until the door is fully open (at most `limit`); the steps taken.
    static int StepsToOpen(EntityDoor* d, int limit) {
        int n = 0;
        while (d->GetOpenPosition() < 1.0f && n < limit) {
            d->Run(kDt);
            ++n;
        }
        return n;
    }
};

TEST_F(EntityDoorTest, AUnitAtTheTriggerOpensTheDoorInOneSecondAndItClosesWithItsSoundWhenHeLeaves) {
    EntityDoorClass* c = DoorClass("open");
    EntityDoor* d = Place<EntityDoor>(c, "door1");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsRunning());
    EXPECT_EQ(d->GetOpenPosition(), 0.0f);
    for (int i = 0; i < 8; ++i) d->Run(kDt);
    EXPECT_EQ(d->GetOpenPosition(), 0.0f) << "nobody near";

    // The trigger bone stands at (0, 1, 1.5): a unit there is noticed within four frames.
    EntitySoldier* s = Spawn(Vector3(0, 0, 1.8f));
    ASSERT_NE(s, nullptr);
    uint32_t plays = SoundRef::GetPlayCount();
    int noticed = 0;
    while (d->GetOpenPosition() == 0.0f && noticed < 10) {
        d->Run(kDt);
        ++noticed;
    }
    EXPECT_LE(noticed, 4);
    EXPECT_TRUE(PlayedSince(plays, "tst_open"));
    EXPECT_TRUE(d->IsOpening());
    EXPECT_EQ(StepsToOpen(d, 60), 29) << "31 frames: 30 steps of 1/30 s in all";

    // He walks away; the door shuts, playing its close sound once.
    Matrix4 away = s->GetMatrix();
    away.Row(3) = Vector3(0, 0, 30);
    s->SetMatrix(away);
    plays = SoundRef::GetPlayCount();
    for (int i = 0; i < 40; ++i) d->Run(kDt);
    EXPECT_EQ(d->GetOpenPosition(), 0.0f);
    EXPECT_FALSE(d->IsOpening());
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_close"));
}

TEST_F(EntityDoorTest, TheDoorDoesNotCloseOnAUnitStandingInIt) {
    EntityDoor* d = Place<EntityDoor>(DoorClass("open"), "door1");
    d->SetInstanceProperty(EntityDoor::kInstOpenPosition, "1");
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));   // in the doorway, away from the trigger
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 40; ++i) d->Run(kDt);
    EXPECT_EQ(d->GetOpenPosition(), 1.0f);
    Matrix4 away = s->GetMatrix();
    away.Row(3) = Vector3(0, 0, -30);
    s->SetMatrix(away);
    for (int i = 0; i < 40; ++i) d->Run(kDt);
    EXPECT_EQ(d->GetOpenPosition(), 0.0f);
}

TEST_F(EntityDoorTest, ALockedDoorStaysShutAndRepeatsItsRefusalOnlyAfterThreeSecondsWithoutAWish) {
    EntityDoor* d = Place<EntityDoor>(DoorClass("open"), "door1");
    d->SetInstanceProperty(EntityDoor::kInstLocked, "1");
    ASSERT_TRUE(d->IsLocked());
    EntitySoldier* s = Spawn(Vector3(0, 0, 1.5f));
    uint32_t plays = SoundRef::GetPlayCount();
    d->Run(kDt);
    EXPECT_TRUE(PlayedSince(plays, "tst_locked")) << "the first wish";
    plays = SoundRef::GetPlayCount();
    for (int i = 0; i < 200; ++i) d->Run(kDt);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays) << "he stays: no repeat";
    EXPECT_EQ(d->GetOpenPosition(), 0.0f);

    // He leaves for 3 s and comes back: the refusal again; after 2 s only, not.
    const auto awayFor = [&](int frames) {
        Matrix4 m = s->GetMatrix();
        m.Row(3) = Vector3(0, 0, 30);
        s->SetMatrix(m);
        for (int i = 0; i < frames; ++i) d->Run(kDt);
        m.Row(3) = Vector3(0, 0, 1.5f);
        s->SetMatrix(m);
        plays = SoundRef::GetPlayCount();
        for (int i = 0; i < 8; ++i) d->Run(kDt);
        return SoundRef::GetPlayCount() - plays;
    };
    EXPECT_EQ(awayFor(60), 0u);
    EXPECT_EQ(awayFor(100), 1u);

    // Locked and held open: shut, one refusal on the first step only.
    EntityDoor* held = Place<EntityDoor>(DoorClass("open"), "door2", Vector3(40, 0, 0));
    held->SetInstanceProperty(EntityDoor::kInstLocked, "1");
    held->SetInstanceProperty(EntityDoor::kInstHeldOpen, "1");
    plays = SoundRef::GetPlayCount();
    for (int i = 0; i < 200; ++i) held->Run(kDt);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(held->GetOpenPosition(), 0.0f);
}

TEST_F(EntityDoorTest, TheInstanceOpenPositionStartsItOpenAndItClosesSilentlyHeldToTheRange) {
    EntityDoorClass* c = DoorClass("open");
    struct {
        const char* value;
        float start;
    } const cases[] = {{"1", 1.0f}, {"0.5", 0.5f}, {"7", 1.0f}, {"-3", 0.0f}, {"nan", 0.0f}, {"x", 0.0f}};
    for (const auto& k : cases) {
        EntityDoor* d = Place<EntityDoor>(c);
        d->SetInstanceProperty(EntityDoor::kInstOpenPosition, k.value);
        EXPECT_EQ(d->GetOpenPosition(), k.start) << k.value;
        const uint32_t plays = SoundRef::GetPlayCount();
        d->Run(kDt);
        EXPECT_LT(d->GetOpenPosition(), k.start > 0.0f ? k.start : 1e-6f) << k.value << ": closing at once";
        EXPECT_EQ(SoundRef::GetPlayCount(), plays) << k.value << ": no close sound";
    }
    // A one-frame animation (or none) swings the door at once.
    EntityDoor* snap = Place<EntityDoor>(DoorClass("snap"), nullptr, Vector3(40, 0, 0));
    snap->SetInstanceProperty(EntityDoor::kInstHeldOpen, "1");
    snap->Run(kDt);
    EXPECT_EQ(snap->GetOpenPosition(), 1.0f);
    EntityDoor* none = Place<EntityDoor>(DoorClass("no_such_animation"), nullptr, Vector3(80, 0, 0));
    none->SetInstanceProperty(EntityDoor::kInstHeldOpen, "1");
    none->Run(kDt);
    EXPECT_EQ(none->GetOpenPosition(), 1.0f);
}

TEST_F(EntityDoorTest, TheDoorShutsAndOpensThePortalItStandsIn) {
    pvs::Manager* m = pvs::GetManager();
    pvs::Sector* room = m->CreateSector();
    ASSERT_NE(room, nullptr);
    room->GetVolume()->SetHeights(0, 4);
    const float corners[4][2] = {{-5, -10}, {5, -10}, {5, 0}, {-5, 0}};
    for (const auto& p : corners) room->GetVolume()->AddPoint(p[0], p[1]);
    pvs::Portal* gap = m->CreatePortal();
    gap->SetSectors(room, m->GetDefaultSector());
    for (const Vector3& v : {Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(1, 2.5f, 0), Vector3(-1, 2.5f, 0)})
        gap->GetVertices().Push(v);
    gap->Finalize();
    room->AddPortal(gap);
    m->GetDefaultSector()->AddPortal(gap);

    EntityDoor* d = Place<EntityDoor>(DoorClass("open"), "door1", Vector3(0, 0, -0.2f));
    d->Run(kDt);
    ASSERT_EQ(d->GetPortal(), gap);
    EXPECT_FALSE(gap->IsOpen());
    d->SetInstanceProperty(EntityDoor::kInstHeldOpen, "1");
    for (int i = 0; i < 4; ++i) d->Run(kDt);
    EXPECT_TRUE(gap->IsOpen());
    // A door far from any portal finds none, once.
    EntityDoor* far = Place<EntityDoor>(DoorClass("open"), "door2", Vector3(200, 0, 0));
    far->Run(kDt);
    EXPECT_EQ(far->GetPortal(), nullptr);
}

TEST_F(EntityDoorTest, TheRegistryKeepsThirtyTwoDoorsByIdWithHostAndClientTables) {
    EntityDoorClass* c = DoorClass("open");
    EntityDoor* first = Place<EntityDoor>(c, "door_a");
    EntityDoor* twin = Place<EntityDoor>(c, "door_a");
    Place<EntityDoor>(c);   // unnamed: not registered
    EXPECT_EQ(FindDoor(HashName("door_a")), first);
    EXPECT_NE(twin, first);
    EXPECT_EQ(CountDoors(), 1);
    for (int i = 1; i < 40; ++i) Place<EntityDoor>(c, ("door_" + std::to_string(i)).c_str());
    EXPECT_EQ(CountDoors(), kDoorRegistrySize) << "a 33rd door is not registered";
    int walked = 0;
    for (EntityDoor* d = FirstDoor(); d != nullptr; d = NextDoor()) {
        EXPECT_EQ(CurrentDoor(), d);
        ++walked;
    }
    EXPECT_EQ(walked, kDoorRegistrySize);
    EXPECT_EQ(CurrentDoor(), nullptr);

    // The lock event: applied through the id, an unknown id ignored.
    EXPECT_TRUE(ApplyDoorLockEvent(HashName("door_a"), true));
    EXPECT_TRUE(first->IsLocked());
    EXPECT_FALSE(ApplyDoorLockEvent(HashName("door_unknown"), true));
    EXPECT_TRUE(ApplyDoorLockEvent(HashName("door_a"), false));
    EXPECT_FALSE(first->IsLocked());

    // The client view has a table of its own; a reset empties both and makes the host's current.
    UseClientDoorRegistry();
    EXPECT_EQ(FindDoor(HashName("door_a")), nullptr);
    EntityDoor* replica = Place<EntityDoor>(c, "door_a", Vector3(50, 0, 0));
    EXPECT_EQ(FindDoor(HashName("door_a")), replica);
    UseHostDoorRegistry();
    EXPECT_EQ(FindDoor(HashName("door_a")), first);
    UseClientDoorRegistry();
    ResetDoorRegistry();
    EXPECT_FALSE(IsClientDoorRegistryCurrent());
    EXPECT_EQ(CountDoors(), 0);
    // A deleted door leaves its table.
    EntityDoor* gone = Place<EntityDoor>(c, "door_gone");
    ASSERT_EQ(FindDoor(HashName("door_gone")), gone);
    objects.pop_back();
    EXPECT_EQ(FindDoor(HashName("door_gone")), nullptr);
}

TEST_F(EntityDoorTest, ALockSetInANetworkGameIsSentToEveryPlayer) {
    ResetNetEvents();
    EntityDoor* d = Place<EntityDoor>(DoorClass("open"), "door1");
    d->SetInstanceProperty(EntityDoor::kInstLocked, "1");
    EXPECT_EQ(GetNetEventRingHead(), 0u) << "outside network games nothing is sent";
    SetNetGamePending(true);
    SetNetGameActive(true);
    SetAmHost(true);
    ASSERT_TRUE(IsNetworkGame());
    SetPlayerSlotInUse(0, true);
    SetPlayerSlotInUse(3, true);
    d->SetInstanceProperty(EntityDoor::kInstLocked, "0");
    SetPlayerSlotInUse(0, false);
    SetPlayerSlotInUse(3, false);
    SetAmHost(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    ASSERT_EQ(GetNetEventRingHead(), 1u);
    const NetEvent* e = GetNetEventRecord(0);
    EXPECT_EQ(e->kind, kNetEventDoorState);
    EXPECT_EQ(e->objectId, HashName("door1"));
    EXPECT_FALSE(e->flag);
    EXPECT_EQ(e->pending, (1ull << 0) | (1ull << 3)) << "every player in a slot";
    EXPECT_FALSE(d->IsLocked());
    ResetNetEvents();
}

}  // namespace
