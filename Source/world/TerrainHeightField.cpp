/*
 * Stores the level's ground as height bytes scaled per block and answers height, normal, light,
 * cut and ray queries on it. One shared instance holds the state: Setup fills it, Unload empties
 * it, and the free functions give fixed answers while it is absent. Height and normal queries find
 * a cell and fractions with Locate, then read triangle corners through GridHeight. Ray casts
 * sample those heights, skip stretches above the per-block maxima, and ask the cut test whether a
 * hit falls in a hole. The maxima and the last cut answer are cached, so changes to heights or
 * cuts must reset them.
 */
#include "Source/world/TerrainHeightField.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Source/collision/CollisionManager.h"
#include "Source/collision/TreeGrid.h"
#include "Source/world/TerrainCut.h"
#include "Source/world/TerrainPresence.h"

namespace {

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Exact for powers of two, which is all Setup passes: 16 gives 4. Other values round up, so 17
// gives 5.
int Log2(int v) {
    int n = 0;
    while ((1 << n) < v) ++n;
    return n;
}

// Callers clamp before casting to int, so a far-off coordinate never reaches the cast out of
// range.
float Clamp(float v, float hi) {
    if (!(v > 0.0f)) return 0.0f;   // NaN too
    return v < hi ? v : hi;
}

// These bound the ray walk whatever the caller passes: splitting stops at depth 40, bisection
// after 64 passes.
constexpr int kMaxRaySplitDepth = 40;
constexpr int kMaxBisectPasses = 64;
constexpr float kMinRayStep = 0.01f;
constexpr float kMinPrecision = 1.0e-4f;

}  // namespace

// No real query is expected at FLT_MAX, so the first cut test misses the cache.
TerrainHeightField::TerrainHeightField() : cutCachePoint(FLT_MAX, FLT_MAX, FLT_MAX) {}

TerrainHeightField& TerrainHeightField::Get() {
    static TerrainHeightField terrain;
    return terrain;
}

bool TerrainHeightField::Setup(float cellSize, float heightScale, float minHeight, float maxHeight, int gridSize,
                               int patchEdge, int blockEdge, int textureCount, int decalCount, const char** problem) {
    const char* why = nullptr;
    // A block edge of at least 2 is needed because FindCut splits blocks into quarters with a
    // shift of logB_ - 1. The last check scales the largest sample span, (255 << 8) + 32768 =
    // 98048, so heights stay finite for shifts up to kMaxBlockShift.
    if (!IsPowerOfTwo(gridSize) || !IsPowerOfTwo(blockEdge) || blockEdge < 2 || blockEdge > gridSize)
        why = "grid size and block edge must be powers of two with 2 <= block edge <= grid size";
    else if (!IsPowerOfTwo(patchEdge) || patchEdge > gridSize)
        why = "patch edge must be a power of two no larger than the grid size";
    else if (!(cellSize > 0.0f) || !std::isfinite(cellSize))
        why = "cell size must be above 0";
    else if (!std::isfinite(1.0f / cellSize) || !std::isfinite(static_cast<float>(gridSize) * cellSize))
        why = "cell size must have a finite inverse and a finite grid extent";
    else if (!std::isfinite(heightScale) || !std::isfinite(minHeight) || !std::isfinite(maxHeight) ||
             !std::isfinite(heightScale * static_cast<float>(kMaxSampleSpan)))
        why = "scales must be finite";
    // Rejected before Unload, so bad values leave the current terrain in place; a failed
    // allocation below does not.
    if (why != nullptr) {
        if (problem != nullptr) *problem = why;
        return false;
    }
    Unload();
    const int f = gridSize / blockEdge;
    const size_t points = static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize);
    blocks_ = new (std::nothrow) Block[static_cast<size_t>(f) * f];
    heights_ = new (std::nothrow) uint8_t[points];
    if (blocks_ == nullptr || heights_ == nullptr) {
        Unload();
        if (problem != nullptr) *problem = "no memory for the height tables";
        return false;
    }
    std::memset(heights_, 0, points);
    cell_ = cellSize;
    inverseCell_ = 1.0f / cellSize;
    heightScale_ = heightScale;
    minHeight_ = minHeight;
    maxHeight_ = maxHeight;
    n_ = gridSize;
    p_ = patchEdge;
    b_ = blockEdge;
    f_ = f;
    logB_ = Log2(blockEdge);
    t_ = textureCount < 0 ? 0 : (textureCount > kMaxTextures ? kMaxTextures : textureCount);
    d_ = decalCount < 0 ? 0 : decalCount;
    // With 256 points and a cell of 2 the offsets are 256 and 254, so grid point (0, 0) lies at x
    // = -256, z = -254.
    xOffset_ = static_cast<float>(gridSize) * cellSize * 0.5f;
    zOffset_ = xOffset_ - cellSize;
    memory_ = static_cast<uint32_t>(points + sizeof(Block) * static_cast<size_t>(f) * f);
    highestValid_ = false;
    present_ = true;
    return true;
}

