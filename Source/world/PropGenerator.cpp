/*
 * Hands a fixed set of clusters to the ground cells along the edges of the cameras' views.
 * BuildCells turns the foliage map into a grid, places the static collision and makes the
 * clusters. RunPass then stores the cameras, sorts the clusters so that the most dispensable come
 * first, and marches outwards giving them to unowned cells. Everything shares the one State, in
 * which a cell's owner byte and the owning cluster's own cell number must agree. Clusters are also
 * filed by position, which lets FindPropAtPoint look at a few lists instead of every cluster.
 */
#include "Source/world/PropGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraServices.h"
#include "Source/world/PropCluster.h"
#include "Source/world/PropCollisionObject.h"
#include "Source/world/PropGeneratorThread.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/PropSettings.h"
#include "Source/world/TerrainHeightField.h"
#include "base/MemHeap.h"

namespace {

// The squared distance reported when no view counts, equal to about 3162 units.
constexpr float kFar = 1.0e7f;
constexpr float kLargest = 3.4028235e38f;

// The fixed random table: the first values as they stand, the rest from a fixed linear congruence; it never
// changes between runs.
constexpr std::array<float, 256> MakeRandomTable() {
    std::array<float, 256> t{};
    const float head[] = {0.288184f, 0.826782f, 0.788031f, 0.086964f, 0.348232f, 0.374394f};
    uint32_t s = 0x2A6D365Bu;
    for (int i = 0; i < 256; ++i) {
        // Steps for the first six entries too, so entry 6 comes from the seventh state. The
        // unsigned product wraps at 32 bits by design of the congruence.
        s = s * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so the quotient is at least 0 and
        // stays below 1.
        t[i] = i < 6 ? head[i] : static_cast<float>(s >> 8) / 16777216.0f;
    }
    return t;
}
constexpr std::array<float, 256> kRandomTable = MakeRandomTable();

struct State {
    bool enabled = false;
    float foliageCell = 16.0f;
    float inverseFoliageCell = 1.0f / 16.0f;
    int foliageSize = 512;
    float clusterCell = 0.0f;
    float inverseClusterCell = 0.0f;
    int grid = 0;
    // The owner byte is 0 for a free cell, the cluster's id for a taken one, and kNeverOwned where
    // no layer has a bit.
    std::vector<uint8_t> cells;   // two bytes a cell: layer bits, owner
    std::vector<PropCluster*> clusters;
    // One position shared by every user of the table, so whoever needs a repeatable draw must call
    // SeedRandom first.
    uint32_t randomIndex = 0;
    // The camera matrices of the latest pass; distances to views are measured from these, not from
    // the live cameras.
    Matrix4 stored[PropGenerator::kMaxViews];
    int viewCount = 1;
    bool flush = false;
    std::vector<float> scratch;
    // Owned here: ReleaseBuild deletes them.
    std::vector<PropCollisionObject*> collision;
    // FindPropAtPoint's look-up: each cluster in the scene filed by the cluster cell under its centre (held to the
    // grid's edge), in lists through the slots (a cluster's id less one). Empty when the clusters cannot be filed.
    std::vector<int16_t> fileHead;   // per filing cell: the first slot filed there, -1 none
    int fileSpan = 1;                 // cluster cells a filing cell spans each way: a reach at least
    int fileSide = 0;                 // filing cells a side
    std::array<PropCluster*, PropGenerator::kMaxClusters> slotCluster{};
    std::array<int16_t, PropGenerator::kMaxClusters> slotNext{};
    std::array<Vector3, PropGenerator::kMaxClusters> slotCentre{};   // the centre it was filed by
    std::array<int32_t, PropGenerator::kMaxClusters> slotCell = [] {
        std::array<int32_t, PropGenerator::kMaxClusters> cells{};
        cells.fill(-1);
        return cells;
    }();
};
State s;

// A prop nearer than this to a cluster's centre can be found in it.
constexpr float kPropReach = 30.0f;

// One edge line of a view's frustum on the ground.
struct FrontierLine {
    Vector3 origin, direction, across;
    float widening = 0.0f, offset = 0.0f, lengthD = 0.0f, lengthC = 0.0f, next = 0.0f;
};

float GroundLength(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// The filing column (or row) of a world coordinate: its cluster column held to the grid, over the cluster
// columns a filing cell spans. Monotonic, so a range of coordinates covers the columns between its ends.
int FilingColumn(float v) {
    // Column of x -40 with 32 unit cells in a grid of 256: -1.25 + 128 = 126.75, so cluster column
    // 126.
    float f = v * s.inverseClusterCell + static_cast<float>(s.grid >> 1);
    const float last = static_cast<float>(s.grid - 1);
    // Written so that a NaN fails the comparison and becomes 0; the cast below then gets a number
    // inside the grid.
    f = f > 0.0f ? f : 0.0f;
    f = f < last ? f : last;
    return static_cast<int>(f) / s.fileSpan;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An empty fileHead is the sign, read by FileCluster and FindPropAtPoint, that there is no filing.
void ClearFiling() {
    s.fileHead.clear();
    s.fileHead.shrink_to_fit();
    s.slotCluster.fill(nullptr);
    s.slotCell.fill(-1);
}

void Unfile(int slot) {
    const int cell = s.slotCell[slot];
    if (cell < 0) return;
    // link points at the index that names a slot, whether list head or slotNext entry, so taking
    // out the first one needs no separate case.
    for (int16_t* link = &s.fileHead[cell]; *link >= 0; link = &s.slotNext[*link])
        if (*link == slot) {
            *link = s.slotNext[slot];
            break;
        }
    s.slotCell[slot] = -1;
}

// Into the list of the cell under its centre while it is in the scene; a centre that is not finite is within
// reach of no point.
void File(int slot) {
    // Must come first: linking a slot in again while it heads the same list would make it its own
    // successor, and a walk of that list would not end.
    Unfile(slot);
    const PropCluster& cluster = *s.slotCluster[slot];
    const Vector3& c = cluster.GetCenter();
    if (!cluster.IsInScene() || !IsFinite(c)) return;
    // Rows grow with negated z, as they do in CellAt.
    const int cell = FilingColumn(-c.z) * s.fileSide + FilingColumn(c.x);
    s.slotNext[slot] = s.fileHead[cell];
    // A copy, so that the look-up can reject a cluster without touching the object.
    s.slotCentre[slot] = c;
    s.fileHead[cell] = static_cast<int16_t>(slot);
    s.slotCell[slot] = cell;
}

// Every cluster filed again; none when the grid has no finite scale or two clusters share an id (the plain walk
// then answers).
void RefileClusters() {
    ClearFiling();
    if (s.grid <= 0 || s.clusters.empty() || !(s.inverseClusterCell > 0.0f) || !std::isfinite(s.inverseClusterCell))
        return;
    for (PropCluster* c : s.clusters) {
        const int slot = c->GetId() - 1;
        if (slot < 0 || slot >= PropGenerator::kMaxClusters || s.slotCluster[slot] != nullptr) {
            // fileHead is still empty from ClearFiling, so leaving here keeps the plain walk in
            // charge.
            s.slotCluster.fill(nullptr);
            return;
        }
        s.slotCluster[slot] = c;
    }
    // At 8 units a cluster cell, 30 / 8 = 3.75 becomes a span of 4, or 32 units. A filing cell is
    // thus no narrower than the reach unless the whole grid is, and a look-up touches few of them.
    const float span = std::ceil(kPropReach * s.inverseClusterCell);
    s.fileSpan = span > 1.0f ? (span < static_cast<float>(s.grid) ? static_cast<int>(span) : s.grid) : 1;
    // Rounded up so that a last, partly filled filing cell exists: a grid of 257 with span 4 gives
    // 65 a side.
    s.fileSide = (s.grid + s.fileSpan - 1) / s.fileSpan;
    s.fileHead.assign(static_cast<size_t>(s.fileSide) * s.fileSide, -1);
    for (int slot = 0; slot < PropGenerator::kMaxClusters; ++slot)
        if (s.slotCluster[slot] != nullptr) File(slot);
}

// Whether cluster a comes before cluster b in the generator's order (the order the plain walk takes).
bool ComesFirst(const PropCluster* a, const PropCluster* b) {
    // The filed lists are not in the generator's order, so equal sums are settled here to give the
    // winner the plain walk would give.
    for (const PropCluster* c : s.clusters) {
        if (c == a) return true;
        if (c == b) return false;
    }
    return false;
}

bool WithinReach(const Vector3& centre, const Vector3& point) {
    const Vector3 d = centre - point;
    return Dot(d, d) < kPropReach * kPropReach;
}

// The candidate's prop when it beats the best so far: a smaller factor-pair sum, or the same sum in a cluster
// the walk meets first.
void Consider(PropCluster* c, const Vector3& point, PropObjectMesh** best, const PropCluster** bestCluster,
              float* key) {
    // The filed look-up has tested its copy of the centre already, but the plain walk brings
    // clusters here untested, in the scene or not.
    if (!c->IsInScene() || !WithinReach(c->GetCenter(), point)) return;
    PropObjectMesh* p = c->FindPropAt(point);
    if (p == nullptr) return;
    const float sum = p->GetDefinition()->GetFactor(0) + p->GetDefinition()->GetFactor(1);
    if (sum < *key || (sum == *key && *best != nullptr && ComesFirst(c, *bestCluster))) {
        *best = p;
        *bestCluster = c;
        *key = sum;
    }
}

void ReleaseBuild() {
    for (int i = static_cast<int>(s.clusters.size()) - 1; i >= 0; --i) {
        // Released before deletion, so that it leaves the scene and gives its props back. Owner
        // bytes need no care, as the whole cell table goes next.
        s.clusters[i]->Release();
        delete s.clusters[i];
    }
    s.clusters.clear();
    s.cells.clear();
    s.cells.shrink_to_fit();
    for (PropCollisionObject* o : s.collision) delete o;
    s.collision.clear();
    // Otherwise the slot table would go on pointing at the deleted clusters.
    ClearFiling();
}

// A vector whose storage lay in a discarded heap starts empty: the storage went with the heap.
template <class T>
void ForgetStorageIn(std::vector<T>& v, const void* begin, const void* end) {
    // A new vector is built over the old one without running its destructor, which would try to
    // free storage that went with the heap.
    if (v.capacity() != 0 && LiesInSpan(v.data(), begin, end)) new (&v) std::vector<T>();
}

// A level's heaps going: its clusters and collision objects are gone with them (never deleted again), and so
// is the storage the build grew while one of its heaps was current.
void OnLevelDiscard(const void* begin, const void* end) {
    const auto gone = [begin, end](const void* p) { return LiesInSpan(p, begin, end); };
    // Counted before the erase, to tell at the end whether any cluster went.
    const size_t clusters = s.clusters.size();
    s.clusters.erase(std::remove_if(s.clusters.begin(), s.clusters.end(), gone), s.clusters.end());
    s.collision.erase(std::remove_if(s.collision.begin(), s.collision.end(), gone), s.collision.end());
    // Must be read before the cell table is reset on the next line.
    const bool built = s.cells.capacity() != 0 && LiesInSpan(s.cells.data(), begin, end);
    ForgetStorageIn(s.cells, begin, end);
    ForgetStorageIn(s.clusters, begin, end);
    ForgetStorageIn(s.scratch, begin, end);
    ForgetStorageIn(s.collision, begin, end);
    const bool filed = !s.fileHead.empty();
    ForgetStorageIn(s.fileHead, begin, end);
    // With grid 0 CellAt answers -1 and RunPass returns at once, so nothing indexes the lost
    // table.
    if (built) {
        s.enabled = false;
        s.grid = 0;
    }
    // Clusters or the filing gone: the plain walk answers for what is left (nothing is allocated here).
    if (filed && (s.fileHead.empty() || s.clusters.size() != clusters)) ClearFiling();
}

void GiveUpCell(PropCluster& cluster) {
    // The byte is cleared before Release, which sets the cluster's cell to -1 and so loses the
    // index.
    if (cluster.GetCell() >= 0) s.cells[2 * cluster.GetCell() + 1] = 0;
    cluster.Release();
}

// Free clusters first (in their order), then the assigned ones farthest from their own views first.
void SortClusters() {
    std::vector<PropCluster*>& c = s.clusters;
    size_t free = 0;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i]->GetCell() < 0) {
            PropCluster* moved = c[i];
            // Shifts the assigned ones up by one rather than swapping, which keeps both groups in
            // order: assigned a, assigned b, free f becomes f, a, b.
            for (size_t k = i; k > free; --k) c[k] = c[k - 1];
            c[free++] = moved;
        }
    const size_t a = c.size() - free;
    if (a < 2) return;
    s.scratch.resize(a);
    for (size_t i = 0; i < a; ++i) {
        const PropCluster& cl = *c[free + i];
        // A cluster with no view bit gets the largest key and so is given away before those a view
        // has drawn.
        s.scratch[i] = cl.GetViewBits() != 0 ? PropGenerator::NearestViewDistanceSq(cl, cl.GetCenter(), false) : kLargest;
    }
    // A selection sort, largest key first. Keys and clusters are swapped together, or the keys
    // would no longer describe their clusters.
    for (size_t i = 0; i < a; ++i) {
        size_t best = i;
        for (size_t k = i + 1; k < a; ++k)
            if (s.scratch[best] < s.scratch[k]) best = k;
        if (best != i) {
            std::swap(s.scratch[i], s.scratch[best]);
            std::swap(c[free + i], c[free + best]);
        }
    }
    s.scratch.clear();
}

// Writes up to four lines a camera, so the array must hold four times count. A null camera or one
// without a positive near distance, width and height adds none. Returns the number written.
int BuildLines(RedCamera* const* cameras, int count, FrontierLine* lines) {
    const float c = s.clusterCell;
    int n = 0;
    for (int v = 0; v < count; ++v) {
        if (cameras[v] == nullptr) continue;
        const RedCamera& cam = *cameras[v];
        const Matrix4& m = cam.GetWorldMatrix();
        const Vector3 r = m.Row(0), u = m.Row(1), p = m.Row(3);
        const Vector3 l = m.Row(2) * -1.0f;
        float nearD = 0.0f, farD = 0.0f, w = 0.0f, h = 0.0f;
        cam.GetViewVolume(&nearD, &farD, &w, &h);
        float zoom = cam.GetZoom();
        if (!(zoom > 0.0f)) zoom = 1.0f;
        if (!(nearD > 0.0f) || !(w > 0.0f) || !(h > 0.0f)) continue;
        // How far the view widens to each side for one unit forward; zoom narrows it. Width 2 at
        // near distance 1 and zoom 1 gives tx 1.
        const float tx = w / (2.0f * nearD * zoom), ty = h / (2.0f * nearD * zoom);
        const float sx = std::sqrt(1.0f + 1.0f / (tx * tx)), sy = std::sqrt(1.0f + 1.0f / (ty * ty));
        // The lines start behind the eye, and their first bar lies a little along them. For tx 1
        // and a 32 unit cell, sx is 1.414, the start is 22.6 units back and ox is 6.6.
        const Vector3 p1 = p - l * (c * sx * 0.5f), p2 = p - l * (c * sy * 0.5f);
        const float ox = (sx - 1.0f) * c * 0.5f, oy = (sy - 1.0f) * c * 0.5f;
        const bool down = l.y < 0.0f;
        const struct {
            float test;
            Vector3 origin, direction, across;
            float widening, offset;
        } table[4] = {
            {u.y - l.y * ty, p1, l + u * ty, r, tx, ox},
            {-u.y - l.y * ty, p1, l - u * ty, r * -1.0f, tx, ox},
            {r.y - l.y * tx, p2, l + r * tx, u * -1.0f, ty, oy},
            {-r.y - l.y * tx, p2, l - r * tx, u, ty, oy},
        };
        for (const auto& t : table) {
            // Looking down keeps the edges whose test is positive, otherwise those whose test is
            // not. A level camera (l.y 0, u.y 1, r.y 0) drops the first row with test 1, and keeps
            // the second with -1 and both side rows with 0.
            if ((t.test > 0.0f) != down) continue;
            FrontierLine& line = lines[n++];
            line.origin = Flat(t.origin);
            line.direction = Flat(t.direction);
            line.across = Flat(t.across);
            line.widening = t.widening;
            line.offset = t.offset;
            line.lengthD = GroundLength(line.direction);
            line.lengthC = GroundLength(line.across);
            line.next = 0.0f;
        }
    }
    return n;
}

// The march outwards along the lines; false when every cluster was taken before its end.
bool March(FrontierLine* lines, int lineCount) {
    const float c = s.clusterCell;
    // Bars lie about half a cell diagonal apart. With 32 unit cells and one view, step is 22.6 and
    // range 164, so the bars run from 0 to 158.4, eight in number.
    const float step = 0.7071f * c;
    const float range = s.viewCount <= 1 ? 2.0f * c + 100.0f : c + 50.0f;
    const size_t k = s.clusters.size();
    // Moves forward only, so a cluster is offered at most once in a march.
    size_t cursor = 0;
    for (int i = 0;; ++i) {
        const float d = static_cast<float>(i) * step;
        if (!(d < range)) break;
        for (int li = 0; li < lineCount; ++li) {
            FrontierLine& line = lines[li];
            if (line.next > d) continue;
            const float a = line.offset + d;
            const Vector3 base = line.origin + line.direction * a;
            const float hw = line.widening * a;
            // Adding 0.999 before the cast rounds up, so that neighbouring samples are no more
            // than about a step apart: a bar 50 units wide with step 22.6 gives 3 intervals and 4
            // samples. The cap bounds the work, and a NaN ends as 1.
            const float want = line.lengthC * hw * 2.0f / step + 0.999f;
            const int n = want > 1.0f ? (want < 4096.0f ? static_cast<int>(want) : 4096) : 1;
            const float g = 2.0f * hw / static_cast<float>(n);
            for (int t = 0; t <= n; ++t) {
                const Vector3 at = base + line.across * (static_cast<float>(t) * g - hw);
                const int cell = PropGenerator::CellAt(at.x, -at.z);
                // Passes over points off the grid, cells without a layer bit, and cells already
                // owned or marked kNeverOwned.
                if (cell < 0 || s.cells[2 * cell] == 0 || s.cells[2 * cell + 1] != 0) continue;
                if (cursor >= k) return false;
                PropCluster& cluster = *s.clusters[cursor++];
                float cx = 0.0f, czNeg = 0.0f;
                PropGenerator::GetCellCentre(cell, &cx, &czNeg);
                if (cluster.GetCell() >= 0) {
                    const float wanted = PropGenerator::NearestViewDistanceSq(cluster, Vector3(cx, 10.0f, -czNeg), true);
                    const float held = PropGenerator::NearestViewDistanceSq(cluster, cluster.GetCenter(), false);
                    // The cluster is nearer to its own views than the wanted cell is to any view,
                    // so it stays put, and the cell is left for a later sample. Held 3600 against
                    // wanted 8100 stays; the reverse moves.
                    if (held < wanted) continue;
                    // Before Place, since Release would wipe out the new cell.
                    GiveUpCell(cluster);
                }
                cluster.Place(cell, cx, czNeg);
                s.cells[2 * cell + 1] = cluster.GetId();
                // Also false when the last cluster was just enough; RunPass then keeps the view
                // bits.
                if (cursor >= k) return false;
            }
            // A line that covers little ground per unit is sampled less often. With ground length
            // 0.3 and step 22.6 the next bar is due 37.7 further on, so one step is skipped. A
            // line hardly moving over the ground gets its first bar and no more.
            line.next = line.lengthD * range > step * 0.5f ? d + (step * 0.5f) / line.lengthD : range + 1.0f;
        }
    }
    return true;
}

}  // namespace

