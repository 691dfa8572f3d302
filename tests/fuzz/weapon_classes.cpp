// Fuzz target: the weapon ("wpnc"), ordnance ("ordc") and explosion ("expc")
// class readers. Byte 0 picks the chunk kind (modulo 3, in that order); the
// other bytes are the chunk's data, wrapped into a level file in memory and
// read by the level loader. Every weapon class read then makes one weapon,
// every explosion class is set off in a small world (four objects, one of
// them an item, a wall, a chunk cluster manager), every emitter ordnance
// class strikes from one of the objects, and the input's bytes are
// fed as a bit stream to AmmoCounter::ReadNet of each weapon's counter.
//
// Each input starts from the root classes of the labels and empty lists;
// afterwards every class, weapon, counter, heat bar and pooled name it made is
// released, so inputs are independent and memory does not grow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LightFlash.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/Combo.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr uint32_t kKinds[] = {ChunkTag("wpnc"), ChunkTag("ordc"), ChunkTag("expc")};

// An indestructible object of the world.
class Block : public GameObject {
public:
    Block(GameObjectClass* cls, const Vector3& at) : GameObject(cls, EntityDesc(), 0, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

// A wall that stops segments.
class Wall : public CollisionObject {
public:
    Wall(CollisionModel* model, const Vector3& at) : CollisionObject(0, model, nullptr, nullptr), matrix_(Matrix4::Identity()) {
        matrix_.Row(3) = at;
        SetCenter(at);
        SetBoundRadius(4.0f);
        SetGridRadius(4.0f);
    }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }

private:
    Matrix4 matrix_;
};

struct World {
    GameObjectClass cls{HashName("fuzz_block")};
    std::vector<std::unique_ptr<Block>> blocks;
    CollisionModel wallModel;
    std::unique_ptr<Wall> wall;
};

World* s_world = nullptr;

void Prepare() {
    SetupLevelHeaps(false);
    NetResetTransport(false);
    CreateCollisionManager(Vector3(-128, -64, -128), Vector3(128, 64, 128));
    CreateChunkClusterManager();
    s_world = new World;
    s_world->cls.SetProperty(GameObjectClass::kPropMaxHealth, "3.4e38");
    const Vector3 places[] = {{2, 0, 0}, {-3, 1, 0}, {0, 0, 4}, {1, 0, -1}};
    for (int i = 0; i < 4; ++i) {
        s_world->blocks.push_back(std::make_unique<Block>(&s_world->cls, places[i]));
        if (i == 3) s_world->blocks.back()->RegisterAsItem();
        else s_world->blocks.back()->RegisterAsUnit();
    }
    CollisionPrimitive box;
    box.SetBox(0.2f, 3.0f, 3.0f, -1.0f);
    s_world->wallModel.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, box));
    s_world->wall = std::make_unique<Wall>(&s_world->wallModel, Vector3(-1.5f, 0, 0));
    s_world->wall->RegisterAsStatic();
}

template <class Class>
std::vector<Class*> Listed() {
    std::vector<Class*> listed;
    for (typename Class::List::Iterator it(Class::ClassList()); it.Get() != nullptr; it.Next())
        listed.push_back(static_cast<Class*>(it.Get()));
    return listed;
}

template <class Class>
void DeleteListed() {
    for (Class* c : Listed<Class>()) delete c;
}

