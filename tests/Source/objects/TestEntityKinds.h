// A concrete entity kind and its class for tests: the class records its
// Finish calls and made objects, has one property of its own ("Speed") and
// hands the rest to EntityClass; objects record their instance properties
// and Initialize.
//
//   KindFixture kinds;                          // root class "test_root"; everything released at the end
//   TestEntityClass* root = kinds.root;
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/NameHash.h"
#include "base/StringPool.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/ObjectIdTable.h"

class TestEntity : public EntityEx {
    SK_ENTITY_TYPE(TestEntity, EntityEx)

public:
    TestEntity(const EntityDesc& desc, EntityClass* cls) : EntityEx(desc.objectId, cls), placement(desc.placement) {}
    void SetInstanceProperty(uint32_t nameHash, const char* value) override { properties.emplace_back(nameHash, value); }
    void Initialize() override { ++initializeCount; }

    Matrix4 placement;
    std::vector<std::pair<uint32_t, std::string>> properties;
    int initializeCount = 0;
};

class TestEntityClass : public EntityClass {
    SK_ENTITY_TYPE(TestEntityClass, EntityClass)

public:
    static constexpr uint32_t kPropSpeed = HashName("Speed");

    explicit TestEntityClass(uint32_t labelHash) : EntityClass(labelHash) {}
    TestEntityClass(TestEntityClass* base, uint32_t typeNameHash)
        : EntityClass(base, typeNameHash), speed(base->speed), made(base->made), refuseObjects(base->refuseObjects) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {
        EntityClass* c = DeriveClass(this, typeNameHash);
        if (c != nullptr) made->classes.push_back(c);
        return c;
    }
    Entity* CreateObject(const EntityDesc& desc) override {
        if (refuseObjects) return nullptr;
        TestEntity* e = new TestEntity(desc, this);
        made->objects.push_back(e);
        return e;
    }
    bool SetProperty(uint32_t nameHash, const char* value) override {
        if (nameHash == kPropSpeed) return ParsePropertyFloat(value, &speed);
        return EntityClass::SetProperty(nameHash, value);
    }
    void Finish() override { ++finishCount; }

    struct Made {
        std::vector<EntityClass*> classes;
        std::vector<TestEntity*> objects;
    };

    float speed = 5.0f;
    int finishCount = 0;
    Made* made = nullptr;
    bool refuseObjects = false;
};

// Owns a root class and everything made from it; clears the global tables.
struct KindFixture {
    KindFixture() {
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        MakeRoot();
    }
    ~KindFixture() {
        Release();
        ObjectIdTable::Clear();
        StringPool::Free();
    }
    // Everything made so far goes; a fresh root class is made.
    void Reset() {
        Release();
        MakeRoot();
    }
    TestEntityClass* Find(const char* name) const {
        return static_cast<TestEntityClass*>(FindEntityClass(HashName(name)));
    }

    TestEntityClass::Made made;
    TestEntityClass* root = nullptr;

private:
    void MakeRoot() {
        root = new TestEntityClass(HashName("test_root"));
        root->made = &made;
    }
    void Release() {
        for (TestEntity* e : made.objects) delete e;
        made.objects.clear();
        ClearEntityClassList();
        for (EntityClass* c : made.classes) delete c;
        made.classes.clear();
        delete root;
        root = nullptr;
    }
};
