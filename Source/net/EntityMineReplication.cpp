// The mine's replication layout (EntityMine.h): matrix, velocity, timer, at
// rest, triggered, owner, then whether it is stuck and, when its carrier is a
// game object, the carrier, the part, the offset and the rotation in the
// carrier's frame. A client takes its stuck record once (and logs its
// carrier: "replica: a mine stuck to NAME"); later stick data is dropped, and every host update lets a mine its own step marked as gone off
// run again.
#include "Source/posts/EntityMine.h"

#include <cmath>

#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/net/BitStream.h"
#include "Source/net/ItemNetFieldsLocal.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {
constexpr int kPartBits = 4;
uint32_t s_unstuck = 0;

GameObject* CarrierOf(const StickInfo& s) {
    return s.hit != nullptr && s.hasObject ? s.hit->AsGameObject() : nullptr;
}
}  // namespace

uint32_t EntityMine::GetUnstuckReadCount() { return s_unstuck; }

void EntityMine::WriteNetUpdate(BitStream& stream, NetObjState*) {
    WriteNetMatrix(stream, GetMatrix());
    WriteItemVelocity(stream, velocity_);
    WriteItemTimer(stream, lifetime_, itemClass_);
    stream.WriteBool(atRest_ != 0);
    stream.WriteBool(triggered_ != 0);
    WriteCharacterRef(stream, owner_);
    stream.WriteBool(stickInfo_ != nullptr);
    if (stickInfo_ == nullptr) return;
    GameObject* carrier = stickInfo_->object.Get() != nullptr ? CarrierOf(*stickInfo_) : nullptr;
    stream.WriteBool(carrier != nullptr);
    if (carrier == nullptr) return;
    WriteNetObjectRef(stream, carrier);
    stream.WriteBits(static_cast<uint32_t>(stickInfo_->part) & 15u, kPartBits);
    WriteNetPosition(stream, stickInfo_->localPosition);
    WriteNetQuaternion(stream, stickInfo_->localOrientation);
}

void EntityMine::ReadNetUpdate(BitStream& stream, NetObjState*) {
    Matrix4 m;
    if (ReadItemMatrix(stream, &m)) {
        ApplyItemMatrix(*this, m, true);
        previousPosition_ = m.Row(3);
    }
    velocity_ = ReadItemVelocity(stream);
    lifetime_ = ReadItemTimer(stream, itemClass_, true);
    atRest_ = stream.ReadBool() ? 1 : 0;
    triggered_ = stream.ReadBool() ? 1 : 0;
    owner_ = ReadCharacterRef(stream);
    if (stream.ReadBool() && stream.ReadBool()) {
        GameObject* carrier = ReadNetObjectRef(stream);
        const auto part = static_cast<int32_t>(stream.ReadBits(kPartBits));
        Vector3 offset(0.0f, 0.0f, 0.0f);
        ReadNetPosition(stream, &offset);
        Quaternion rotation(0.0f, 0.0f, 0.0f, 1.0f);
        ReadNetQuaternion(stream, &rotation);
        if (stickInfo_ == nullptr) {
            MemoryPool* pool = OrdnanceSticky::GetStickPool();
            void* memory = carrier != nullptr && IsFinite(offset) && pool != nullptr && !pool->IsFull() ? pool->Allocate()
                                                                                                       : nullptr;
            if (memory == nullptr) {
                // No record (or nothing to stick to): the mine stays loose.
                ++s_unstuck;
                SK_LOG(LOG_VERBOSE, "mine replica: stuck state not applied (%s)",
                       carrier == nullptr ? "carrier unknown here" : "no StickInfo record");
            } else {
                stickInfo_ = new (memory) StickInfo();
                stickInfo_->object.Set(carrier);
                stickInfo_->hasObject = true;
                stickInfo_->hit = carrier->GetCollisionObject();
                const CollisionModel* model = stickInfo_->hit != nullptr ? stickInfo_->hit->GetModel() : nullptr;
                stickInfo_->part = model != nullptr && part < model->GetBodyCount() ? part : -1;
                stickInfo_->localPosition = offset;
                const bool finite = std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
                                    std::isfinite(rotation.w);
                stickInfo_->localOrientation = finite ? rotation : Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
                stickInfo_->worldFrame = GetMatrix();
                const char* name = NetObjectName(carrier);
                SK_LOG(LOG_INFORM, "replica: a mine stuck to %s", name != nullptr ? name : carrier->GetTypeName());
            }
        }
    }
    exploded_ = 0;
}
