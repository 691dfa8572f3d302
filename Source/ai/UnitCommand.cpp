/*
 * Fills unit commands and reads them back. Each Init function first resets the whole command to
 * its defaults and then sets the words its kind uses, so nothing of an earlier command survives.
 * Objects are kept as handle references, and the variants that take a handle id store null when
 * the object no longer carries it. GetHolderPost and ReadOrder resolve the references again at the
 * time of use.
 */
#include "Source/ai/UnitCommand.h"

#include <cmath>

#include "Source/ai/UnitOrder.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"

namespace {

// The object while its handle id is `handleId`, else null.
GameObject* Current(GameObject* o, int32_t handleId) {
    // The id is read through the pointer, so a non-null pointer must still lead to readable object
    // memory.
    return o != nullptr && static_cast<const KtlHandled*>(o)->GetHandleId() == handleId ? o : nullptr;
}

}  // namespace

int32_t WaitMilliseconds(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    int32_t value = 1;
    // The range is tested before the cast, because converting an out-of-range double to int32_t is
    // undefined. 4.0 s gives 4000 and then 4001 through bit 0; 0.0005 s gives 1.
    if (ms >= 2147483647.0) value = 0x7FFFFFFF;   // +inf too
    else if (ms >= 1.0) value = static_cast<int32_t>(ms);   // NaN and below 1 stay 1
    return value | 1;
}

void UnitCommand::Init(UnitCommand& c, int32_t kind, const Vector3& position, GameObject* targetA,
                       GameObject* targetB) {
    // The reset comes before the position is read, so the position must not refer into this same
    // command.
    c = UnitCommand{};
    c.kind = kind;
    c.targetA.Set(targetA);
    c.targetB.Set(targetB);
    c.position = position;
}

void UnitCommand::InitTimedWait(UnitCommand& c, float seconds) {
    c = UnitCommand{};
    c.kind = kTimedWait;
    c.parameter = WaitMilliseconds(seconds);
}

void UnitCommand::InitConquest(UnitCommand& c, CommandPost* post) {
    c = UnitCommand{};
    c.kind = kConquest;
    if (post != nullptr) {
        // Slot and host are stored together so that GetHolderPost can tell whether the slot still
        // holds the same post.
        c.holder.postSlot = post->GetSlot();
        c.holder.host.Set(post->GetHost());
    }
}

void UnitCommand::InitFromOrder(UnitCommand& c, int32_t kind, UnitOrder& order) {
    c = UnitCommand{};
    c.kind = kind;
    c.parameter = order.targetKind;
    c.position = order.position;
    c.character = order.character;
    c.targetA.Set(order.object.Get());   // a stale object reads (and is cleared) as null
}

void UnitCommand::InitCombatTarget(UnitCommand& c, int32_t mode, GameObject* target, int32_t handleId) {
    c = UnitCommand{};
    c.kind = kCombat;
    c.parameter = mode;
    c.targetA.Set(Current(target, handleId));
}

void UnitCommand::InitCombatAt(UnitCommand& c, int32_t mode, const Vector3& position, int32_t flag) {
    c = UnitCommand{};
    c.kind = kCombat;
    c.parameter = mode;
    c.position = position;
    c.flag = flag;
}

void UnitCommand::InitCombatAttack(UnitCommand& c) {
    c = UnitCommand{};
    c.kind = kCombat;
    c.parameter = 1;
}

void UnitCommand::InitBoard(UnitCommand& c, int32_t chatterTag, GameObject* vehicle, int32_t handleId) {
    c = UnitCommand{};
    c.kind = kBoard;
    c.targetA.Set(Current(vehicle, handleId));
    c.parameter = chatterTag;
}

void UnitCommand::InitLeaveVehicle(UnitCommand& c) {
    c = UnitCommand{};
    c.kind = kLeaveVehicle;
}

void UnitCommand::InitRandom(UnitCommand& c) {
    c = UnitCommand{};
    c.kind = kRandom;
}

void UnitCommand::InitCompanion(UnitCommand& c, GameObject* object, int32_t handleId, GameObject* second,
                                int32_t secondHandleId) {
    c = UnitCommand{};
    c.kind = kCompanion;
    c.targetA.Set(Current(object, handleId));
    c.targetB.Set(Current(second, secondHandleId));
}

void UnitCommand::InitFlagOffence(UnitCommand& c, GameObject* flagObject, const Vector3& position) {
    c = UnitCommand{};
    c.kind = kFlagOffence;
    c.targetC.Set(flagObject);
    c.position = position;
    // With 4 here GetOrderPosition returns the stored position instead of zero.
    c.parameter = 4;
}

void UnitCommand::InitFollow(UnitCommand& c, int32_t flag, GameObject* leader, int32_t leaderHandleId,
                             GameObject* second, int32_t secondHandleId) {
    c = UnitCommand{};
    c.kind = kFollow;
    c.targetA.Set(Current(leader, leaderHandleId));
    c.targetB.Set(Current(second, secondHandleId));
    // Just the low byte survives: 0x101 is stored as 1, 0x100 as 0.
    c.parameter = flag & 0xFF;
}

Vector3 UnitCommand::GetOrderPosition() const {
    return parameter == 1 || parameter == 4 ? position : Vector3(0.0f, 0.0f, 0.0f);
}

CommandPost* UnitCommand::GetHolderPost() {
    GameObject* host = holder.host.Get();
    CommandPost* post = host != nullptr ? CommandPost::Get(holder.postSlot) : nullptr;
    // The slot may meanwhile hold a post with another host, so the hosts must match. Clearing the
    // holder makes later calls return null without a slot lookup.
    if (post == nullptr || post->GetHost() != host) {
        holder = Holder{};
        return nullptr;
    }
    return post;
}

void UnitCommand::ReadOrder(UnitOrder& order) {
    // Mirrors InitFromOrder, but the command's kind is not carried over.
    order = UnitOrder{};
    order.targetKind = parameter;
    order.position = position;
    order.character = character;
    order.object.Set(targetA.Get());
}