void MakeRoots() {
    new ExplosionClass(HashName("explosion"));
    new OrdnanceBulletClass(HashName("bullet"));
    new OrdnanceShellClass(HashName("shell"));
    new OrdnanceGrenadeClass(HashName("grenade"));
    new OrdnanceBeamClass(HashName("beam"));
    new OrdnanceLaserClass(HashName("laser"));
    new OrdnanceFatRayClass(HashName("fatray"));
    new OrdnanceMissileClass(HashName("missile"));
    new OrdnanceStickyClass(HashName("sticky"));
    new OrdnanceBeaconClass(HashName("beacon"));
    new OrdnanceHaywireClass(HashName("haywire"));
    new OrdnanceEmitterClass(HashName("emitterordnance"));
    new OrdnanceGrapplingHookClass(HashName("grapplinghook"));
    new WeaponCannonClass(HashName("weapon"));
    new WeaponCannonClass(HashName("cannon"));
    new WeaponLauncherClass(HashName("launcher"));
    new WeaponGrapplingHookClass(HashName("grapplinghookweapon"));
    new WeaponTowCableClass(HashName("towcableweapon"));
    new WeaponGrenadeClass(HashName("grenade"));
    new WeaponBinocularsClass(HashName("binoculars"));
    new WeaponLaserClass(HashName("laser"));
    new WeaponAreaEffectClass(HashName("areaeffectweapon"));
    new WeaponCatapultClass(HashName("catapult"));
    new WeaponMeleeClass(HashName("melee"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    if (size < 1 || size > (1u << 20)) return 0;

    ChunkWriter writer;
    writer.Begin("ucfb").Chunk(kKinds[data[0] % 3], data + 1, size - 1).End();
    std::vector<uint8_t> level = writer.Bytes();

    UnlinkWeaponFamilyClasses();
    StringPool::Reset();
    ClearCombos();
    MakeRoots();
    {
        FileStream stream;
        stream.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
        ReadLevelStream(stream);
    }

    // A weapon of every class, its counter fed the input as a replicated form.
    std::vector<Weapon*> weapons;
    for (WeaponClass* c : Listed<WeaponClass>()) {
        WeaponDesc d;
        d.clipCount = static_cast<int32_t>(data[0]);
        if (Weapon* w = c->CreateWeapon(d)) weapons.push_back(w);
    }
    BitStream bits;
    for (Weapon* w : weapons) {
        bits.BeginWrite();
        bits.WriteBytes(data, static_cast<int>(size < 512 ? size : 512));
        bits.EndWrite();
        bits.BeginRead();
        w->GetAmmoCounter()->ReadNet(bits);
        (void)w->GetAmmoCounter()->GetRounds();
        bits.FreePackets();
    }
    for (Weapon* w : weapons) delete w;

    // Every emitter strikes from the first object, along +x at the wall and the others.
    for (OrdnanceClass* c : Listed<OrdnanceClass>()) {
        if (!c->IsKindOf(OrdnanceEmitterClass::kTypeId)) continue;
        OrdnanceDesc d;
        d.position = Vector3(2, 0.5f, 0);
        d.direction = Vector3(-1, 0, 0);
        d.charge = static_cast<float>(data[0]) / 255.0f;
        d.owner = s_world->blocks[0].get();
        d.damageOwner = DamageOwner(nullptr, d.owner, 1, nullptr, nullptr);
        (void)c->CreateOrdnance(d);
    }

    // Every explosion at the origin.
    for (ExplosionClass* c : Listed<ExplosionClass>()) {
        DamageOwner owner(nullptr, s_world->blocks[0].get(), 1, c, nullptr);
        c->Explode(Vector3(0, 0.5f, 0), owner, (data[0] & 8) != 0);
        c->Explode(Vector3(0, 0.5f, 0), owner, (data[0] & 8) == 0);
    }

    DeleteListed<WeaponClass>();
    DeleteListed<OrdnanceClass>();
    DeleteListed<ExplosionClass>();
    UnlinkWeaponFamilyClasses();
    StringPool::Free();
    DestroyAllEffects();
    ClearAllThreadSchedules();
    for (const char* pool : {"Weapon", "AmmoCounter", "EnergyBar", "LightFlash"})
        if (MemoryPool* p = MemoryPool::Find(pool)) p->Release();
    // The debris of this input goes.
    DestroyChunkClusterManager();
    CreateChunkClusterManager();
    return 0;
}