void TerrainHeightField::Unload() {
    present_ = false;
    delete[] blocks_;
    delete[] heights_;
    delete[] light_;
    delete[] foliage_;
    delete[] blockHighest_;
    blockHighest_ = nullptr;
    highestValid_ = false;
    blocks_ = nullptr;
    heights_ = nullptr;
    light_ = nullptr;
    foliage_ = nullptr;
    foliageSize_ = 0;
    // The list owns the cuts, and next must be read before the delete. Each destructor also takes
    // its cut out of the collision grid if it is still in one.
    while (firstCut_ != nullptr) {
        TerrainCut* next = firstCut_->next;
        delete firstCut_;
        firstCut_ = next;
    }
    lastCut_ = nullptr;
    cutCount_ = 0;
    cutsInGrid_ = false;
    memory_ = 0;
    n_ = p_ = b_ = f_ = t_ = d_ = 0;
    for (int i = 0; i < kMaxTextures; ++i) {
        textureScale[i] = 0.0f;
        textureAxis[i] = 0;
        textureName[i] = detailName[i] = 0;
    }
    detailTexture = 0;
    // Without this, a query at the same point in the next level would get the old level's answer.
    cutCachePoint = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    cutCacheAnswer = false;
}

// The first call creates the map, after which HasLightMap is true and the light queries read zeros
// until it is filled, instead of answering 1.
uint8_t* TerrainHeightField::LightMap() {
    if (!present_) return nullptr;
    if (light_ == nullptr) {
        const size_t points = static_cast<size_t>(n_) * n_;
        light_ = new (std::nothrow) uint8_t[points];
        if (light_ == nullptr) return nullptr;
        std::memset(light_, 0, points);
        memory_ += static_cast<uint32_t>(points);
    }
    return light_;
}

uint8_t* TerrainHeightField::ResetFoliage(uint32_t bytes) {
    delete[] foliage_;
    // The old size leaves the total first, so repeated calls do not add up. A size of 0 just frees
    // the map.
    memory_ -= foliageSize_;
    foliageSize_ = 0;
    foliage_ = bytes != 0 ? new (std::nothrow) uint8_t[bytes] : nullptr;
    if (foliage_ != nullptr) {
        std::memset(foliage_, 0, bytes);
        foliageSize_ = bytes;
        memory_ += bytes;
    }
    return foliage_;
}

// Takes ownership and appends. The cut's next must be null, because walks of the list end only
// there.
void TerrainHeightField::AddCut(TerrainCut* cut) {
    if (cut == nullptr) return;
    if (lastCut_ != nullptr)
        lastCut_->next = cut;
    else
        firstCut_ = cut;
    lastCut_ = cut;
    ++cutCount_;
    memory_ += static_cast<uint32_t>(sizeof(TerrainCut) + cut->GetPlaneCount() * 4 * sizeof(float));
    // A cached "not in a cut" may no longer hold once a cut is added.
    cutCachePoint = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
}

