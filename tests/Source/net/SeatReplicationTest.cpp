// The seat replication helpers: the occupant list of an object's seats (kinds 0 and 1 take no part, a kind-4
// seat holding itself is empty) taken and left on the reader as on the writer, once; the occupants an
// object's seats add to a player's update; a read matrix files an object in the scene tree once.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetTransport.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"

namespace {

// A seat of an object, of a given control kind; counts its seat changes.
class TestSeat : public Controllable {
public:
    TestSeat(GameObject* owner, const ControllableClass* cls) : Controllable(cls, -1), owner_(owner) {
        if (owner != nullptr) owner->GetSeatList().InsertTail(&GetSeatLink(), this);
    }
    ~TestSeat() override {
        if (GetSeatLink().IsListed()) owner_->GetSeatList().Remove(&GetSeatLink());
    }
    const Matrix4& GetMatrix() const override { return owner_->GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return owner_; }
    const GameObject* GetEntity() const override { return owner_; }
    void OnSeatChange(Controllable* occupant) override {
        ++changes;
        Controllable::OnSeatChange(occupant);
    }
    int changes = 0;

private:
    GameObject* owner_;
};

ControllableClass KindClass(int32_t kind) {
    ControllableClass c;
    c.controlKind = kind;
    return c;
}

// A vehicle of four seats: kinds 0, 2 (ridden), 3 (remote) and 4 (holding itself while empty).
struct Vehicle {
    explicit Vehicle(const ControllableClass* kinds)
        : none(&object, &kinds[0]), ridden(&object, &kinds[1]), remote(&object, &kinds[2]), container(&object, &kinds[3]) {}
    GameObject object{HashName("tst_vehicle")};
    TestSeat none, ridden, remote, container;
};

struct Unit {
    explicit Unit(const ControllableClass* self, Character* c) : seat(&object, self) {
        c->SetUnit(&seat);
        seat.SetCharacter(c);
    }
    GameObject object{HashName("tst_trooper")};
    TestSeat seat;
};

class SeatReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        CreateCharacters(16);
        for (int i = 0; i < 16; ++i) ASSERT_NE(Character::TakeFreeRecord(), nullptr);
    }
    void TearDown() override { DestroyCharacters(); }
    int Transfer(Vehicle& from, Vehicle& to) {
        BitStream s;
        s.BeginWrite();
        WriteSeatOccupants(s, &from.object);
        const int bits = s.GetWrittenBits();
        s.WriteBits(0x1B, 5);
        s.EndWrite();
        s.BeginRead();
        ReadSeatOccupants(s, &to.object);
        EXPECT_EQ(s.ReadBits(5), 0x1Bu) << "the reader took exactly the occupant list";
        s.FreePackets();
        return bits;
    }
    const ControllableClass kinds[4] = {KindClass(0), KindClass(2), KindClass(3), KindClass(4)};
    const ControllableClass self = KindClass(1);
};

TEST_F(SeatReplicationTest, OccupantsAreTakenAndLeftOnceAsTheWritersSeats) {
    Vehicle host(kinds), client(kinds);
    Character* rider = Character::Get(5);
    Character* pilot = Character::Get(12);
    Unit riderUnit(&self, rider);
    Unit pilotUnit(&self, pilot);
    host.ridden.OnSeatChange(&riderUnit.seat);
    host.remote.OnSeatChange(&pilotUnit.seat);

    // Kind 0 writes nothing; rider 5 in 6 bits, pilot 12 in 6, the self-holding seat as none in 2.
    EXPECT_EQ(Transfer(host, client), 14);
    EXPECT_EQ(client.ridden.GetOccupant(), &riderUnit.seat);
    EXPECT_EQ(rider->GetVehicle(), &client.ridden);
    EXPECT_EQ(client.remote.GetOccupant(), &pilotUnit.seat);
    EXPECT_EQ(pilot->GetRemoteControlled(), &client.remote);
    EXPECT_EQ(client.container.changes, 0) << "holding itself counts as empty";

    const int changes = client.ridden.changes + client.remote.changes;
    Transfer(host, client);
    EXPECT_EQ(client.ridden.changes + client.remote.changes, changes) << "the same occupants again change nothing";

    // The rider moves to the remote seat's place and the pilot leaves: its link to the vehicle goes.
    host.remote.OnSeatChange(nullptr);
    host.ridden.OnSeatChange(nullptr);
    host.remote.OnSeatChange(&riderUnit.seat);
    EXPECT_EQ(Transfer(host, client), 2 + 6 + 2);
    EXPECT_EQ(client.ridden.GetOccupant(), nullptr);
    EXPECT_EQ(client.remote.GetOccupant(), &riderUnit.seat);
    EXPECT_EQ(rider->GetVehicle(), nullptr);
    EXPECT_EQ(rider->GetRemoteControlled(), &client.remote);
    EXPECT_EQ(pilot->GetRemoteControlled(), nullptr);
    client.remote.OnSeatChange(nullptr);
    rider->SetRemoteControlled(nullptr);
}