bool PropGenerator::IsEnabled() { return s.enabled; }
void PropGenerator::SetEnabled(bool on) { s.enabled = on; }

void PropGenerator::Init() {
    // A static local, so calling Init again does not add the hook twice.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
    ReleaseBuild();
    for (Matrix4& m : s.stored) m = Matrix4::Identity();
    s.foliageCell = 16.0f;
    s.inverseFoliageCell = 1.0f / 16.0f;
    s.foliageSize = 512;
    s.clusterCell = 0.0f;
    s.inverseClusterCell = 0.0f;
    s.grid = 0;
    s.randomIndex = 0;
    s.viewCount = 1;
    s.flush = false;
    s.enabled = false;
    PropGeneratorThread::Instance().Start(0, 0);
}

void PropGenerator::Shutdown() {
    s.scratch.clear();
    PropGeneratorThread::Instance().Stop();
    // The clusters give their props back before the layers are cleared and InitPool runs.
    ReleaseBuild();
    s.grid = 0;
    PropLayer::ClearAll();
    PropObjectMesh::InitPool();
    s.enabled = false;
    s.flush = false;
}

void PropGenerator::BuildCells() {
    ReleaseBuild();
    s.grid = 0;
    if (!(s.foliageCell > 0.0f) || !std::isfinite(s.foliageCell) || s.foliageSize <= 0) {
        // No cell size to divide by: nothing is generated.
        s.enabled = false;
        return;
    }
    s.inverseFoliageCell = 1.0f / s.foliageCell;
    s.clusterCell = 2.0f * s.foliageCell;
    s.inverseClusterCell = 1.0f / s.clusterCell;
    // Rounded up, so an odd foliage size keeps its last row: 513 gives 257. GetFoliageBits answers
    // 0 for the half that lies outside.
    const int n = (s.foliageSize + 1) / 2;
    s.grid = n;
    s.cells.assign(static_cast<size_t>(n) * n * 2, 0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // A cell has a layer if at least one of its four foliage cells does; the single
            // foliage cells are tested again when props are placed.
            const uint8_t bits = static_cast<uint8_t>(GetFoliageBits(2 * i, 2 * j) | GetFoliageBits(2 * i + 1, 2 * j) |
                                                      GetFoliageBits(2 * i, 2 * j + 1) |
                                                      GetFoliageBits(2 * i + 1, 2 * j + 1));
            const size_t e = 2 * (static_cast<size_t>(j) * n + i);
            s.cells[e] = bits;
            s.cells[e + 1] = bits == 0 ? kNeverOwned : 0;
            // The walk and seed of PropCluster::FillLayer, so the collision stands where the props will be drawn.
            for (int k = 0; k < PropLayer::kLayers; ++k) {
                if ((bits & (1u << k)) == 0) continue;
                // j * n + i is the cell number, so this equals FillLayer's seed, and a change to
                // one must be made to the other. Collision and props also match only while
                // PlaceCollisionAt and GenerateAt draw equally many random values.
                SeedRandom(static_cast<uint32_t>(j * n + i + 2 * j + k));
                PropLayer& layer = PropLayer::Get(k);
                for (int fz = 2 * j; fz <= 2 * j + 1; ++fz)
                    for (int fx = 2 * i; fx <= 2 * i + 1; ++fx) {
                        if ((GetFoliageBits(fx, fz) & (1u << k)) == 0) continue;
                        for (int a = 0; a < layer.GetPerCellCount(); ++a) layer.PlaceCollisionAt(fx, fz);
                    }
            }
        }
    // Smaller cells need more clusters: at 32 units q is 8.125 and its square about 66.02, so 66
    // clusters, or kMaxClusters if that is less.
    const float q = 100.0f / s.clusterCell + 5.0f;
    const float want = q * q;
    const int count = want < static_cast<float>(kMaxClusters) ? static_cast<int>(want) : kMaxClusters;
    s.clusters.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto* c = new PropCluster;
        // Ids start at 1 because 0 in the owner byte means a free cell. They fit the byte only
        // while kMaxClusters is at most 255. The radius is half the cell's diagonal.
        c->Init(static_cast<uint8_t>(i + 1), 0.707f * s.clusterCell);
        s.clusters.push_back(c);
    }
    // Needs the complete cluster list and the grid; from here on, entering the scene files a
    // cluster by itself.
    RefileClusters();
}