// Scans every block once and keeps both the overall maximum and one per block, until
// MarkHeightsChanged or Unload drops them. If the per-block table cannot be had, the overall value
// is still right and HighestUnder falls back to it.
float TerrainHeightField::GetHighestSample() const {
    if (highestValid_) return highest_;
    delete[] blockHighest_;
    blockHighest_ = new (std::nothrow) float[static_cast<size_t>(f_) * f_];
    float best = -FLT_MAX;
    const int area = b_ * b_;
    for (int k = 0; k < f_ * f_; ++k) {
        const uint8_t* bytes = heights_ + static_cast<size_t>(k) * area;
        int lo = 255, hi = 0;
        for (int i = 0; i < area; ++i) {
            lo = bytes[i] < lo ? bytes[i] : lo;
            hi = bytes[i] > hi ? bytes[i] : hi;
        }
        float top = -FLT_MAX;
        // Height is linear in the byte, so the top is at one end of the range, and a negative
        // scale puts it at the low end: with scale -0.5, shift 0 and base 0, bytes 10 to 20 give
        // -5 and -10.
        for (int v : {lo, hi}) {
            const float h = static_cast<float>((v << blocks_[k].shift) + blocks_[k].base) * heightScale_;
            top = h > top ? h : top;
        }
        if (blockHighest_ != nullptr) blockHighest_[k] = top;
        best = top > best ? top : best;
    }
    highest_ = best;
    highestValid_ = true;
    return best;
}

// Gives an upper bound for the ground under the box, which RayStep relies on to skip pieces. It
// expects x0 <= x1 and z0 <= z1.
float TerrainHeightField::HighestUnder(float x0, float z0, float x1, float z1) const {
    const float all = GetHighestSample();
    if (blockHighest_ == nullptr) return all;
    // A block's heights reach one cell into the next block through the triangles.
    const float limit = static_cast<float>(n_ - 1);
    const float span = inverseCell_;
    // With a block edge of 16, a box ending at grid column 15.5 is widened to 16.5 and so takes in
    // block 1, whose first column shapes the triangles there.
    const int i0 = static_cast<int>(Clamp((x0 + xOffset_) * span - 1.0f, limit)) >> logB_;
    const int i1 = static_cast<int>(Clamp((x1 + xOffset_) * span + 1.0f, limit)) >> logB_;
    const int j0 = static_cast<int>(Clamp((z0 + zOffset_) * span - 1.0f, limit)) >> logB_;
    const int j1 = static_cast<int>(Clamp((z1 + zOffset_) * span + 1.0f, limit)) >> logB_;
    // Past 16 blocks the overall maximum stands in. It is never below the true one, so the bound
    // still holds and the scan stays short.
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > 16) return all;
    float top = -FLT_MAX;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) top = blockHighest_[j * f_ + i] > top ? blockHighest_[j * f_ + i] : top;
    return top;
}

void TerrainHeightField::Locate(float x, float z, int& c, int& r, float& fx, float& fz) const {
    // Points outside take the edge sample. In the last column fx is 0, so the c + 1 neighbour,
    // which GridHeight wraps round to column 0, gets no weight in the height.
    const float limit = static_cast<float>(n_ - 1) * cell_;
    const float gx = Clamp(x + xOffset_, limit) * inverseCell_;
    const float gz = Clamp(z + zOffset_, limit) * inverseCell_;
    c = static_cast<int>(gx);
    r = static_cast<int>(gz);
    if (c > n_ - 1) c = n_ - 1;
    if (r > n_ - 1) r = n_ - 1;
    fx = gx - static_cast<float>(c);
    fz = gz - static_cast<float>(r);
}

bool IsTerrainPresent() { return TerrainHeightField::Get().IsPresent(); }

