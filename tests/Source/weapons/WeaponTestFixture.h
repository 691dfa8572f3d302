// Fixture of the weapon, ordnance and explosion class tests: the object
// world of ObjectWorldTest, empty class lists with test roots of the labels the
// tests derive from, level chunks read through the level reader, and every
// class the readers made deleted at the end.
//
//   ChunkWriter w; w.Begin("ucfb");
//   ClassChunk(w, "expc", "explosion", "tst_blast", {{kDamage, "120"}});
//   w.End();
//   ASSERT_TRUE(ReadLevel(w));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "support/ObjectWorldTest.h"
#include "support/MemoryLevel.h"

namespace weapon_test {

using Props = std::initializer_list<std::pair<uint32_t, const char*>>;

// Deletes every class of the family's list (the tests made them all with new).
template <class Class>
void DeleteListedClasses() {
    std::vector<Class*> listed;
    for (typename Class::List::Iterator it(Class::ClassList()); it.Get() != nullptr; it.Next())
        listed.push_back(static_cast<Class*>(it.Get()));
    for (Class* c : listed) delete c;
}

// A target of radius 0.5 at a point with the given collision model (register it
// yourself), recording the impulses and blast pushes it gets.
class StruckTarget : public PlainObject {
public:
    StruckTarget(GameObjectClass* cls, CollisionModel* model, const Vector3& p) : PlainObject(cls, EntityDesc()) {
        SetModel(model);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        SetMatrix(m);
        CollisionObject::SetCenter(p);
        SetBoundRadius(0.5f);
        SetGridRadius(0.5f);
    }
    void ApplyImpulse(const Vector3& direction, float magnitude, bool) override {
        impulses.push_back(direction * magnitude);
    }
    void ApplyBlastPush(const Vector3& point, float inner, float outer, float strength, bool) override {
        pushes.push_back(point);
        lastInner = inner;
        lastOuter = outer;
        lastStrength = strength;
    }
    std::vector<Vector3> impulses;
    std::vector<Vector3> pushes;
    float lastInner = 0.0f, lastOuter = 0.0f, lastStrength = 0.0f;
};

// The pools these tests take elements from: forgotten when the level heaps
// are laid anew, released at the end (only while they hold nothing).
inline constexpr const char* kWeaponTestPools[] = {"Weapon", "AmmoCounter", "EnergyBar", "LightFlash", "TreeGridStack"};

class WeaponClassTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        for (const char* name : kWeaponTestPools)
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        UnlinkWeaponFamilyClasses();
        StringPool::Reset();
        new ExplosionClass(HashName("explosion"));
        new OrdnanceBulletClass(HashName("bullet"));
        new OrdnanceShellClass(HashName("shell"));
        new OrdnanceGrenadeClass(HashName("grenade"));
        new WeaponCannonClass(HashName("weapon"));
        new WeaponCannonClass(HashName("cannon"));
        new WeaponGrenadeClass(HashName("grenade"));
        new WeaponBinocularsClass(HashName("binoculars"));
        new WeaponLaserClass(HashName("laser"));
        new WeaponAreaEffectClass(HashName("areaeffectweapon"));
        new WeaponCatapultClass(HashName("catapult"));
        new WeaponRepairClass(HashName("repair"));
    }
    void TearDown() override {
        DeleteListedClasses<WeaponClass>();
        DeleteListedClasses<OrdnanceClass>();
        DeleteListedClasses<ExplosionClass>();
        UnlinkWeaponFamilyClasses();
        StringPool::Free();
        for (const char* name : kWeaponTestPools)
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        ObjectWorldTest::TearDown();
    }

    // Reads the writer's output as a level file from memory.
    bool ReadLevel(const ChunkWriter& w) {
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // One class chunk: BASE, TYPE, then the PROP lines.
    // `props`: a braced list, or any range of (hash, text) pairs.
    template <typename P = Props>
    static void ClassChunk(ChunkWriter& w, const char (&tag)[5], const char* base, const char* type, const P& props) {
        w.Begin(tag);
        w.StringChunk("BASE", base);
        w.StringChunk("TYPE", type);
        for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
        w.End();
    }
    // Reads one class chunk as a level of its own.
    template <typename P = Props>
    bool ReadClass(const char (&tag)[5], const char* base, const char* type, const P& props) {
        ChunkWriter w;
        w.Begin("ucfb");
        ClassChunk(w, tag, base, type, props);
        w.End();
        return ReadLevel(w);
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace weapon_test
