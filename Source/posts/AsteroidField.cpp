/*
 * Scatters objects of one entity class at random, either inside a region or round a path. Both
 * spawners refuse a client or an unknown name before they touch the random generator, then loop,
 * working out a position and passing it to MakeOne, which draws the direction and creates the
 * object. The region spawner picks its formula by shape; the path spawner first builds curves and
 * a table of cumulative lengths. All draws come from the shared AI generator, so changing their
 * number or order changes what its later users get.
 */
#include "Source/posts/AsteroidField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/world/RedPath.h"
#include "Source/world/RedRegion.h"
#include "base/CubicCurve.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr int kArcSteps = 10;
// Paths longer than this many nodes are cut (the reader's own limit).
constexpr uint32_t kMaxPathNodes = RedPath::kMaxNodes;

Vector3 Transformed(const Matrix4& m, const Vector3& p) {
    return m.Row(0) * p.x + m.Row(1) * p.y + m.Row(2) * p.z + m.Row(3);
}

Vector3 UpHint(const Vector3& d) { return std::fabs(d.y) < 0.99f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f); }

// The flight direction (one draw per axis, not normalised), the frame at `position` and the object.
void MakeOne(EntityClass* cls, RandomGenerator& random, const Vector3& position, const float minimum[3],
             const float maximum[3]) {
    Vector3 d;
    // Linear between the two corners: with -1 and 1, a draw of 0.25 gives -0.5.
    d.x = minimum[0] + (maximum[0] - minimum[0]) * random.NextFloat();
    d.y = minimum[1] + (maximum[1] - minimum[1]) * random.NextFloat();
    d.z = minimum[2] + (maximum[2] - minimum[2]) * random.NextFloat();
    // Tested after the three draws, so a rejected position uses up as many random numbers as an
    // accepted one.
    if (!IsFinite(position) || !IsFinite(d)) return;
    EntityDesc desc;
    MakeFrameFromForward(&desc.placement, d, UpHint(d), position);
    desc.objectId = 0;
    desc.constructValue = 0.001f;
    if (Entity* made = cls->CreateObject(desc)) made->Initialize();
}

// A unit vector of the two components, (1, 0) when both are 0.
void Across(float a, float b, float* outA, float* outB) {
    const float length = std::sqrt(a * a + b * b);
    *outA = length > 0.0f ? a / length : 1.0f;
    *outB = length > 0.0f ? b / length : 0.0f;
}

}  // namespace

void SpawnAsteroidsInRegion(EntityClass* cls, uint32_t regionName, int32_t count, const float numbers[6]) {
    if (cls == nullptr || count <= 0 || IsMultiplayerClient()) return;
    const RedRegion* region = FindRegionById(regionName);
    if (region == nullptr) return;
    RandomGenerator& random = GetAIRandomGenerator();
    const Vector3 size = region->GetSize();
    const Matrix4& m = region->GetMatrix();
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 u = random.NextSignedVector();
        Vector3 at;
        switch (region->GetShape()) {
            case REGION_SHAPE_SPHERE: {
                const float r = random.NextFloat();
                const float length = std::sqrt(Dot(u, u));
                // The distance is r times the radius, so a draw of 0.5 lands halfway out; a zero
                // vector has no direction and gives the centre.
                at = region->GetCentre() + (length > 0.0f ? u / length : Vector3(0.0f, 0.0f, 0.0f)) * (r * region->GetRadius());
                break;
            }
            case REGION_SHAPE_BOX:
            case REGION_SHAPE_AXIS_BOX: at = Transformed(m, Vector3(size.x * u.x, size.y * u.y, size.z * u.z)); break;
            case REGION_SHAPE_CYLINDER:
            case REGION_SHAPE_CYLINDER_X:
            case REGION_SHAPE_CYLINDER_Y:
            case REGION_SHAPE_CYLINDER_Z: {
                const float r = random.NextFloat();
                float ex = 0.0f, ez = 0.0f;
                Across(u.x, u.z, &ex, &ez);
                // The round section lies in local x and z with size.x as its radius. With size.x
                // 10, r 0.5 and a direction of (0.6, 0.8), local x and z are 3 and 4.
                at = Transformed(m, Vector3(ex * r * size.x, size.y * u.y, ez * r * size.x));
                break;
            }
            default: return;   // a plane or no shape: no point to place one at
        }
        MakeOne(cls, random, at, numbers, numbers + 3);
    }
}