float GetTerrainHeightRaw(float x, float z) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent()) return TerrainHeightField::kNoTerrainHeight;
    int c, r;
    float fx, fz;
    t.Locate(x, z, c, r, fx, fz);
    // The cell diagonal alternates by row: odd rows split from (c + 1, r) to (c, r + 1), even rows
    // from (c, r) to (c + 1, r + 1). GetTerrainNormal must choose the triangle by the same tests,
    // or normals would not match the surface.
    if (r & 1) {
        if (fx < 1.0f - fz) {
            const float h = t.GridHeight(c, r);
            return h + fx * (t.GridHeight(c + 1, r) - h) + fz * (t.GridHeight(c, r + 1) - h);
        }
        const float h = t.GridHeight(c + 1, r + 1);
        return h + (1.0f - fx) * (t.GridHeight(c, r + 1) - h) + (1.0f - fz) * (t.GridHeight(c + 1, r) - h);
    }
    // Starts at the right-angle corner and adds the slope along each edge. With fx = 0.25 and fz =
    // 0.75 the weights are 0.5 for (c, r + 1) and 0.25 for each of the other two corners.
    if (fz > fx) {
        const float h = t.GridHeight(c, r + 1);
        return h + fx * (t.GridHeight(c + 1, r + 1) - h) + (1.0f - fz) * (t.GridHeight(c, r) - h);
    }
    const float h = t.GridHeight(c + 1, r);
    return h + fz * (t.GridHeight(c + 1, r + 1) - h) + (1.0f - fx) * (t.GridHeight(c, r) - h);
}

float GetTerrainHeight(float x, float z) {
    const float h = GetTerrainHeightRaw(x, z);
    if (!TerrainHeightField::Get().IsPresent()) return h;
    // Cuts are solid volumes, so the test needs the point on the surface, not just x and z.
    return IsInTerrainCut(Vector3(x, h, z)) ? TerrainHeightField::kCutHeight : h;
}

Vector3* GetTerrainNormal(Vector3* out, float x, float z) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent()) {
        *out = Vector3(0.0f, 1.0f, 0.0f);
        return out;
    }
    int c, r;
    float fx, fz;
    t.Locate(x, z, c, r, fx, fz);
    float dx, dz;   // height change across one cell along x and z
    if (r & 1) {
        if (fx < 1.0f - fz) {
            dx = t.GridHeight(c + 1, r) - t.GridHeight(c, r);
            dz = t.GridHeight(c, r + 1) - t.GridHeight(c, r);
        } else {
            dx = t.GridHeight(c + 1, r + 1) - t.GridHeight(c, r + 1);
            dz = t.GridHeight(c + 1, r + 1) - t.GridHeight(c + 1, r);
        }
    } else if (fz > fx) {
        dx = t.GridHeight(c + 1, r + 1) - t.GridHeight(c, r + 1);
        dz = t.GridHeight(c, r + 1) - t.GridHeight(c, r);
    } else {
        dx = t.GridHeight(c + 1, r) - t.GridHeight(c, r);
        dz = t.GridHeight(c + 1, r + 1) - t.GridHeight(c + 1, r);
    }
    const float cell = t.GetCellSize();
    // Cross product of the edges (0, dz, cell) and (cell, dx, 0). Its y is cell * cell, above 0,
    // so the normal faces up.
    const Vector3 n(-dx * cell, cell * cell, -dz * cell);
    D3DXVec3Normalize(out, &n);
    return out;
}

float GetTerrainLightSample(float x, float z) {
    TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent() || !t.HasLightMap()) return 1.0f;
    const float limit = static_cast<float>(t.GetGridSize() - 1);
    const float inv = 1.0f / t.GetCellSize();
    // Adding 0.5 before the cast picks the nearest point: 3.6 becomes 4.1 and then 4.
    int i = static_cast<int>(Clamp((x + t.GetOffsetX()) * inv + 0.5f, limit));
    int j = static_cast<int>(Clamp((z + t.GetOffsetZ()) * inv + 0.5f, limit));
    // The light map is one plain table with x as the major index, unlike the heights, which are
    // stored block by block with z major.
    return static_cast<float>(t.LightMap()[i * t.GetGridSize() + j]) * 0.003921569f;
}

