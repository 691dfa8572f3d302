// Fixture of the prop, door and animated-prop tests: the soldier world with
// a crate model (bone "hp_top"), a door model whose "trigger" bone stands
// 1.5 m in front of its hinge, a "tst_door" bank with an opening animation
// of 31 frames and one of a single frame, the test sounds, and the classes
// made from their root labels as a class chunk would.
//
//   EntityDoorClass* c = DoorClass("tst_door", "open");
//   EntityDoor* d = Place<EntityDoor>(c, "door1", Vector3(0, 0, 0));
//   d->Run(kDt);
#pragma once

#include <memory>
#include <vector>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoor.h"
#include "Source/objects/EntityDoorClass.h"
#include "Source/objects/EntityProp.h"
#include "Source/objects/EntityPropClass.h"
#include "Source/objects/GameModel.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"
#include "support/AnimationBankFixture.h"
#include "support/TestRedModels.h"
#include "tests/Source/gamesound/GameSoundTestSupport.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace prop_test {

using soldier_test::kDt;

class PropWorld : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        StringPool::Reset();
        ClearGameModelTable();
        ResetDoorRegistry();
        AddModel("tst_crate", LoadTestRedModel("tst_crate", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1, 0.5f),
                                               {{"root", "", Matrix4::Identity()}, {"hp_top", "root", At(Vector3(0, 1, 0))}}));
        AddModel("tst_door", LoadTestRedModel("tst_door", Vector3(-1, 0, -0.1f), Vector3(1, 2.5f, 0.1f),
                                              {{"root", "", Matrix4::Identity()},
                                               {"trigger", "root", At(Vector3(0, 1, 1.5f))}}));
        using J = AnimationChunkWriter::Joint;
        const uint32_t root = HashNameCrc("root");
        ASSERT_TRUE(LoadTestSkeletonBank("tst_door", {J{root, 0, Quaternion(), Vector3()}}));
        ASSERT_TRUE(LoadTestAnimationBank("tst_door", {StillAnimation("open", 31, {root}), StillAnimation("snap", 1, {root})}));
        sound.Define({{"tst_open"}, {"tst_close"}, {"tst_locked"}, {"tst_hum", true}, {"tst_start"}, {"tst_stop"}});
    }
    void TearDown() override {
        ClearAllThreadSchedules();
        objects.clear();
        classes.clear();
        ResetDoorRegistry();
        ClearAnimationTable();
        ClearGameModelTable();
        ClearModelTable();
        models.clear();
        StringPool::Free();
        SoldierWorld::TearDown();
    }
    void AddModel(const char* name, RedModel* model) {
        auto m = std::make_unique<GameModel>();
        m->name = HashName(name);
        m->firstModel = model;
        for (RedModel*& slot : m->models) slot = model;
        AddGameModel(m.get());
        models.push_back(std::move(m));
    }
    template <class Kind>
    Kind* Class(const char* label, const char* model) {
        auto root = std::make_unique<Kind>(HashName(label));
        auto* c = static_cast<Kind*>(root->CreateDerivedClass(HashName(model)));
        classes.push_back(std::move(root));
        classes.emplace_back(c);
        if (model != nullptr) c->SetProperty(EntityPropClass::kPropModel, model);
        return c;
    }
    EntityDoorClass* DoorClass(const char* animation) {
        auto* c = Class<EntityDoorClass>("door", "tst_door");
        c->SetProperty(EntityDoorClass::kPropBank, "tst_door");
        c->SetProperty(EntityDoorClass::kPropAnimation, animation);
        c->SetProperty(EntityDoorClass::kPropTrigger, "trigger 1.0");
        c->SetProperty(EntityDoorClass::kPropOpenSound, "tst_open");
        c->SetProperty(EntityDoorClass::kPropCloseSound, "tst_close");
        c->SetProperty(EntityDoorClass::kPropLockedSound, "tst_locked");
        return c;
    }
    template <class Object>
    Object* Place(EntityClass* c, const char* name = nullptr, const Vector3& at = Vector3(0, 0, 0)) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        if (name != nullptr) {
            desc.objectId = HashName(name);
            InternName(desc.objectId, name);
        }
        Entity* e = c->CreateObject(desc);
        if (e == nullptr) return nullptr;
        objects.emplace_back(e);
        e->Initialize();
        return static_cast<Object*>(e);
    }
    // Sounds of that name played since `plays` (the last one counted only when it was that name).
    static bool PlayedSince(uint32_t plays, const char* name) {
        return SoundRef::GetPlayCount() > plays && SoundRef::GetLastPlayed() == HashName(name);
    }

    GameSoundScope sound;
    std::vector<std::unique_ptr<GameModel>> models;
    std::vector<std::unique_ptr<EntityClass>> classes;
    std::vector<std::unique_ptr<Entity>> objects;
};

}  // namespace prop_test
