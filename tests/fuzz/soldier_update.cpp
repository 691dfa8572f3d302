// Fuzz target: a soldier's replicated state as a client reads it. The input's
// bytes (at most 1024) are a bit stream read by the update of a bot's mirror,
// of the mirror of a player in this machine's slot (its owner block and exact
// floats), both with two weapons, and by the tick history's transform form.
// Nothing may crash; every mirror keeps a finite matrix and velocity, a hand
// weapon among its own and channel weapons among its slots.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Source/collision/CollisionManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/EntityDesc.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

constexpr size_t kMaxBytes = 1024;

void Check(EntitySoldier* s) {
    const Matrix4& m = s->GetMatrix();
    for (int r = 0; r < 4; ++r)
        if (!IsFinite(m.Row(r))) std::abort();
    if (!IsFinite(s->GetVelocity())) std::abort();
    if (s->GetCurrentWeaponSlot() >= s->GetWeaponCount()) std::abort();
    for (int c = 0; c < 2; ++c)
        if (s->GetChannelWeapon(c) >= EntitySoldier::kMaxWeapons) std::abort();
    if (!std::isfinite(s->GetHealth()) || !std::isfinite(s->GetStaggerTime())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        NetResetTransport(false);
        return CreateCollisionManager(Vector3(-1024, -64, -1024), Vector3(1024, 64, 1024));
    }();
    if (!once) std::abort();
    if (size > kMaxBytes) size = kMaxBytes;
    {
        WeaponCannonClass rifle(HashName("fuzz_rifle"));
        WeaponCannonClass grenade(HashName("fuzz_grenade"));
        EntitySoldierClass root(HashName("soldier"));
        std::unique_ptr<EntitySoldierClass> cls(
            static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("fuzz_trooper"))));
        cls->SetProperty(0x2ce1a1d1u, "fuzz_rifle");     // slot 0, 120 clips
        cls->SetProperty(0x9e84bc86u, "120");
        cls->SetProperty(0x4adc9acdu, "fuzz_grenade");   // slot 1, secondary
        cls->SetProperty(0x2bfc41eeu, "1");
        cls->JetFuelRecharge = 0.1f;
        cls->Finish();
        NetSetLocalSlot(0, 3);
        EntityDesc bot;
        EntityDesc player;
        player.characterIndex = 3;
        std::unique_ptr<EntitySoldier> mirrors[2] = {
            std::unique_ptr<EntitySoldier>(static_cast<EntitySoldier*>(cls->CreateObject(bot))),
            std::unique_ptr<EntitySoldier>(static_cast<EntitySoldier*>(cls->CreateObject(player)))};
        BitStream s;
        s.BeginWrite();
        for (size_t i = 0; i < size; ++i) s.WriteBits(data[i], 8);
        s.EndWrite();
        s.BeginRead();
        ResetNetPrecision();
        for (auto& m : mirrors) {
            if (m == nullptr) continue;
            m->ReadNetUpdate(s, nullptr);
            Check(m.get());
        }
        SetNetPrecision(kNetPrecisionExact);
        if (mirrors[1] != nullptr) {
            mirrors[1]->ReadNetTransform(s);
            Check(mirrors[1].get());
        }
        ResetNetPrecision();
        s.FreePackets();
        NetSetLocalSlot(0, 0);
    }
    return 0;
}