void PropGenerator::Run(float timeStep) {
    PropObjectMesh::SetFrameTimeStep(timeStep);
    RedCamera* cameras[kMaxViews] = {};
    int count = 0;
    count = GetCameraViewCount();
    if (count > kMaxViews) count = kMaxViews;
    for (int v = 0; v < count; ++v) cameras[v] = GetCameraRenderCamera(v);
    RunPass(cameras, count);
}

void PropGenerator::RunPass(RedCamera* const* cameras, int count) {
    if (!s.enabled || s.clusters.empty() || s.grid <= 0) return;
    if (count > kMaxViews) count = kMaxViews;
    if (count < 0) count = 0;
    // Set before anything else, because the distance function and March read it.
    s.viewCount = count;
    if (s.flush) FlushUnseenClusters();
    for (int v = 0; v < count; ++v) {
        if (cameras[v] == nullptr) continue;
        const Matrix4& m = cameras[v]->GetWorldMatrix();
        // Measured against the previous pass: more than 200 units moved, or a turn beyond about 45
        // degrees for unit axes.
        const Vector3 moved = m.Row(3) - s.stored[v].Row(3);
        // A cut or a teleport: this view's claims go at once.
        if (Dot(moved, moved) > 40000.0f || Dot(m.Row(2), s.stored[v].Row(2)) < 0.7f) {
            for (PropCluster* c : s.clusters) {
                // Drops this view's bit alone, so a cluster another view has drawn keeps its cell.
                c->SetViewBits(c->GetViewBits() & ~(1u << v));
                if (c->GetViewBits() == 0 && c->GetCell() >= 0) GiveUpCell(*c);
            }
        }
        // Must precede the sort and the march, which measure distances from the stored matrices.
        s.stored[v] = m;
    }
    SortClusters();
    FrontierLine lines[kMaxViews * 4];
    const int n = BuildLines(cameras, count, lines);
    // When the clusters ran out the bits stay and gather over passes, so the next sort still knows
    // which clusters were drawn.
    if (March(lines, n)) ClearViewBits();
}