float GetTerrainLight(float x, float z) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent() || !t.HasLightMap()) return 1.0f;
    const float cell = t.GetCellSize();
    const float half = cell * 0.5f;
    // The half cell taken off and the 0.5 added cancel out, so gx is the grid column at or before
    // x. At column position 3.25, gx is 3 and u is 0.25.
    const float gx = std::trunc((x - half + t.GetOffsetX()) / cell + 0.5f);
    const float gz = std::trunc((z - half + t.GetOffsetZ()) / cell + 0.5f);
    const float u = (x - (gx * cell - t.GetOffsetX())) / cell;
    const float v = (z - (gz * cell - t.GetOffsetZ())) / cell;
    // Half a cell to either side rounds to the two neighbouring columns: position 3.25 samples
    // columns 3 and 4, which get weights 0.75 and 0.25.
    const float lmm = GetTerrainLightSample(x - half, z - half);
    const float lmp = GetTerrainLightSample(x - half, z + half);
    const float lpm = GetTerrainLightSample(x + half, z - half);
    const float lpp = GetTerrainLightSample(x + half, z + half);
    const float a = lmm + v * (lmp - lmm);
    const float b = lpm + v * (lpp - lpm);
    return a + u * (b - a);
}

namespace {

struct CutQuery : TreeGridContext {
    Vector3 point;
    bool inside = false;
};

// The cast relies on the query's class mask letting through only TerrainCut entries. Only the
// planes are tested here; the sphere is left to the grid query.
bool CutQueryVisit(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* q = static_cast<CutQuery*>(context);
    if (static_cast<TerrainCut*>(entry)->PlanesHold(q->point)) {
        q->inside = true;
        return false;
    }
    return true;
}

// Goes from cheap to costly: grid range, the block's quarter bits, then the cuts themselves. Off
// the grid there is no cut, although height queries clamp to the edge.
bool FindCut(TerrainHeightField& t, const Vector3& p) {
    const float inv = 1.0f / t.GetCellSize();
    const float gx = (p.x + t.GetOffsetX()) * inv;
    const float gz = (p.z + t.GetOffsetZ()) * inv;
    const float size = static_cast<float>(t.GetGridSize());
    if (!(gx >= 0.0f && gx < size && gz >= 0.0f && gz < size)) return false;   // off the grid, NaN too
    const int i = static_cast<int>(gx);
    const int j = static_cast<int>(gz);
    const int half = t.GetLogBlockEdge() - 1;
    // With a block edge of 16, half is 3: cell i = 28, j = 12 gives 1 for both axes, so bit 3 and
    // mask 8. A cut whose quarter bit is not set is never found.
    const int bit = ((j >> half) & 1) * 2 + ((i >> half) & 1);
    if (((t.BlockAt(i, j).cutQuarters & 0xF) & (1 << bit)) == 0) return false;
    if (t.CutsInTreeGrid()) {
        if (CollisionManager* m = GetCollisionManager(); m != nullptr && m->GetGrid() != nullptr) {
            CutQuery q;
            q.classMask = TerrainCut::kClassMask;
            q.point = p;
            m->GetGrid()->QuerySphere(p, 0.01f, &CutQueryVisit, &q);
            return q.inside;
        }
    }
    // The list holds the cuts even when they are also in the tree grid, so it serves when no
    // collision grid is available.
    for (const TerrainCut* c = t.FirstCut(); c != nullptr; c = c->next)
        if (c->Contains(p)) return true;
    return false;
}

}  // namespace

bool IsInTerrainCut(const Vector3& p) {
    TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent() || t.GetCutCount() == 0) return false;
    // The match is exact, so this only helps repeated queries at the same point.
    if (p == t.cutCachePoint) return t.cutCacheAnswer;
    const bool answer = FindCut(t, p);
    t.cutCachePoint = p;
    t.cutCacheAnswer = answer;
    return answer;
}

