// Random points of a region on the game's generator: inside the sphere, the
// box or the cylinder as ContainsPoint reads them.
#include "Source/world/RedRegion.h"

#include "base/RandomGenerator.h"

Vector3 RedRegion::RandomPoint() const {
    const Vector3 c = matrix_.Row(3);
    switch (shape_) {
    case REGION_SHAPE_SPHERE: {
        Vector3 v = g_GameRandom.NextSignedVector();
        while (v.x * v.x + v.y * v.y + v.z * v.z > 1.0f) v = g_GameRandom.NextSignedVector();
        return c + v * radius_;
    }
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_AXIS_BOX: {
        const Vector3 v = g_GameRandom.NextSignedVector();
        const Vector3 q(v.x * size_.x, v.y * size_.y, v.z * size_.z);
        if (shape_ == REGION_SHAPE_AXIS_BOX) return c + q;
        return c + Axis(0) * q.x + Axis(1) * q.y + Axis(2) * q.z;
    }
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        Vector3 v = g_GameRandom.NextSignedVector();
        while (v.x * v.x + v.z * v.z > 1.0f) v = g_GameRandom.NextSignedVector();
        // In the cylinder frame: the disc of radius size.x across, size.y along the axis.
        const Vector3 q(v.x * size_.x, v.y * size_.y, v.z * size_.x);
        switch (shape_) {
        case REGION_SHAPE_CYLINDER_X: return c + Vector3(q.y, q.z, q.x);
        case REGION_SHAPE_CYLINDER_Y: return c + q;
        case REGION_SHAPE_CYLINDER_Z: return c + Vector3(q.z, q.x, q.y);
        default: return c + Axis(0) * q.x + Axis(1) * q.y + Axis(2) * q.z;
        }
    }
    default: return Vector3(0.0f, 0.0f, 0.0f);
    }
}

Vector3 RedRegion::RandomOffset(const RedRegion* region) {
    return region != nullptr ? region->RandomPoint() - region->GetCentre() : Vector3(0.0f, 0.0f, 0.0f);
}