void PropGenerator::RequestFlush() { s.flush = true; }
bool PropGenerator::IsFlushRequested() { return s.flush; }

// Frees the props but not the cells: a flushed cluster stays placed and fills again when next
// drawn.
void PropGenerator::FlushUnseenClusters() {
    s.flush = false;
    for (PropCluster* c : s.clusters)
        if (c->GetViewBits() == 0)
            for (int k = 0; k < PropLayer::kLayers; ++k) c->ReleaseLayer(k);
}

void PropGenerator::ClearViewBits() {
    for (PropCluster* c : s.clusters) c->SetViewBits(0);
}

void PropGenerator::SeedRandom(uint32_t seed) { s.randomIndex = seed; }
// Steps before reading, so seed 520 begins with entry 521 & 255 = 9. Seeds that differ by a
// multiple of 256 give the same sequence.
float PropGenerator::NextRandom() { return kRandomTable[++s.randomIndex & 255u]; }

int PropGenerator::CellAt(float x, float zNeg) {
    if (s.grid <= 0) return -1;
    const float half = static_cast<float>(s.grid >> 1);
    const float fi = x * s.inverseClusterCell + half, fj = zNeg * s.inverseClusterCell + half;
    // Tested as floats, before the cast, so that a NaN or a huge coordinate gives -1 instead of an
    // undefined conversion.
    if (!(fi > -1.0f && fi < static_cast<float>(s.grid)) || !(fj > -1.0f && fj < static_cast<float>(s.grid)))
        return -1;
    const int i = static_cast<int>(fi), j = static_cast<int>(fj);
    if (i < 0 || j < 0 || i >= s.grid || j >= s.grid) return -1;
    return j * s.grid + i;
}