// A client deletes a replica without the seat changes its host makes: nobody may hold its seats afterwards.
TEST_F(SeatReplicationTest, AReplicaDeletedUnderItsOccupantsLeavesNoCharacterHoldingItsSeats) {
    Vehicle host(kinds);
    auto client = std::make_unique<Vehicle>(kinds);
    Character* rider = Character::Get(5);
    Character* pilot = Character::Get(12);
    Unit riderUnit(&self, rider);
    auto pilotUnit = std::make_unique<Unit>(&self, pilot);
    host.ridden.OnSeatChange(&riderUnit.seat);
    host.remote.OnSeatChange(&pilotUnit->seat);
    Transfer(host, *client);
    ASSERT_EQ(rider->GetControllable(), &client->ridden);
    ASSERT_EQ(pilot->GetControllable(), &client->remote);
    client.reset();
    EXPECT_EQ(rider->GetVehicle(), nullptr);
    EXPECT_EQ(rider->GetControllable(), &riderUnit.seat) << "the rider is back in its own unit";
    EXPECT_EQ(pilot->GetRemoteControlled(), nullptr);
    host.remote.OnSeatChange(nullptr);
    pilotUnit.reset();
    EXPECT_EQ(pilot->GetUnit(), nullptr) << "a unit deleted under its character";
    EXPECT_EQ(pilot->GetControllable(), nullptr);
    host.ridden.OnSeatChange(nullptr);
}

// The other way round: a unit deleted in its seat, as a client's soldier replica goes while it rides or drives.
TEST_F(SeatReplicationTest, AUnitDeletedInItsSeatLeavesTheSeatEmpty) {
    Vehicle host(kinds);
    Vehicle client(kinds);
    Character* rider = Character::Get(3);
    Character* driver = Character::Get(4);
    auto riderUnit = std::make_unique<Unit>(&self, rider);
    auto driverUnit = std::make_unique<Unit>(&self, driver);
    Unit otherUnit(&self, Character::Get(6));
    host.ridden.OnSeatChange(&riderUnit->seat);
    host.container.OnSeatChange(&driverUnit->seat);
    Transfer(host, client);
    ASSERT_EQ(client.ridden.GetOccupant(), &riderUnit->seat);
    ASSERT_EQ(client.container.GetOccupant(), &driverUnit->seat);
    ASSERT_EQ(driver->GetVehicle(), &client.container) << "a boarded container is the driver's vehicle";
    host.ridden.OnSeatChange(nullptr);
    host.container.OnSeatChange(nullptr);
    riderUnit.reset();
    driverUnit.reset();
    EXPECT_EQ(client.ridden.GetOccupant(), nullptr);
    EXPECT_EQ(client.container.GetOccupant(), &client.container) << "a container is empty when it holds itself";
    for (TestSeat* seat : {&client.ridden, &client.container}) EXPECT_EQ(seat->GetCharacter(), nullptr);
    for (Character* c : {rider, driver}) {
        EXPECT_EQ(c->GetUnit(), nullptr);
        EXPECT_EQ(c->GetVehicle(), nullptr);
        EXPECT_EQ(c->GetControllable(), nullptr);
    }
    client.ridden.OnSeatChange(&otherUnit.seat);
    EXPECT_EQ(client.ridden.GetOccupant(), &otherUnit.seat) << "the emptied seat takes the next occupant";
    client.ridden.OnSeatChange(nullptr);

    // A unit its character no longer has (it spawned again) deleted in its seat.
    auto oldUnit = std::make_unique<Unit>(&self, rider);
    host.ridden.OnSeatChange(&oldUnit->seat);
    Transfer(host, client);
    host.ridden.OnSeatChange(nullptr);
    Unit respawned(&self, rider);
    ASSERT_EQ(rider->GetVehicle(), &client.ridden);
    oldUnit.reset();
    EXPECT_EQ(client.ridden.GetOccupant(), nullptr);
    EXPECT_EQ(rider->GetVehicle(), nullptr);
    EXPECT_EQ(rider->GetControllable(), &respawned.seat);
}

