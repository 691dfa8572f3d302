// The flag's replication layouts (FlagItem.h). Creation record: the name
// hashes of its lying and carried models (0 for none), the two instance
// switches and its region. Each update: matrix, at rest, the velocity while
// moving, the timer while one runs, the carrier and the away flag. A client
// shows the carried model (or hides a flag without one) and turns the light
// off while the flag is carried, and the lying model and light otherwise;
// a named flag logs the switch ("replica: flag1 carried, model NAME").
#include "Source/posts/FlagItem.h"

#include <cfloat>

#include "Source/net/BitStream.h"
#include "Source/net/ItemNetFieldsLocal.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityLight.h"
#include "Source/world/RedRegion.h"
#include "base/Log.h"
#include "base/StringPool.h"

namespace {
uint32_t NameOf(const GameModel* m) { return m != nullptr ? m->name : 0u; }

// 0 gives none; a hash this machine does not know keeps `current`.
GameModel* ModelOf(uint32_t hash, GameModel* current) {
    if (hash == 0) return nullptr;
    GameModel* found = FindGameModel(hash);
    return found != nullptr ? found : current;
}

void LogShownModel(const FlagItem& flag, bool carried, const GameModel* shown) {
    const char* name = NetObjectName(&flag);
    if (name == nullptr) return;
    const char* model = shown != nullptr ? FindPooledName(shown->name) : "none";
    SK_LOG(LOG_INFORM, "replica: %s %s, model %s", name, carried ? "carried" : "down", model != nullptr ? model : "?");
}
}  // namespace

void FlagItem::WriteNetCreate(BitStream& stream) {
    stream.WriteBits(NameOf(homeModel_), 32);
    stream.WriteBits(NameOf(carriedModel_), 32);
    stream.WriteBool(ownTeamMayTake_ != 0);
    stream.WriteBool(botsMayCarry_ != 0);
    stream.WriteBits(regionName_, 32);
}

void FlagItem::ReadNetCreate(BitStream& stream) {
    homeModel_ = ModelOf(stream.ReadBits(32), homeModel_);
    carriedModel_ = ModelOf(stream.ReadBits(32), carriedModel_);
    ownTeamMayTake_ = stream.ReadBool() ? 1 : 0;
    botsMayCarry_ = stream.ReadBool() ? 1 : 0;
    regionName_ = stream.ReadBits(32);
    region_ = regionName_ != 0 ? FindRegionById(regionName_) : nullptr;
}

void FlagItem::WriteNetUpdate(BitStream& stream, NetObjState*) {
    WriteNetMatrix(stream, GetMatrix());
    stream.WriteBool(atRest_ != 0);
    if (atRest_ == 0) WriteItemVelocity(stream, velocity_);
    const bool timer = lifetime_ < FLT_MAX;
    stream.WriteBool(timer);
    if (timer) WriteItemTimer(stream, lifetime_, itemClass_);
    WriteCharacterRef(stream, owner_);
    stream.WriteBool(away_ != 0);
}

void FlagItem::ReadNetUpdate(BitStream& stream, NetObjState*) {
    Matrix4 m;
    if (ReadItemMatrix(stream, &m)) ApplyItemMatrix(*this, m, false);
    atRest_ = stream.ReadBool() ? 1 : 0;
    if (atRest_ != 0) {
        velocity_ = Vector3(0.0f, 0.0f, 0.0f);
        DetachFromItemList();
    } else {
        velocity_ = ReadItemVelocity(stream);
    }
    if (stream.ReadBool()) {
        lifetime_ = ReadItemTimer(stream, itemClass_, false);
    } else if (lifetime_ < FLT_MAX) {
        Drop();
        lifetime_ = FLT_MAX;   // as the host's: no timer
    }
    Character* carrier = ReadCharacterRef(stream);
    if (carrier != owner_) {
        ClearCarrierLink();
        owner_ = carrier;
        if (carrier != nullptr) {
            carrier->SetCarriedFlag(this);
            if (carriedModel_ != nullptr) SetGeometry(carriedModel_);
            else RemoveFromScene();
            if (IsRegistered()) Unregister();
            if (light_ != nullptr) light_->TurnOff();
            LogShownModel(*this, true, carriedModel_);
        } else {
            if (!IsRegistered()) RegisterAsItem();
            if (carriedModel_ != nullptr) SetGeometry(homeModel_);
            else AddToScene();
            if (light_ != nullptr) light_->TurnOn();
            LogShownModel(*this, false, carriedModel_ != nullptr ? homeModel_ : GetGeometry());
        }
    }
    away_ = stream.ReadBool() ? 1 : 0;
}
