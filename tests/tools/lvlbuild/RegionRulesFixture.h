// Fixture of the rule-region tests: the object world, a collision manager, a
// level's regions read from a world built by the level builder, and plain
// game objects placed as units, vehicles or flyers; a frame runs the primary
// and secondary thread passes once.
//
//   Load("region tst_pit box 0 0 0 3 3 3\n");
//   GameObject* s = Unit(Vector3(0, 0, 0));
//   Frame(0.1f);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "base/ThreadScheduler.h"
#include "support/ObjectWorldTest.h"
#include "support/TempFolder.h"
#include "WorldLevelBuild.h"

namespace region_rules_test {

// A ball of radius 0.5, the collision model of every placed object.
inline CollisionModel* Ball() {
    static CollisionModel* ball = [] {
        auto* m = new CollisionModel;
        CollisionPrimitive p;
        p.SetSphere(0.5f);
        m->AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, p));
        return m;
    }();
    return ball;
}

// A placed object with a bound sphere of radius 0.5 (a flyer when asked).
template <class Base>
class Placed : public Base {
public:
    Placed(GameObjectClass* cls, const Vector3& p) : Base(cls, EntityDesc()) {
        this->SetModel(Ball());
        MoveTo(p);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    void MoveTo(const Vector3& p) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        this->SetMatrix(m);
        this->CollisionObject::SetCenter(p);
        this->SetBoundRadius(0.5f);
        this->SetGridRadius(0.5f);
    }
    void OnRegionDamage(uint32_t regionId) override { regionIds.push_back(regionId); }
    std::vector<uint32_t> regionIds;
};
using PlacedObject = Placed<PlainObject>;
using PlacedFlyer = Placed<EntityFlyer>;

class RegionRulesTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        vehicleClass = std::make_unique<GameObjectClass>(HashName("tst_rule_vehicle"));
        vehicleClass->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        vehicleClass->SetProperty(GameObjectClass::kPropDamageCategory, "vehicle");
        // Without geometry the bound is the class's: the collision pass places it again each frame.
        cls->boundRadius = 0.5f;
        vehicleClass->boundRadius = 0.5f;
        SetMissionTimeForTests(1.0f);
    }
    void ReleaseTestObjects() override {
        objects.clear();
        flyers.clear();
        vehicleClass.reset();
        DestroyCollisionManager();
        DeletePlainRegions();
        ClearRegionFactories();
    }
    // The world "w" of these lines, after the description lines (class files) given.
    void Load(const std::string& world, const std::string& description = "") {
        BuildAndReadWorld(dir, "name w\n" + world, description, bytes_);
    }
    // A plain object of the test class (category 0, "person") as a unit, or of the vehicle class as a vehicle.
    PlacedObject* Unit(const Vector3& p) {
        objects.push_back(std::make_unique<PlacedObject>(cls.get(), p));
        EXPECT_TRUE(objects.back()->RegisterAsUnit());
        return objects.back().get();
    }
    PlacedObject* Vehicle(const Vector3& p) {
        objects.push_back(std::make_unique<PlacedObject>(vehicleClass.get(), p));
        EXPECT_TRUE(objects.back()->RegisterAsVehicle());
        return objects.back().get();
    }
    PlacedFlyer* Flyer(const Vector3& p) {
        flyers.push_back(std::make_unique<PlacedFlyer>(vehicleClass.get(), p));
        EXPECT_TRUE(flyers.back()->RegisterAsVehicle());
        return flyers.back().get();
    }
    // One frame at mission time t: the primary pass, then the secondary one.
    void Frame(float dt, float t) {
        SetMissionTimeForTests(t);
        RunThreadSchedules(false, false, dt);
        RunThreadSchedules(true, false, dt);
    }

    TempFolder dir{"sk_rules"};
    std::vector<uint8_t> bytes_;
    std::unique_ptr<GameObjectClass> vehicleClass;
    std::vector<std::unique_ptr<PlacedObject>> objects;
    std::vector<std::unique_ptr<PlacedFlyer>> flyers;
};

}  // namespace region_rules_test