int PropGenerator::GetGridSize() { return s.grid; }
float PropGenerator::GetClusterCellSize() { return s.clusterCell; }
float PropGenerator::GetFoliageCellSize() { return s.foliageCell; }
int PropGenerator::GetFoliageSize() { return s.foliageSize; }

uint8_t PropGenerator::GetCellBits(int cell) {
    return cell >= 0 && static_cast<size_t>(2 * cell + 1) < s.cells.size() ? s.cells[2 * cell] : 0;
}
uint8_t PropGenerator::GetCellOwner(int cell) {
    return cell >= 0 && static_cast<size_t>(2 * cell + 1) < s.cells.size() ? s.cells[2 * cell + 1] : 0;
}

void PropGenerator::GetCellCentre(int cell, float* x, float* zNeg) {
    // The fallback avoids a division by zero when there is no grid. In a grid of 256 with 32 unit
    // cells, column 129 has its centre at x (129 - 128 + 0.5) * 32 = 48.
    const int n = s.grid > 0 ? s.grid : 1;
    const float i = static_cast<float>(cell % n), j = static_cast<float>(cell / n);
    *x = (i - static_cast<float>(n) * 0.5f + 0.5f) * s.clusterCell;
    *zNeg = (j - static_cast<float>(n) * 0.5f + 0.5f) * s.clusterCell;
}

