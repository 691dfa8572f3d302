// Fixture of the boarding tests: the AI combat world with vehicles of plain
// objects (a kind, a velocity and seats of test controllables, the first of
// them the vehicle's own controllable) and its units in the team unit
// registry.
//
//   boarding_test::Vehicle* v = Car("EntityHover", Vector3(0, 0, 40), 1, 3);
//   EntitySoldier* bot = Listed(Bot(Vector3(0, 0, 0), 1, 1));
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "AICombatWorld.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/TestControllable.h"

namespace boarding_test {

using namespace ai_combat;

class MovingObject : public KindObject {
public:
    using KindObject::KindObject;
    const Vector3& GetVelocity() const override { return velocity; }
    void SetVelocity(const Vector3& v) override { velocity = v; }
    Vector3 velocity = {0.0f, 0.0f, 0.0f};
};

// A vehicle of up to 4 seats; the seats leave its list before it goes.
struct Vehicle {
    static constexpr int kMaxSeats = 4;
    Vehicle(GameObjectClass* cls, const char* kind, int32_t seatCount) : body(cls, kind), count(seatCount) {
        for (int32_t i = 0; i < count; ++i) {
            seats[i].entity = &body;
            body.GetSeatList().InsertTail(&seats[i].GetSeatLink(), static_cast<Controllable*>(&seats[i]));
        }
        body.SetControllable(&seats[0]);
    }
    ~Vehicle() {
        for (int32_t i = 0; i < count; ++i) {
            seats[i].ClearController();
            if (Character* c = seats[i].GetCharacter()) c->SetVehicle(nullptr);
            body.GetSeatList().Remove(&seats[i].GetSeatLink());
        }
    }
    // Seat i held by the character (a human's when player >= 0) under the controller.
    void Sit(int32_t i, Character* c, int32_t player, Controller* controller) {
        seats[i].Seat(c, player);
        seats[i].SetOccupant(&seats[i]);
        c->SetVehicle(&seats[i]);
        seats[i].SetController(controller, player < 0);
    }
    MovingObject body;
    int32_t count;
    std::array<TestControllable, kMaxSeats> seats;
};

class BoardingWorld : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "300");   // destructible: a hostile target
        TeamUnitRegistry::Reset();
        ResetUnitChatter();
        for (int32_t a : {1, 2})
            for (int32_t b : {1, 2}) GameObject::SetTeamRelation(a, b, a == b ? 1 : -1);
        SetMissionTimeForTests(10.0f);
    }
    void ReleaseTestObjects() override {
        vehicles.clear();
        TeamUnitRegistry::Reset();
        AICombatWorld::ReleaseTestObjects();
    }
    void TearDown() override {
        SetMissionTimeForTests(-1.0f);
        AICombatWorld::TearDown();
    }
    Vehicle* Car(const char* kind, const Vector3& at, int32_t team, int32_t seats) {
        vehicles.push_back(std::make_unique<Vehicle>(cls.get(), kind, seats));
        Vehicle* v = vehicles.back().get();
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        v->body.SetMatrix(m);
        v->body.SetTeam(team);
        v->body.SetMaxHealth(500.0f);
        v->body.SetHealth(500.0f, false);
        return v;
    }
    // The object in the team unit registry, with fresh bounds for the next query.
    template <class T>
    static T* Listed(T* o) {
        TeamUnitRegistry::Add(o);
        TeamUnitRegistry::MarkAllStale();
        return o;
    }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
        TeamUnitRegistry::MarkAllStale();
    }
    // A claim on the vehicle's seats by each of n new team bots far off.
    void ClaimSeats(GameObject* vehicle, int32_t team, int32_t n, int32_t firstCharacter) {
        for (int32_t i = 0; i < n; ++i)
            ClaimRegistry::Claim(Bot(Vector3(500.0f + 3.0f * i, 0, 500), team, firstCharacter + i), vehicle,
                                 ClaimRegistry::kSeat);
    }

    std::vector<std::unique_ptr<Vehicle>> vehicles;
};

}  // namespace boarding_test
