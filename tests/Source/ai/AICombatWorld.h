// Fixture of the AI combat tests on the soldier frame world: the AI set up,
// flat ground, real rifle, launcher and grenade classes with their
// ordnance, bots of a team with their unit controllers, plain objects of any
// kind, and units of any kind with one weapon and its aimer.
//
//   Carry({rifle.get()});
//   EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);   // team 1, character 1
//   ArmedUnit* hover = Unit(Object("EntityHover", Vector3(0, 0, 0), 1), nullptr);
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Source/ai/AIUtil.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/core/MissionSession.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "tests/Source/objects/TestControllable.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"

namespace ai_combat {

using namespace soldier_frame;

class KindObject : public PlainObject {
public:
    KindObject(GameObjectClass* cls, const char* kind) : PlainObject(cls, EntityDesc{}), kind_(HashName(kind)) {}
    bool IsKindOf(uint32_t typeId) const override { return typeId == kind_ || PlainObject::IsKindOf(typeId); }

private:
    uint32_t kind_;
};

class TestAimer : public Aimer {
public:
    TestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    bool Run(float) override { return true; }
};

// A weapon that reports the ordnance speed and gravity it is given.
class LeadWeapon : public Weapon {
public:
    float GetOrdnanceSpeed() override { return speed; }
    float GetOrdnanceGravity() override { return gravity; }
    bool IsMelee() const override { return melee; }
    float speed = 0.0f, gravity = 0.0f;
    bool melee = false;
};

// A unit of any kind with one weapon and its aimer.
struct ArmedUnit : TestControllable {
    int32_t GetWeaponCount() const override { return weapon != nullptr ? 1 : 0; }
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? weapon : nullptr; }
    Aimer* GetAimer(int32_t i) override { return i == 0 ? &aimer : nullptr; }
    Weapon* weapon = nullptr;
    TestAimer aimer;
};

// A unit controller that keeps the messages it is handed.
struct RecordingUnit : UnitController {
    using UnitController::UnitController;
    int HandleMessage(UnitMessage& m) override {
        kinds.push_back(m.kind);
        characters.push_back(m.character);
        return 1;
    }
    std::vector<int> kinds;
    std::vector<Character*> characters;
};

class AICombatWorld : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        SetupAI();
        FlatGround();
        bullet = std::make_unique<OrdnanceBulletClass>(HashName("tst_rifle_bullet"));
        bullet->SetProperty(HashName("damage"), "60");
        missile = std::make_unique<OrdnanceMissileClass>(HashName("tst_missile"));
        missile->SetProperty(HashName("damage"), "2000");
        missile->speed = 100.0f;
        missile->acceleration = 9000.0f;
        grenadeShell = std::make_unique<OrdnanceGrenadeClass>(HashName("tst_grenade_shell"));
        grenadeShell->SetProperty(HashName("damage"), "200");
        rifle = Cannon("tst_rifle", bullet.get(), "0.2", "30");
        launcher = Cannon("tst_launcher", missile.get(), "1.0", "2");
        launcher->reloadTime = 3.0f;
        grenade = std::make_unique<WeaponGrenadeClass>(HashName("tst_grenade"));
        grenade->ordnanceClass = grenadeShell.get();
        grenade->SetProperty(HashName("RoundsPerClip"), "4");
        grenade->Finish();
    }
    void ReleaseTestObjects() override {
        for (auto& u : units) u->ClearController();
        units.clear();
        objects.clear();
        CleanupAI();
    }
    void TearDown() override {
        DeleteAllOrdnance();
        SoldierFrameWorld::TearDown();
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        rifle.reset();
        launcher.reset();
        grenade.reset();
        bullet.reset();
        missile.reset();
        grenadeShell.reset();
    }
    static std::unique_ptr<WeaponCannonClass> Cannon(const char* name, OrdnanceClass* o, const char* interval,
                                                     const char* clip) {
        auto c = std::make_unique<WeaponCannonClass>(HashName(name));
        std::snprintf(c->className, sizeof c->className, "%s", name);
        c->ordnanceClass = o;
        c->SetProperty(WeaponCannonClass::kPropShotInterval, interval);
        c->SetProperty(HashName("RoundsPerClip"), clip);
        c->Finish();
        return c;
    }
    // The trooper's weapon slots, all on channel 0 (before the first Spawn).
    void Carry(std::initializer_list<WeaponClass*> classes) {
        int slot = 0;
        for (WeaponClass* c : classes) {
            trooper->WeaponClasses[slot] = c;
            trooper->WeaponChannel[slot] = 0;
            trooper->WeaponAmmo[slot] = c->ammoData.clipSize <= 2 ? 1 : 4;   // at most 2 rounds: not preferred
            ++slot;
        }
        trooper->WeaponCount = static_cast<int8_t>(slot);
    }
    EntitySoldier* Bot(const Vector3& at, int32_t team, int32_t character) {
        EntitySoldier* s = Spawn(at);
        if (s == nullptr) return nullptr;
        Character* c = Character::Get(character);
        c->team = team;
        c->SetUnit(s);
        s->SetCharacter(c);
        s->SetTeam(team);
        s->CreateController();
        return s;
    }
    KindObject* Object(const char* kind, const Vector3& at, int32_t team, float maxHealth = 300.0f) {
        objects.push_back(std::make_unique<KindObject>(cls.get(), kind));
        KindObject* o = objects.back().get();
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        o->SetMatrix(m);
        o->SetTeam(team);
        o->SetMaxHealth(maxHealth);
        o->SetHealth(maxHealth, false);
        return o;
    }
    ArmedUnit* Unit(GameObject* entity, Weapon* weapon) {
        units.push_back(std::make_unique<ArmedUnit>());
        ArmedUnit* u = units.back().get();
        u->entity = entity;
        u->weapon = weapon;
        entity->SetControllable(u);
        return u;
    }
    static UnitController* AI(EntitySoldier* s) { return UnitController::Cast(s->GetController()); }
    // The bot told to wait, and the agent that waits (the helpers' owner in their tests).
    UnitAgent* WaitingAgent(EntitySoldier* bot) {
        UnitController* ai = AI(bot);
        UnitCommand wait;
        UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
        ai->SetCommand(wait);
        ai->Think(GetMissionTime());
        return ai->GetAgent();
    }
    // A hint of the TYPE text at the point, facing along `facing`, in the hint grid.
    static BaseHint* PlaceHint(const char* type, const Vector3& at, const Vector3& facing = Vector3(0, 0, 1)) {
        Matrix4 m = Matrix4::Identity();
        m.Row(2) = facing;
        m.Row(0) = Vector3(facing.z, 0.0f, -facing.x);
        m.Row(3) = at;
        BaseHint* h = BaseHint::Create(m, HashName(type));
        if (h != nullptr) h->Insert();
        return h;
    }

    std::unique_ptr<OrdnanceBulletClass> bullet;
    std::unique_ptr<OrdnanceMissileClass> missile;
    std::unique_ptr<OrdnanceGrenadeClass> grenadeShell;
    std::unique_ptr<WeaponCannonClass> rifle, launcher;
    std::unique_ptr<WeaponGrenadeClass> grenade;
    std::vector<std::unique_ptr<KindObject>> objects;
    std::vector<std::unique_ptr<ArmedUnit>> units;
};

}  // namespace ai_combat