uint8_t PropGenerator::GetFoliageBits(int x, int z) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    const uint8_t* map = t.GetFoliage();
    const int f = s.foliageSize;
    if (map == nullptr || x < 0 || z < 0 || x >= f || z >= f) return 0;
    // Two cells share a byte, the even x in the high half. With size 512, x 5 and z 2 give (1024 +
    // 5) >> 1 = 514, low half.
    const size_t byte = (static_cast<size_t>(z) * f + x) >> 1;
    // The map may hold fewer bytes than the set size asks for; cells past its end count as empty.
    if (byte >= t.GetFoliageSize()) return 0;
    return (x & 1) == 0 ? static_cast<uint8_t>(map[byte] >> 4) : static_cast<uint8_t>(map[byte] & 0xF);
}

const LodInfo* PropGenerator::PickLayerLod(uint8_t bits) {
    const LodInfo* best = nullptr;
    for (int k = 0; k < PropLayer::kLayers; ++k) {
        const PropLayer& layer = PropLayer::Get(k);
        if ((bits & (1u << k)) == 0 || layer.GetCount() == 0) continue;
        // The greatest limit wins, so the cluster lasts as long as its farthest reaching layer.
        // The pointer leads into the layer itself, which must outlive its use.
        if (best == nullptr || layer.GetLodInfo().limit > best->limit) best = &layer.GetLodInfo();
    }
    return best;
}