void SpawnAsteroidsAlongPath(EntityClass* cls, float radius, uint32_t pathName, const float numbers[7]) {
    if (cls == nullptr || IsMultiplayerClient() || !std::isfinite(radius)) return;
    const float wanted = numbers[0];
    // Written as a negated test so that NaN is refused too.
    if (!(wanted >= 1.0f)) return;
    // Capped before the cast, since converting a float outside the int32_t range is undefined;
    // 12.9 becomes 12.
    const int32_t count = wanted >= 1.0e6f ? 1000000 : static_cast<int32_t>(wanted);
    const RedPath* path = FindPath(pathName);
    if (path == nullptr) return;
    const uint32_t n = std::min(path->GetNodeCount(), kMaxPathNodes);
    // Also protects the unsigned n - 1 below, which would wrap round for an empty path.
    if (n < 2) return;
    // One curve per pair of nodes, the nodes' z axes as tangents.
    std::vector<CubicCurve> curves(n - 1);
    for (uint32_t i = 1; i < n; ++i) {
        Quaternion q0 = path->GetNodeRotation(i - 1), q1 = path->GetNodeRotation(i);
        // The matrix conversion expects unit quaternions; other lengths would distort the rows
        // used as tangents.
        D3DXQuaternionNormalize(&q0, &q0);
        D3DXQuaternionNormalize(&q1, &q1);
        Matrix4 r0, r1;
        D3DXMatrixRotationQuaternion(&r0, &q0);
        D3DXMatrixRotationQuaternion(&r1, &q1);
        // Node i ends curve i - 1 and starts curve i with the same position and tangent, so
        // neighbouring curves join without a kink.
        curves[i - 1].Set(path->GetNodePosition(i - 1), path->GetNodePosition(i), r0.Row(2), r1.Row(2), 1.0f);
    }
    // The arc table: cumulative straight lengths of ten steps per curve.
    struct Arc {
        float length;
        uint32_t segment;
    };
    std::vector<Arc> arcs;
    // One entry per step plus the leading zero: 3 nodes make 2 curves and 21 entries.
    arcs.reserve((n - 1) * kArcSteps + 1);
    arcs.push_back({0.0f, 0});
    float total = 0.0f;
    for (uint32_t s = 0; s + 1 < n; ++s)
        for (int k = 0; k < kArcSteps; ++k) {
            const Vector3 a = curves[s].Position(static_cast<float>(k) / kArcSteps);
            const Vector3 b = curves[s].Position(static_cast<float>(k + 1) / kArcSteps);
            const Vector3 step = b - a;
            const float length = std::sqrt(Dot(step, step));
            // A step that is not finite adds nothing, which keeps total finite and the lengths in
            // ascending order, as the binary search needs.
            if (std::isfinite(length)) total += length;
            arcs.push_back({total, s});
        }
    RandomGenerator& random = GetAIRandomGenerator();
    for (int32_t i = 0; i < count; ++i) {
        const float s = random.NextFloat() * total;
        // The last entry j with length(j) <= s (below the end).
        size_t j = static_cast<size_t>(
            std::upper_bound(arcs.begin(), arcs.end(), s, [](float v, const Arc& a) { return v < a.length; }) -
            arcs.begin());
        // Limits j so that entry j + 1 exists: with 21 entries, a search that runs off the end
        // gives 21, and j becomes 19.
        j = j == 0 ? 0 : std::min(j - 1, arcs.size() - 2);
        const float span = arcs[j + 1].length - arcs[j].length;
        const float t = span > 0.0f ? std::clamp((s - arcs[j].length) / span, 0.0f, 1.0f) : 0.0f;
        const CubicCurve& curve = curves[arcs[j].segment];
        const Vector3 p = curve.Position(t), d = curve.Velocity(t);
        Matrix4 frame;
        MakeFrameFromForward(&frame, d, UpHint(d), p);
        const Vector3 u = random.NextSignedVector();
        const float rho = random.NextFloat() * radius;
        float ox = 0.0f, oy = 0.0f;
        Across(u.x, u.y, &ox, &oy);
        // (ox, oy) is a unit vector, so the offset is rho long and lies in the plane of the
        // frame's first two axes.
        const Vector3 at = p + frame.Row(0) * (ox * rho) + frame.Row(1) * (oy * rho);
        MakeOne(cls, random, at, numbers + 1, numbers + 4);
    }
}