// The host's occupant may be a character whose unit has no replica here yet: its seat stays empty (an occupant
// there before leaves it) and the character holds no vehicle or remote object until its unit comes; then the
// next read seats it.
TEST_F(SeatReplicationTest, ACharacterWithoutItsUnitHereTakesNoSeatUntilTheUnitComes) {
    Vehicle host(kinds), client(kinds);
    Character* gunner = Character::Get(7);
    Character* earlier = Character::Get(8);
    Unit gunnerUnit(&self, gunner);
    Unit earlierUnit(&self, earlier);
    struct Case {
        const char* name;
        TestSeat Vehicle::*seat;
        Character* before;   // the client's occupant before the read
    } const cases[] = {
        {"ridden, empty before", &Vehicle::ridden, nullptr},
        {"ridden, another before", &Vehicle::ridden, earlier},
        {"remote, empty before", &Vehicle::remote, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSeat& hostSeat = host.*c.seat;
        TestSeat& clientSeat = client.*c.seat;
        if (c.before != nullptr) {
            hostSeat.OnSeatChange(c.before->GetUnit());
            Transfer(host, client);
            ASSERT_EQ(clientSeat.GetOccupant(), c.before->GetUnit());
        }
        hostSeat.OnSeatChange(&gunnerUnit.seat);
        gunner->SetUnit(nullptr);   // its replica is not here yet
        Transfer(host, client);
        EXPECT_EQ(clientSeat.GetOccupant(), nullptr);
        EXPECT_EQ(gunner->GetVehicle(), nullptr);
        EXPECT_EQ(gunner->GetRemoteControlled(), nullptr);
        if (c.before != nullptr) EXPECT_EQ(c.before->GetControllable(), c.before->GetUnit()) << "the earlier one left";
        gunner->SetUnit(&gunnerUnit.seat);
        Transfer(host, client);
        EXPECT_EQ(clientSeat.GetOccupant(), &gunnerUnit.seat);
        EXPECT_EQ(gunner->GetControllable(), &clientSeat);
        hostSeat.OnSeatChange(nullptr);
        Transfer(host, client);
        EXPECT_EQ(clientSeat.GetOccupant(), nullptr);
        EXPECT_EQ(gunner->GetControllable(), &gunnerUnit.seat);
    }
}

// The occupant list is the character reference of each seat taking part, in list order, bit for bit, and a
// reader takes those references: characters of every reference width, an index too large for one, an occupant
// without a character and an empty seat.
TEST_F(SeatReplicationTest, TheOccupantListIsEachSeatsCharacterReferenceBitForBit) {
    DestroyCharacters();
    CreateCharacters(300);
    for (int i = 16; i < 300; ++i) ASSERT_NE(Character::TakeFreeRecord(), nullptr);
    constexpr int kEmpty = -2, kNoCharacter = -1;
    const int occupants[] = {kEmpty, kNoCharacter, 0, 15, 16, 63, 64, 255, 256, 299};
    const int n = static_cast<int>(std::size(occupants));
    for (int i = 0; i < n; ++i) {
        const int ridden = occupants[i], remote = occupants[(i + 3) % n];
        SCOPED_TRACE(testing::Message() << "ridden " << ridden << ", remote " << remote);
        std::vector<std::unique_ptr<Unit>> units;
        std::vector<std::unique_ptr<TestSeat>> bare;
        // The occupant for a case, and the character the reader is to seat (null: none).
        const auto occupy = [&](TestSeat& seat, int c) -> Character* {
            if (c == kEmpty) return nullptr;
            if (c == kNoCharacter) {
                bare.push_back(std::make_unique<TestSeat>(nullptr, &self));
                seat.OnSeatChange(bare.back().get());
                return nullptr;
            }
            units.push_back(std::make_unique<Unit>(&self, Character::Get(c)));
            seat.OnSeatChange(&units.back()->seat);
            return c <= 255 ? Character::Get(c) : nullptr;
        };
        auto host = std::make_unique<Vehicle>(kinds);
        auto client = std::make_unique<Vehicle>(kinds);
        Character* riddenBy = occupy(host->ridden, ridden);
        Character* remoteBy = occupy(host->remote, remote);
        BitStream ours, plain;
        ours.BeginWrite();
        plain.BeginWrite();
        WriteSeatOccupants(ours, &host->object);
        for (const TestSeat* seat : {&host->ridden, &host->remote}) {
            const Controllable* o = seat->GetOccupant();
            WriteCharacterRef(plain, o != nullptr ? o->GetCharacter() : nullptr);
        }
        WriteCharacterRef(plain, nullptr);   // the container holding itself
        ASSERT_EQ(ours.GetWrittenBits(), plain.GetWrittenBits());
        const int bits = plain.GetWrittenBits();
        plain.WriteBits(0x1B, 5);
        ours.EndWrite();
        plain.EndWrite();
        ours.BeginRead();
        plain.BeginRead();
        for (int b = 0; b < bits; ++b) ASSERT_EQ(ours.ReadBits(1), plain.ReadBits(1)) << "bit " << b;
        plain.BeginRead();
        ReadSeatOccupants(plain, &client->object);
        EXPECT_EQ(plain.ReadBits(5), 0x1Bu) << "the reader took exactly the occupant list";
        EXPECT_EQ(client->ridden.GetOccupant(), riddenBy != nullptr ? riddenBy->GetUnit() : nullptr);
        EXPECT_EQ(client->remote.GetOccupant(), remoteBy != nullptr ? remoteBy->GetUnit() : nullptr);
        if (riddenBy != nullptr) EXPECT_EQ(riddenBy->GetVehicle(), &client->ridden);
        if (remoteBy != nullptr) EXPECT_EQ(remoteBy->GetRemoteControlled(), &client->remote);
        EXPECT_EQ(client->container.changes, 0);
        ours.FreePackets();
        plain.FreePackets();
        host->ridden.OnSeatChange(nullptr);
        host->remote.OnSeatChange(nullptr);
        client.reset();
    }
}

TEST_F(SeatReplicationTest, EverySeatsOccupantIsRankedAtTheObjectsPosition) {
    Vehicle v(kinds);
    Unit a(&self, Character::Get(3));
    v.ridden.OnSeatChange(&a.seat);
    std::vector<std::pair<GameObject*, int32_t>> seen;
    AddSeatNetDependents(
        [](GameObject* o, int32_t position, void* user) {
            static_cast<std::vector<std::pair<GameObject*, int32_t>>*>(user)->emplace_back(o, position);
        },
        &v.object, 4, &seen);
    ASSERT_EQ(seen.size(), 1u) << "the empty seats and the one holding itself add nothing";
    EXPECT_EQ(seen[0].first, &a.object);
    EXPECT_EQ(seen[0].second, 4);
    v.ridden.OnSeatChange(nullptr);
}

// An object that notes, for each matrix set, whether it was in the scene then, and counts its filings.
class FiledObject : public GameObject {
public:
    explicit FiledObject(int id) : GameObject(HashName("tst_vehicle")), id(id) {}
    void SetMatrix(const Matrix4& m) override {
        setInScene.push_back(IsInScene());
        GameObject::SetMatrix(m);
    }
    void AddToScene() override {
        ++added;
        GameObject::AddToScene();
    }
    void RemoveFromScene() override {
        ++removed;
        GameObject::RemoveFromScene();
    }
    void Forget() {
        setInScene.clear();
        added = removed = 0;
    }
    const int id;
    std::vector<bool> setInScene;
    int added = 0, removed = 0;
};

Matrix4 Placed(const Vector3& p) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = p;
    return m;
}