int PropGenerator::GetClusterCount() { return static_cast<int>(s.clusters.size()); }
PropCluster* PropGenerator::GetCluster(int index) {
    return index >= 0 && index < GetClusterCount() ? s.clusters[index] : nullptr;
}

float PropGenerator::NearestViewDistanceSq(const PropCluster& cluster, const Vector3& point, bool allViews) {
    float best = kFar;
    bool any = false;
    for (int v = 0; v < s.viewCount && v < kMaxViews; ++v) {
        // With allViews false, only views that have drawn the cluster count.
        if (!allViews && (cluster.GetViewBits() & (1u << v)) == 0) continue;
        const Vector3 d = point - s.stored[v].Row(3);
        const float q = Dot(d, d);
        if (!any || q < best) best = q;
        any = true;
    }
    return any ? best : kFar;
}

const Matrix4& PropGenerator::GetStoredCamera(int view) { return s.stored[view >= 0 && view < kMaxViews ? view : 0]; }

// Takes ownership; the object must come from new.
void PropGenerator::KeepCollisionObject(PropCollisionObject* object) { s.collision.push_back(object); }
int PropGenerator::GetCollisionObjectCount() { return static_cast<int>(s.collision.size()); }

// Stores the values and nothing more; the grid follows them only when BuildCells runs.
void PropGenerator::SetFoliage(float cellSize, int size) {
    s.foliageCell = cellSize;
    s.inverseFoliageCell = cellSize != 0.0f ? 1.0f / cellSize : 0.0f;
    s.foliageSize = size;
}