namespace {

// The above flag carries over from one piece of the ray to the next: a hit needs a step from above
// the ground to below it.
struct RayWalk {
    float precision;
    float maxStepSq;
    bool above;
};

// Expects a above the ground and b below it. The crossing lies between sum and sum + 2g, and m is
// at sum + g. For a crossing at 0.7, the middle 0.5 is above, so sum becomes 0.5; then 0.75 is
// below, leaving 0.5 to 0.75.
float Bisect(Vector3 a, Vector3 b, float e) {
    float g = 0.5f;
    float sum = 0.0f;
    for (int pass = 0; pass < kMaxBisectPasses; ++pass) {
        const Vector3 ab = b - a;
        if (!(D3DXVec3Length(&ab) > e)) break;
        const Vector3 m = (a + b) * 0.5f;
        const float d = GetTerrainHeightRaw(m.x, m.z) - m.y;
        if (std::fabs(d) <= e) break;
        if (d < -e) {
            a = m;
            sum += g;
        } else {
            b = m;
        }
        g *= 0.5f;
    }
    return sum + g;
}

// Returns the hit as a fraction of a to b, or 1 for none. Pieces must be walked in ray order, as
// the above flag depends on the piece before.
float RayStep(RayWalk& w, const Vector3& a, const Vector3& b, int depth) {
    // A piece wholly above the blocks under it has every step above the ground.
    const float lowY = a.y < b.y ? a.y : b.y;
    if (lowY > TerrainHeightField::Get().HighestUnder(a.x < b.x ? a.x : b.x, a.z < b.z ? a.z : b.z,
                                                      a.x < b.x ? b.x : a.x, a.z < b.z ? b.z : a.z)) {
        w.above = true;
        return 1.0f;
    }
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    // Only horizontal length counts, since the ground varies with x and z alone.
    if (dx * dx + dz * dz > w.maxStepSq && depth < kMaxRaySplitDepth) {
        const Vector3 m = (a + b) * 0.5f;
        const float t1 = RayStep(w, a, m, depth + 1);
        if (t1 < 1.0f) return t1 * 0.5f;
        // Maps the second half back onto the whole piece: a hit at 0.4 of it is 0.7 overall, and a
        // miss stays 1.
        return 0.5f + RayStep(w, m, b, depth + 1) * 0.5f;
    }
    // Only the end of the piece is sampled, so the step length decides how narrow a ridge can be
    // passed over.
    if (GetTerrainHeightRaw(b.x, b.z) <= b.y) {
        w.above = true;
        return 1.0f;
    }
    if (w.above) {
        const float t = Bisect(a, b, w.precision);
        if (!IsInTerrainCut(a + (b - a) * t)) return t;
    }
    // The ray is now under the ground, having started there or entered through a cut, and can hit
    // again only after coming back above it.
    w.above = false;
    return 1.0f;
}

}  // namespace

float TerrainRayCast(const Vector3& from, const Vector3& to, float precision, float maxStep) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent()) return 1.0f;
    const Vector3 d = to - from;
    // A near-vertical ray stays over one spot, so the hit is solved directly. From y = 10 to 0
    // over ground at 4, t is (4 - 10) / (0 - 10) = 0.6. Rays going up or starting below the ground
    // hit nothing.
    if (std::fabs(d.x) < 0.001f && std::fabs(d.z) < 0.001f) {
        if (!(to.y < from.y)) return 1.0f;
        const float h = GetTerrainHeightRaw(from.x, from.z);
        if (from.y < h) return 1.0f;
        const float t = (h - from.y) / (to.y - from.y);
        if (!(t <= 1.0f)) return 1.0f;
        if (IsInTerrainCut(Vector3(from.x, h, from.z))) return 1.0f;
        return t;
    }
    // Wholly above the highest sample: nothing to meet.
    if (from.y > t.GetHighestSample() && to.y > t.GetHighestSample()) return 1.0f;
    RayWalk w;
    w.precision = precision > kMinPrecision ? precision : kMinPrecision;   // NaN too
    const float step = maxStep > kMinRayStep ? maxStep : kMinRayStep;
    w.maxStepSq = step * step;
    // A start exactly on the ground counts as above, so a ray leaving downwards from the surface
    // can still hit.
    w.above = !(GetTerrainHeightRaw(from.x, from.z) > from.y);
    return RayStep(w, from, to, 0);
}

void ForEachTerrainCut(void (*callback)(TerrainCut* cut, void* context), void* context) {
    TerrainHeightField& t = TerrainHeightField::Get();
    if (callback == nullptr || !t.CutsInTreeGrid()) return;
    // The next pointer is read after the callback returns, so the callback must not delete the
    // cut.
    for (TerrainCut* c = t.FirstCut(); c != nullptr; c = c->next) callback(c, context);
}

void UnloadTerrainData() { TerrainHeightField::Get().Unload(); }