// Forty objects on a grid (heights -1, 0, 1: the nodes have depth) in a built tree.
struct FiledGrid {
    explicit FiledGrid(bool accepting) {
        ClearSceneManager();
        for (int i = 0; i < 40; ++i) {
            objects.push_back(std::make_unique<FiledObject>(i));
            objects.back()->SetMatrix(Placed(Vector3(10.0f * (i % 8), (i % 3) - 1.0f, 10.0f * (i / 8))));
            objects.back()->AddToScene();
        }
        BuildSceneTree();
        SetSceneAcceptsObjects(accepting);
        for (auto& o : objects) o->Forget();
    }
    ~FiledGrid() {
        objects.clear();
        SetSceneAcceptsObjects(true);
        ClearSceneManager();
    }
    // Node depths (id -1) and the objects' ids in the order of the tree's walk.
    std::vector<std::pair<int, int>> Walk() const {
        std::vector<std::pair<int, int>> walk;
        WalkSceneTree(
            [](const RedSceneObject* o, int depth, void* user) {
                const int id = o != nullptr ? static_cast<const FiledObject*>(static_cast<const GameObject*>(o))->id : -1;
                static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(id, depth);
            },
            const_cast<std::vector<std::pair<int, int>>*>(&walk));
        return walk;
    }
    std::vector<std::unique_ptr<FiledObject>> objects;
};

