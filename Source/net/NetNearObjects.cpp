/*
 * Prints a one-shot list of the objects around what local player 0's view follows. A request only
 * raises a flag; the next NetDumpNearObjects lowers it, gathers candidates from the collision
 * system, measures each against the followed object's axes, then sorts and prints them. Each line
 * goes to the console, the log and a kept string that can be read back. Several requests before
 * one dump yield a single listing.
 */
#include "Source/net/NetNearObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/Console.h"
#include "base/Log.h"

namespace {

constexpr int kCapacity = 256;
constexpr float kRadius = 100.0f;
constexpr float kDegrees = 57.295776f;
constexpr float kFrontCone = 30.0f;

bool s_requested = false;
std::string s_last;

struct Listed {
    GameObject* object;
    float distance;
    float frontDist;
    float frontAngle;
};

// The console and the kept text need the trailing newline; the log gets a copy without it.
void Print(const char* line) {
    ConsolePrint(line);
    s_last += line;
    std::string shown(line);
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    SK_LOG(LOG_INFORM, "net.nearobjects: %s", shown.c_str());
}

// -1 covers both an object that cannot be controlled and one that nobody controls.
int ControllingCharacter(const GameObject* object) {
    const Controllable* c = object->GetControllable();
    const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    return character != nullptr ? character->GetIndex() : -1;
}

}  // namespace

void NetRequestNearObjects() { s_requested = true; }
bool IsNearObjectsListingRequested() { return s_requested; }
const char* GetLastNearObjectsListing() { return s_last.c_str(); }

// The near-objects debug display is on in the mode the command line gave.
bool NetNearObjectsDebug() { return GetNetNearObjectsMode() != 0; }

void NetDumpNearObjects() {
    if (!s_requested) return;
    s_requested = false;
    s_last.clear();
    // With no view, target or followed entity the listing is taken around the world origin, with
    // +z as the front.
    Matrix4 centre = Matrix4::Identity();
    const PlayerView* view = GetPlayerView(0);
    Trackable* target = view != nullptr ? view->GetTarget() : nullptr;
    if (const GameObject* followed = target != nullptr ? target->GetEntity() : nullptr) centre = followed->GetMatrix();
    const Vector3 at = centre.Row(3);
    const Vector3 right = centre.Row(0);
    const Vector3 front = centre.Row(2);

    GameObject* found[kCapacity];
    const int n = CollisionGatherInRadius(at, found, kRadius, kCapacity, nullptr, 0);
    Listed listed[kCapacity];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // An object the gather returned twice is listed once; skipping also keeps count at or
        // below n, so listed cannot overflow.
        if (found[i] == nullptr || std::find_if(listed, listed + count, [&](const Listed& l) {
                                       return l.object == found[i];
                                   }) != listed + count)
            continue;
        const Vector3 offset = found[i]->GetPosition() - at;
        const float side = Dot(offset, right);
        const float ahead = Dot(offset, front);
        // The angle is signed and measured from the front axis: side 10 and ahead 10 give 45
        // degrees, side -10 gives -45, straight behind gives 180.
        listed[count++] = {found[i], std::sqrt(Dot(offset, offset)), ahead, std::atan2(side, ahead) * kDegrees};
    }
    std::sort(listed, listed + count, [](const Listed& a, const Listed& b) { return a.distance > b.distance; });
    char line[512];
    for (int i = 0; i < count; ++i) {
        const Listed& l = listed[i];
        // Counts the objects in the 60 degree wide front cone that are no farther ahead than this
        // one, itself included when it is in the cone. With cone objects at 5, 12 and 20 ahead,
        // the one at 12 shows 2.
        int frontCount = 0;
        for (int k = 0; k < count; ++k)
            if (std::fabs(listed[k].frontAngle) <= kFrontCone && listed[k].frontDist >= 0.0f &&
                listed[k].frontDist <= l.frontDist)
                ++frontCount;
        const Vector3& p = l.object->GetPosition();
        std::snprintf(line, sizeof line,
                      "%d: handleId(%d) type(%s) playerId(%d) pos(%.2f,%.2f,%.2f) frontCount(%d) frontAngle(%.2f) "
                      "frontDist(%.2f)\n",
                      i, l.object->GetHandleId(), l.object->GetTypeName(), ControllingCharacter(l.object), p.x, p.y,
                      p.z, frontCount, l.frontAngle, l.frontDist);
        Print(line);
    }
    std::snprintf(line, sizeof line, "center(%.2f,%.2f,%.2f)\n", at.x, at.y, at.z);
    Print(line);
    std::snprintf(line, sizeof line, "front(%.2f,%.2f,%.2f)\n", front.x, front.y, front.z);
    Print(line);
}
