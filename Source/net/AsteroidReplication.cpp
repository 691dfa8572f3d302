// The asteroid's replication layouts (Asteroid.h).
#include "Source/posts/Asteroid.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/SeatReplication.h"
#include "Source/posts/AsteroidClass.h"
#include "base/VectorMath.h"

namespace {
// Velocity and spin travel with their magnitude as a raw float.
constexpr int kRawMagnitude = 32;
}  // namespace

// Only velocity and spin are written here, in the order ReadNetCreate takes them. Both sides pass
// the class limits, or 0 without a class, so writer and reader need the same class.
void Asteroid::WriteNetCreate(BitStream& stream) {
    WriteNetVector(stream, velocity_, class_ != nullptr ? class_->speedMax : 0.0f, kRawMagnitude);
    WriteNetVector(stream, angularVelocity_, class_ != nullptr ? class_->spinMax : 0.0f, kRawMagnitude);
}

void Asteroid::ReadNetCreate(BitStream& stream) {
    ReadNetVector(stream, &velocity_, class_ != nullptr ? class_->speedMax : 0.0f, kRawMagnitude);
    ReadNetVector(stream, &angularVelocity_, class_ != nullptr ? class_->spinMax : 0.0f, kRawMagnitude);
}

void Asteroid::WriteNetUpdate(BitStream& stream, NetObjState*) { WriteNetMatrix(stream, GetMatrix()); }

// An update carries the matrix alone, so velocity_ and angularVelocity_ are not refreshed from the
// stream after creation.
void Asteroid::ReadNetUpdate(BitStream& stream, NetObjState*) {
    Matrix4 m;
    ReadNetMatrix(stream, &m);
    ApplyReadMatrix(*this, m);
}