// A read matrix (ApplyReadMatrix, as every vehicle's read applies it) takes the object out of the tree, sets
// the matrix and files it once from the root: the tree is the one the plain order left (set the matrix,
// which refiles the object, then out of the scene and back in), for moves inside a node, into another, out
// of every node and none; an object out of the scene is only moved, and one in the scene while the tree
// takes no objects stays unfiled.
TEST(SeatReplicationMatrix, AReadMatrixFilesTheObjectOnceWhereTheSetThenRefileOrderLeftIt) {
    struct Case {
        const char* what;
        Vector3 to;
        bool inScene, accepting;
    } const cases[] = {
        {"in place", Vector3(60, -1, 30), true, true},
        {"inside its node", Vector3(61, -0.5f, 31), true, true},
        {"into a sibling node", Vector3(25, 0, 35), true, true},
        {"into a node a level up", Vector3(55, 0, 5), true, true},
        {"out of every node", Vector3(500, 0, 500), true, true},
        {"to the root's edge", Vector3(0, -1, 0), true, true},
        {"out of the scene", Vector3(25, 0, 35), false, true},
        {"while the tree takes none", Vector3(25, 0, 35), true, false},
    };
    constexpr int kMoved = 30;   // at (60, -1, 30), last in a node two levels down
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> plain;
        {
            FiledGrid grid(c.accepting);
            FiledObject& o = *grid.objects[kMoved];
            if (!c.inScene) o.RemoveFromScene();
            ASSERT_GT(GetSceneTreeStats().depth, 0);
            o.SetMatrix(Placed(c.to));
            if (o.IsInScene()) {
                o.RemoveFromScene();
                o.AddToScene();
            }
            plain = grid.Walk();
        }
        FiledGrid grid(c.accepting);
        FiledObject& o = *grid.objects[kMoved];
        if (!c.inScene) o.RemoveFromScene();
        o.Forget();
        ASSERT_TRUE(ApplyReadMatrix(o, Placed(c.to)));
        EXPECT_EQ(grid.Walk(), plain);
        EXPECT_EQ(o.setInScene, std::vector<bool>{false}) << "set once, out of the tree";
        EXPECT_EQ(o.IsInScene(), c.inScene);
        EXPECT_EQ(o.added, c.inScene ? 1 : 0);
        EXPECT_EQ(o.removed, c.inScene ? 1 : 0);
        EXPECT_EQ(o.GetSceneNode() != nullptr, c.inScene && c.accepting);
    }
}

}  // namespace