void PropGenerator::FileCluster(const PropCluster& cluster) {
    const int slot = cluster.GetId() - 1;
    // Does nothing while there is no filing, or for a cluster that is not the one registered under
    // its id.
    if (s.fileHead.empty() || slot < 0 || slot >= kMaxClusters || s.slotCluster[slot] != &cluster) return;
    File(slot);
}

int PropGenerator::GetFiledClusterCount() {
    int n = 0;
    for (int cell : s.slotCell) n += cell >= 0 ? 1 : 0;
    return n;
}

PropObjectMesh* FindPropAtPoint(const Vector3& point) {
    PropObjectMesh* best = nullptr;
    const PropCluster* bestCluster = nullptr;
    float key = kLargest;
    if (s.fileHead.empty()) {
        for (PropCluster* c : s.clusters) Consider(c, point, &best, &bestCluster, &key);
        return best;
    }
    // A centre within reach lies between the point's coordinates less and plus the reach.
    if (!IsFinite(point)) return nullptr;
    // For x 100, 32 unit cells, a grid of 256 and span 1, the ends 70 and 130 fall in columns 130
    // and 132, so three columns are searched.
    const int x0 = FilingColumn(point.x - kPropReach), x1 = FilingColumn(point.x + kPropReach);
    const int z0 = FilingColumn(-point.z - kPropReach), z1 = FilingColumn(-point.z + kPropReach);
    for (int j = z0; j <= z1; ++j)
        for (int i = x0; i <= x1; ++i)
            for (int slot = s.fileHead[static_cast<size_t>(j) * s.fileSide + i]; slot >= 0; slot = s.slotNext[slot])
                if (WithinReach(s.slotCentre[slot], point))
                    Consider(s.slotCluster[slot], point, &best, &bestCluster, &key);
    return best;
}

// Settings the sky chunk and the video settings write.
namespace {
float s_rangeFactor = 1.0f;
float s_density = 10.0f;
bool s_shown = true;
float s_distanceScale = 1.0f;
}  // namespace

// A NaN or infinity is ignored and the former value stays, as in the other two float setters.
void SetPropRangeFactor(float factor) {
    if (std::isfinite(factor)) s_rangeFactor = factor;
}
void SetPropDensity(float density) {
    if (std::isfinite(density)) s_density = density;
}
void SetPropsShown(bool shown) {
    // Only ever switched off.
    if (!shown) s_shown = false;
}
float GetPropRangeFactor() { return s_rangeFactor; }
float GetPropDensity() { return s_density; }
bool ArePropsShown() { return s_shown; }
// Leaves the distance scale alone. This is what shows props again after SetPropsShown(false).
void ResetPropSettings() {
    s_rangeFactor = 1.0f;
    s_density = 10.0f;
    s_shown = true;
}
void SetPropDistanceScale(float scale) {
    if (std::isfinite(scale)) s_distanceScale = scale;
}
float GetPropDistanceScale() { return s_distanceScale; }
float PropKindDistanceScale(int kind) { return kind == 2 ? s_distanceScale : 1.0f; }
