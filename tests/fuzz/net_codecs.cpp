// Fuzz target: the field codecs' readers over random streams. The first half
// of the input becomes a chain of received packets; each byte of the second
// half picks a reader (and the precision level) and every float it gives must
// be finite. A path follower's replicated state and the door-lock event are
// among the readers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Source/net/BitStream.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// Aborts on NaN or either infinity, so the fuzzer reports the input as a crash.
void Check(float v) {
    if (!std::isfinite(v)) std::abort();
}
void Check(const Vector3& v) {
    Check(v.x);
    Check(v.y);
    Check(v.z);
}

// A follower of its own, read from the stream.
class FuzzFollower final : public EntityPathFollower {
public:
    // Bases are constructed before members, so the pointer handed up refers to a cls_ whose
    // constructor has not run yet.
    FuzzFollower() : EntityPathFollower(&cls_) {}
    const EntityPathFollowerClass* GetFollowerClass() const override { return &cls_; }
    Matrix4 GetWorldMatrix() const override { return Matrix4::Identity(); }
    void SetWorldMatrix(const Matrix4&) override {}
    SteeringContext GetSteeringContext() const override { return SteeringContext(); }

private:
    EntityPathFollowerClass cls_;
};

// Adapts a BitStream to the bit interface that the follower's state reader takes. It holds only a
// reference, so the stream must outlive it, and its calls move that stream's own position.
class StreamBits final : public WeaponNetBits {
public:
    explicit StreamBits(BitStream& s) : s_(s) {}
    void WriteBits(uint32_t value, int count) override { s_.WriteBits(value, count); }
    uint32_t ReadBits(int count) override { return s_.ReadBits(count); }

private:
    BitStream& s_;
};

// The follower is static, so its state carries over between calls and between inputs; a read
// starts from whatever the previous one left. The last argument of ReadNetState varies from 1.0 to
// 4.0 with op.
void ReadFollower(BitStream& s, uint8_t op) {
    static FuzzFollower follower;
    StreamBits bits(s);
    follower.ReadNetState(bits, 0.0f, 1.0f + op % 4);
    Check(follower.GetCurveParameter());
    Check(follower.GetSpeedFactor());
    for (int i = 0; i < 4; ++i)
        if (follower.HasControlPoint(i)) Check(follower.GetControlPoint(i));
    if (follower.GetPath() != nullptr) std::abort();   // the fuzzer's level has no entity paths
}

// A door-lock event read and applied: the fuzzer's level has no doors, so every
// object id it names is unknown and changes nothing.
void ReadDoorEvent(BitStream& s) {
    NetEvent e;
    if (!ReadNetEventPayload(s, kNetEventDoorState, &e)) std::abort();
    // The payload reader got the kind as an argument, but ApplyNetEvent receives just the event,
    // so the kind has to be stored in it first.
    e.kind = kNetEventDoorState;
    ApplyNetEvent(e);
}

}  // namespace

// Global state is reset first, then the packet chain is built, then one reader runs per byte of
// the second half. The readers share one stream, so each starts at the bit where the last one
// stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, while the fuzzer calls this function many times;
    // the character records are therefore created and taken a single time.
    static bool once = [] {
        CreateCharacters(40);
        for (int i = 0; i < 40; ++i) Character::TakeFreeRecord();
        return true;
    }();
    (void)once;
    NetResetTransport(false);
    // Operations 0 and 1 change the precision, which outlives the call. Resetting it here makes an
    // input start from the same level whatever ran before.
    ResetNetPrecision();
    const size_t half = size / 2;
    BitStream s;
    size_t at = 0;
    while (at < half) {
        NetPacket* p = AllocNetPacket(false);
        if (p == nullptr) break;
        size_t n = half - at;
        const size_t room = static_cast<size_t>(p->Capacity() - NetPacket::kReceivedGameOffset);
        if (n > room) n = room;
        p->PlaceReceived(data + at, static_cast<int>(n), NetPacket::kReceivedGameOffset);
        s.PushBack(p);
        at += n;
    }
    // Static because the bar is created from its address: the limits must exist for as long as a
    // bar uses them.
    static EnergyBarLimits limits = [] {
        EnergyBarLimits l;
        l.Set(100.0f, 20.0f);
        l.ExtendMinimum(5.0f);
        return l;
    }();
    EnergyBar* bar = EnergyBar::Create(&limits);
    s.BeginRead();
    for (size_t i = half; i < size; ++i) {
        const uint8_t op = data[i];
        Vector3 v;
        float a = 0.0f, b = 0.0f;
        // Remainders 0 to 20 have their own case, so the default handles just 21. For example, op
        // 38 gives 16 and reads the energy bar.
        switch (op % 22) {
        case 0: ReadNetPrecision(s); break;
        // The quotient picks a level from 0 to 3: op 45 has remainder 1 and selects level 2.
        case 1: SetNetPrecision(op / 20 % 4); break;
        case 2: Check(ReadFraction8(s)); Check(ReadFraction11(s)); break;
        case 3: Check(ReadUnitFloat13(s)); Check(ReadUnitFloat11(s)); break;
        case 4: Check(ReadUnitFloat7(s)); Check(ReadUnitFloat4(s)); break;
        case 5: Check(ReadNetAngle(s)); break;
        case 6: Check(ReadWorldCoordinate(s)); Check(ReadHeightCoordinate(s)); break;
        case 7: ReadDirection(s, &v); Check(v); break;
        case 8: ReadFlatDirection(s, &a, &b); Check(a); Check(b); break;
        case 9: ReadNetPosition(s, &v); Check(v); break;
        case 10: {
            Quaternion q;
            ReadNetQuaternion(s, &q);
            Check(q.x); Check(q.w);
            break;
        }
        case 11: {
            Matrix4 m;
            ReadNetMatrix(s, &m);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) Check(m.m[r][c]);
            break;
        }
        // Mixes an explicit count with the special value -1: op 12 passes 17.0 and -1, op 34
        // passes 39.0 and 1.
        case 12: ReadNetVector(s, &v, 5.0f + op, op % 3 == 0 ? -1 : op % 33); Check(v); break;
        case 13: ReadCharacterRef(s); break;
        case 14: ReadTeamRef(s); break;
        case 15: {
            char text[32];
            // The size passed runs from 1 to 32, so it never exceeds the buffer: op 37 passes 6.
            ReadNetString(s, text, 1 + op % 32);
            break;
        }
        case 16: if (bar != nullptr) { ReadEnergyBar(s, *bar); Check(bar->GetValue()); } break;
        case 17: {
            // Copies op into all four bytes, so the reader gets a word that already has bits set:
            // op 17 gives 0x11111111.
            uint32_t w = op * 0x01010101u;
            ReadButtonWord(&w, s);
            break;
        }
        case 18: ReadOptionalWeaponState(s, nullptr); break;
        case 19: ReadFollower(s, op); break;
        case 20: ReadDoorEvent(s); break;
        default: s.ReadBits(op % 33); break;
        }
    }
    if (bar != nullptr) bar->Release();
    s.FreePackets();
    ResetNetPrecision();
    return 0;
}
