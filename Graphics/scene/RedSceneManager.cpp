/*
 * Keeps the scene's objects in a tree of boxes and, for each pass, walks it to collect what the
 * view can see and draw it. DrawScene first fills the shared view, volume and pass answers, which
 * the node and object tests read; the walk then sorts objects into the level-of-detail bins, the
 * far-scene queue or the depth heap, which are drawn afterwards. BuildSceneTree splits the root by
 * position, while filing and refiling move single objects between existing nodes. Objects carry
 * their own list links, so one must leave the tree and the heaps before its memory goes;
 * ForgetSceneObject and the level discard hook see to that.
 */
#include "Graphics/scene/RedSceneManager.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LodBins.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneHeapLocal.h"
#include "Graphics/scene/SceneLodLocal.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/pvs/Manager.h"
#include "base/MemHeap.h"
#include "base/VectorMath.h"

// Below the root, the box encloses the bounds its objects had when they were filed. The root also
// takes whatever fits nowhere else, so its own box promises nothing and the walk never tests it.
// Children may overlap.
struct SceneNode {
    Vector3 centre;
    Vector3 half;
    RedSceneObject* first = nullptr;
    SceneNode* child = nullptr;
    SceneNode* sibling = nullptr;
    SceneNode* parent = nullptr;
};

// The tree's operations on the objects' private links.
class SceneTree {
public:
    // Pushes at the head of the node's list. The object must not be linked already, or its old
    // neighbours would keep pointing at it; callers unlink first.
    static void Link(RedSceneObject* o, SceneNode* node) {
        o->node_ = node;
        o->previousInNode_ = nullptr;
        o->nextInNode_ = node->first;
        if (node->first != nullptr) node->first->previousInNode_ = o;
        node->first = o;
    }
    // Does nothing for an object that is not filed, so it may be repeated. It clears the object's
    // next link, so a loop that unlinks must fetch the next object beforehand.
    static void Unlink(RedSceneObject* o) {
        SceneNode* node = o->node_;
        if (node == nullptr) return;
        if (o->previousInNode_ != nullptr) o->previousInNode_->nextInNode_ = o->nextInNode_;
        else node->first = o->nextInNode_;
        if (o->nextInNode_ != nullptr) o->nextInNode_->previousInNode_ = o->previousInNode_;
        o->node_ = nullptr;
        o->nextInNode_ = o->previousInNode_ = nullptr;
    }
    static RedSceneObject* Next(const RedSceneObject* o) { return o->nextInNode_; }
    static SceneNode* NodeOf(const RedSceneObject* o) { return o->node_; }
    static const Vector3& Centre(const RedSceneObject* o) { return o->center_; }
    static float Radius(const RedSceneObject* o) { return o->radius_; }
};

namespace {

constexpr uint32_t kFarWalk = 0x40000;
constexpr uint32_t kReflectionPass = 0x200000;
// Holds the far-walk and reflection bits as well as 0x20000; a pass with any of the three neither
// reads nor registers occlusion tests.
constexpr uint32_t kNoOcclusionPasses = 0x260000;
// Bit i of a mask stands for planes[i] and means the box is already known to be inside it. At 63
// nothing is left to test.
constexpr uint32_t kPlaneNear = 1, kPlaneFar = 2, kAllPlanes = 63;
constexpr int kSplitThreshold = 10;
constexpr float kOcclusionMaxRadius = 12.0f;

RedSceneManager* s_instance = nullptr;
SceneNode s_root;
int s_nodeCount = 1;
bool s_accepts = true;
bool s_drawingSorted = false;
// 0 outside a drawn pass, 1 during the near walk, 2 during the far walk.
int s_passMode = 0;
SceneHeap<RedSceneObject> s_depthHeap;
ScenePassView s_view;

struct ViewPlane {
    Vector3 normal;   // inwards
    float d = 0.0f;   // inside when normal . p + d >= 0
    int positive[3] = {};   // per axis: +1 when the corner farthest along the normal takes the maximum
};

struct SceneViewVolume {
    ViewPlane planes[6];   // near, far, four sides
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
};
SceneViewVolume s_volume;

bool Contains(const SceneNode& node, const Vector3& c, float r) {
    // Written so that NaN fails too. Such objects fit no box and end up in the root.
    if (!(r >= 0.0f) || !(IsFinite(c) && std::isfinite(r))) return false;
    // Strictly inside: in a box of half size 10 around 0, a sphere at x = 7 fits with radius 2 but
    // not with radius 3. A node with a zero box therefore contains nothing.
    return std::fabs(c.x - node.centre.x) + r < node.half.x && std::fabs(c.y - node.centre.y) + r < node.half.y &&
           std::fabs(c.z - node.centre.z) + r < node.half.z;
}

// Follows the first child that contains the sphere, level by level, and returns the last node
// reached. The starting node itself is not tested, so a call from the root always finds a place.
SceneNode* Descend(SceneNode* p, const Vector3& c, float r) {
    for (;;) {
        SceneNode* next = nullptr;
        for (SceneNode* child = p->child; child != nullptr; child = child->sibling)
            if (Contains(*child, c, r)) {
                next = child;
                break;
            }
        if (next == nullptr) return p;
        p = next;
    }
}

// Objects still in the deleted nodes are left unfiled, not moved up; CollapseTree gathers them
// into the root first. The node's own objects stay.
void DeleteChildren(SceneNode* node) {
    for (SceneNode* child = node->child; child != nullptr;) {
        SceneNode* next = child->sibling;
        DeleteChildren(child);
        for (RedSceneObject* o = child->first; o != nullptr;) {
            RedSceneObject* after = SceneTree::Next(o);
            SceneTree::Unlink(o);
            o = after;
        }
        delete child;
        --s_nodeCount;
        child = next;
    }
    node->child = nullptr;
}

void GatherInto(SceneNode* node, SceneNode* root) {
    for (SceneNode* child = node->child; child != nullptr; child = child->sibling) GatherInto(child, root);
    if (node == root) return;
    // Unlinking advances node->first, so the loop ends when the list is empty.
    while (RedSceneObject* o = node->first) {
        SceneTree::Unlink(o);
        SceneTree::Link(o, root);
    }
}

// Every filed object back into the root, the children deleted.
void CollapseTree() {
    GatherInto(&s_root, &s_root);
    DeleteChildren(&s_root);
    s_nodeCount = 1;
}

void ObjectBounds(RedSceneObject* o, Vector3* lo, Vector3* hi) {
    const Vector3& c = SceneTree::Centre(o);
    const float r = SceneTree::Radius(o);
    Vector3 a, b;
    if ((o->renderFlags & RedSceneObject::kRenderLocalBounds) != 0 && o->GetLocalBounds(&a, &b)) {
        const Matrix4& m = o->GetTransform();
        *lo = Vector3{FLT_MAX, FLT_MAX, FLT_MAX};
        *hi = -*lo;
        // Rotation can make any corner the extreme one, so all eight are transformed. The bits of
        // k choose the maximum per axis: k = 5 is (b.x, a.y, b.z).
        for (int k = 0; k < 8; ++k) {
            const Vector3 p = Transform(Vector3{(k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z}, m);
            D3DXVec3Minimize(lo, lo, &p);
            D3DXVec3Maximize(hi, hi, &p);
        }
        return;
    }
    *lo = c - Vector3{r, r, r};
    *hi = c + Vector3{r, r, r};
}

// Fits the node's box to its objects, then splits them around their mean centre in x and z and
// does the same for each child. The node should have no children yet, as after CollapseTree.
void BuildNode(SceneNode* node) {
    // An inverted box, so the first object sets both ends.
    Vector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi = -lo;
    int count = 0, placed = 0;
    Vector3 mean;
    for (RedSceneObject* o = node->first; o != nullptr; o = SceneTree::Next(o)) {
        ++count;
        const Vector3& c = SceneTree::Centre(o);
        const float r = SceneTree::Radius(o);
        // Objects with invalid bounds are counted but shape neither the box nor the mean; childOf
        // keeps them in this node.
        if (!(r >= 0.0f) || !(IsFinite(c) && std::isfinite(r))) continue;
        Vector3 a, b;
        ObjectBounds(o, &a, &b);
        D3DXVec3Minimize(&lo, &lo, &a);
        D3DXVec3Maximize(&hi, &hi, &b);
        mean += c;
        ++placed;
    }
    if (placed == 0) {
        // A zero box makes Contains refuse everything.
        node->centre = Vector3{};
        node->half = Vector3{};
        return;
    }
    node->centre = (lo + hi) * 0.5f;
    node->half = (hi - lo) * 0.5f;
    // Height is left out because the split is only in x and z.
    const float largest = std::fmax(node->half.x, node->half.z);
    if (count <= kSplitThreshold) return;
    mean /= static_cast<float>(placed);

    // Which child each object would take; no split when one child would take them all.
    int perChild[4] = {};
    int movable = 0;
    auto childOf = [&](const RedSceneObject* o) {
        const Vector3& c = SceneTree::Centre(o);
        const float r = SceneTree::Radius(o);
        // Big objects stay here: with a largest half size of 100, a radius above 75 is not handed
        // down.
        if (!(r >= 0.0f) || !(IsFinite(c) && std::isfinite(r)) || r > 0.75f * largest) return -1;
        // Gives 0 to 3: x below the mean adds 1, z below it adds 2.
        return (c.x < mean.x ? 1 : 0) + (c.z < mean.z ? 2 : 0);
    };
    for (RedSceneObject* o = node->first; o != nullptr; o = SceneTree::Next(o)) {
        const int k = childOf(o);
        if (k < 0) continue;
        ++perChild[k];
        ++movable;
    }
    // That child would receive the same list, the same box and the same split, and the recursion
    // would never end. Past this test each child holds fewer objects than its parent.
    for (int k = 0; k < 4; ++k)
        if (perChild[k] == count) return;
    if (movable == 0) return;

    SceneNode* children[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (perChild[k] == 0) continue;
        children[k] = new (std::nothrow) SceneNode;
        // When the allocation fails, that quarter's objects simply stay in this node.
        if (children[k] != nullptr) {
            children[k]->parent = node;
            ++s_nodeCount;
        }
    }
    // childOf is asked again and must answer as it did in the counting loop, so mean and largest
    // must not change in between.
    for (RedSceneObject* o = node->first; o != nullptr;) {
        RedSceneObject* next = SceneTree::Next(o);
        const int k = childOf(o);
        if (k >= 0 && children[k] != nullptr) {
            SceneTree::Unlink(o);
            SceneTree::Link(o, children[k]);
        }
        o = next;
    }
    SceneNode** tail = &node->child;
    while (*tail != nullptr) tail = &(*tail)->sibling;
    for (SceneNode* child : children) {
        if (child == nullptr) continue;
        BuildNode(child);
        *tail = child;
        tail = &child->sibling;
    }
}

void StatsOf(const SceneNode* node, int depth, SceneTreeStats* s) {
    ++s->nodes;
    if (depth > s->depth) s->depth = depth;
    for (const RedSceneObject* o = node->first; o != nullptr; o = SceneTree::Next(o)) {
        ++s->filed;
        if (node == &s_root) ++s->inRoot;
    }
    for (const SceneNode* c = node->child; c != nullptr; c = c->sibling) StatsOf(c, depth + 1, s);
}

void WalkNode(const SceneNode* node, int depth, SceneTreeVisit visit, void* user) {
    // A null object announces each node before its objects. The visitor must not unfile the object
    // it is given: the next link is read after the call.
    visit(nullptr, depth, user);
    for (const RedSceneObject* o = node->first; o != nullptr; o = SceneTree::Next(o)) visit(o, depth, user);
    for (const SceneNode* c = node->child; c != nullptr; c = c->sibling) WalkNode(c, depth + 1, visit, user);
}

void DropObjectsIn(SceneNode* node, const void* begin, const void* end) {
    for (RedSceneObject* o = node->first; o != nullptr;) {
        RedSceneObject* next = SceneTree::Next(o);
        if (LiesInSpan(o, begin, end)) SceneTree::Unlink(o);
        o = next;
    }
    for (SceneNode* c = node->child; c != nullptr; c = c->sibling) DropObjectsIn(c, begin, end);
}

// The root itself is not checked, being a static and not part of a heap.
bool NodesIn(const SceneNode* node, const void* begin, const void* end) {
    for (const SceneNode* c = node->child; c != nullptr; c = c->sibling)
        if (LiesInSpan(c, begin, end) || NodesIn(c, begin, end)) return true;
    return false;
}

// A discarded level heap: its objects leave the tree and the heaps; nodes in it are forgotten.
void OnLevelDiscard(const void* begin, const void* end) {
    // Order matters: the objects in the span go first, so that collapsing does not carry them into
    // the root.
    DropObjectsIn(&s_root, begin, end);
    s_depthHeap.DropIn(begin, end);
    DropLodObjectsIn(begin, end);
    // One node in the span costs the whole tree. The surviving objects move to the root, where
    // they are still drawn, until the next build. Collapsing reads the nodes, so the hook has to
    // run while their memory is still readable.
    if (NodesIn(&s_root, begin, end)) CollapseTree();
}

void BuildViewVolume(const RedCamera& camera, float nearDistance, float farDistance) {
    const Matrix4& w = camera.GetWorldMatrix();
    s_view.eye = w.Row(3);
    s_view.right = w.Row(0);
    s_view.up = w.Row(1);
    // The camera looks along its negative z axis.
    s_view.forward = -w.Row(2);
    float n = 0.0f, f = 0.0f, width = 0.0f, height = 0.0f;
    camera.GetViewVolume(&n, &f, &width, &height);
    // The camera's own near distance, which on the far walk differs from the nearDistance used for
    // the planes.
    s_view.cameraNear = n;
    // Tangent of the half angle: a near rectangle 2 wide at distance 1 gives 1, and cosX then is
    // about 0.707. A near distance of 0 or less falls back to 1.
    s_view.tanX = n > 0.0f ? width / (2.0f * n) : 1.0f;
    s_view.tanY = n > 0.0f ? height / (2.0f * n) : 1.0f;
    s_view.cosX = 1.0f / std::sqrt(s_view.tanX * s_view.tanX + 1.0f);
    s_view.cosY = 1.0f / std::sqrt(s_view.tanY * s_view.tanY + 1.0f);
    s_view.zoom = camera.GetZoom();
    s_view.z = IsZoomScalingScene() ? camera.GetZoom() : 1.0f;

    SceneViewVolume& v = s_volume;
    v.nearDistance = nearDistance;
    v.farDistance = farDistance;
    const Vector3& e = s_view.eye;
    const Vector3& fw = s_view.forward;
    v.planes[0].normal = fw;
    // With the eye at the origin and a near distance of 1, a point 3 ahead gives 3 - 1 = 2,
    // inside; a point 0.5 ahead gives -0.5, outside.
    v.planes[0].d = -(Dot(fw, e) + nearDistance);
    v.planes[1].normal = -fw;
    v.planes[1].d = Dot(fw, e) + farDistance;
    // Edges of the near rectangle: directions from the eye.
    const Vector3 ahead = fw * n, across = s_view.right * (width * 0.5f), upward = s_view.up * (height * 0.5f);
    const Vector3 corners[4] = {ahead - across + upward, ahead + across + upward, ahead + across - upward,
                                ahead - across - upward};
    for (int i = 0; i < 4; ++i) {
        // Each side plane passes through the eye and two neighbouring corners, so only directions
        // count and the camera's own near distance serves for both walks.
        Vector3 normal = Normalized(Cross(corners[i], corners[(i + 1) % 4]));
        // The view direction lies inside all four sides, which tells which way a normal has to
        // point.
        if (Dot(normal, fw) < 0.0f) normal = -normal;
        v.planes[2 + i].normal = normal;
        v.planes[2 + i].d = -Dot(normal, e);
    }
    for (ViewPlane& p : v.planes) {
        p.positive[0] = p.normal.x >= 0.0f;
        p.positive[1] = p.normal.y >= 0.0f;
        p.positive[2] = p.normal.z >= 0.0f;
    }
}

float PlaneDistance(const ViewPlane& p, const Vector3& x) { return ScenePassView::DotOf(p.normal, x) + p.d; }

// -1 outside a plane; otherwise the mask with the planes fully inside added.
int TestSphere(const Vector3& c, float r, uint32_t mask, uint32_t* crossing) {
    *crossing = 0;
    // Yields 0 unless the sphere is outside; the caller's mask is not changed. With radius 2, a
    // distance of -3 is outside, 1 sets crossing and 5 is fully inside. Planes in the mask are
    // skipped because the node's box already lies inside them.
    for (int i = 0; i < 6; ++i) {
        if ((mask & (1u << i)) != 0) continue;
        const float d = PlaneDistance(s_volume.planes[i], c);
        if (d < -r) return -1;
        if (d <= r) *crossing = 1;
    }
    return 0;
}

// -1 outside; else the new mask.
int TestBox(const SceneNode& node, uint32_t mask, bool farPass) {
    const Vector3 lo = node.centre - node.half, hi = node.centre + node.half;
    for (int i = 0; i < 6; ++i) {
        const uint32_t bit = 1u << i;
        if ((mask & bit) != 0) continue;
        const ViewPlane& p = s_volume.planes[i];
        // The corner farthest along the inward normal; if even this one is behind the plane, the
        // whole box is.
        const Vector3 along{p.positive[0] ? hi.x : lo.x, p.positive[1] ? hi.y : lo.y, p.positive[2] ? hi.z : lo.z};
        const Vector3 against{p.positive[0] ? lo.x : hi.x, p.positive[1] ? lo.y : hi.y, p.positive[2] ? lo.z : hi.z};
        if (PlaneDistance(p, along) < 0.0f) return -1;
        // The opposite corner is inside as well, so the whole box is, and nodes and objects below
        // need not test this plane again.
        if (PlaneDistance(p, against) >= 0.0f) {
            // On the far walk the near plane stays unset, and so is tested again further down,
            // unless this corner lies before the camera's own near distance.
            if (bit == kPlaneNear && farPass && !(s_view.Depth(against) < s_view.cameraNear)) continue;
            mask |= bit;
        }
    }
    return static_cast<int>(mask);
}

// The box of a node the walk found inside the view (the visibility switch "vis.DebugDraw").
void DrawNodeOutline(const SceneNode& node) {
    const Vector3 lo = node.centre - node.half, hi = node.centre + node.half;
    const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    RedDebug::DrawBox(box, 0xFF00FF00u);
}

bool HiddenLastFrame(const RedSceneObject* o) {
    // Only a test registered in the frame just before counts; older answers say nothing about the
    // present view.
    if (o->occlusionHandle < 0 || o->occlusionFrame + 1 != GetFrameNumber()) return false;
    // An answer that cannot be read leaves the object visible.
    DWORD pixels = 1;
    return ReadOcclusionTest(o->occlusionHandle, &pixels) && pixels == 0;
}

void RegisterTest(RedSceneObject* o) {
    const Vector3& c = SceneTree::Centre(o);
    const float r = SceneTree::Radius(o);
    // Cleared first, so an object refused below does not keep an old handle.
    o->occlusionHandle = -1;
    if (!(r > 0.0f && r < kOcclusionMaxRadius)) return;
    // The whole sphere must lie beyond the camera's near distance: at depth 5 with radius 3 and
    // near 1, 2 > 1 passes.
    if (!(s_view.Depth(c) - r > s_view.cameraNear)) return;
    o->occlusionHandle = RegisterOcclusionTest(At(c), 2, Vector3{r, r, r}, 0);
    o->occlusionFrame = GetFrameNumber();
}

// What one pass asks of every object, looked up once.
struct PassQuestions {
    bool visibility;   // "vis.Enable"
    int frame;         // the walk's frame
    bool occlusion;    // occlusion tests read and registered
    SceneHeap<RedSceneObject>* binHeaps[4];   // the level-of-detail bins' (null: no such bin)
};
PassQuestions s_pass;

// Culls one object and puts it in the queue it will be drawn from. Every early return leaves the
// object out of this pass, apart from the far walk's, which has queued it.
void TestObject(RedSceneObject* o, uint32_t mask, uint32_t flags) {
    const Vector3& c = SceneTree::Centre(o);
    const float r = SceneTree::Radius(o);
    uint32_t crossing = 0;
    // Below a node that is inside all six planes the sphere is not tested and counts as not
    // crossing.
    if (mask != kAllPlanes && TestSphere(c, r, mask, &crossing) < 0) return;
    // Rewritten in both directions for each object that passes, so no flag lingers from an earlier
    // pass; DrawSorted hands it on to Render.
    o->renderFlags = crossing != 0 ? (o->renderFlags | RedSceneObject::kRenderCrossing)
                                   : (o->renderFlags & ~RedSceneObject::kRenderCrossing);
    if ((flags & kReflectionPass) != 0 && !o->DrawsInReflection()) return;
    const float depth = s_view.Depth(c);
    if ((flags & kFarWalk) != 0) {
        QueueFarSceneObject(o, depth);
        return;
    }
    static constexpr LodInfo s_none{};   // the defaults are InitNone's
    const LodInfo& lod = o->lodInfo != nullptr ? *o->lodInfo : s_none;
    // Left to the far walk when even its nearest point is past the far scene's start. With start
    // 100 and scale 1, depth 130 and radius 20 give 110 and it is skipped here; radius 40 gives 90
    // and it stays. An empty far range disables this, as no far walk would draw the object.
    if ((lod.flags & LodInfo::kFarCapable) != 0 && (lod.flags & LodInfo::kHasLowDetail) == 0 &&
        GetFarSceneStart() < GetFarSceneEnd() && depth - r >= GetFarSceneStart() * s_view.z)
        return;
    // Translucent objects and those without a valid bin are drawn one by one from the depth heap,
    // keyed by their nearest point.
    if (lod.bin < 0 || lod.bin > 3 || (lod.flags & LodInfo::kTranslucent) != 0) {
        s_depthHeap.Push(depth - r, o);
        return;
    }
    SceneHeap<RedSceneObject>* bin = s_pass.binHeaps[lod.bin];
    if (bin == nullptr || bin->Full()) return;
    const Vector3 offset = c - s_view.eye;
    const float s = LodScreenSize(s_view, ScenePassView::DotOf(offset, s_view.right),
                                  ScenePassView::DotOf(offset, s_view.up), depth, r, crossing != 0);
    // Caps the key at 100; a NaN size fails the comparison and becomes 100 too.
    bin->Push(s < 100.0f ? s : 100.0f, o);
}

void VisitNode(SceneNode* node, uint32_t mask, uint32_t flags) {
    const bool visibility = s_pass.visibility;
    const int frame = s_pass.frame;
    const bool occlusion = s_pass.occlusion;
    for (RedSceneObject* o = node->first; o != nullptr;) {
        RedSceneObject* next = SceneTree::Next(o);
        const bool managed = (o->GetFlags() & RedSceneObject::kManaged) != 0;
        // Only managed objects are subject to the visibility switch. One found not visible gets no
        // occlusion test either.
        if (!(visibility && managed && !o->IsVisible(frame))) {
            if (!(occlusion && HiddenLastFrame(o))) TestObject(o, mask, flags);
            // Must come after HiddenLastFrame, which reads the handle and frame that this
            // overwrites. Hidden objects are registered as well, otherwise they could not reappear
            // through a fresh answer.
            if (occlusion) RegisterTest(o);
        }
        o = next;
    }
    // Children nearest first.
    SceneNode* order[8];
    float keys[8];
    int n = 0;
    for (SceneNode* c = node->child; c != nullptr && n < 8; c = c->sibling) {
        const float key = -s_view.Depth(c->centre);
        int i = n++;
        // Insertion sort, largest key first. Depths 30, 10, 20 have the keys -30, -10, -20 and end
        // up as 10, 20, 30.
        while (i > 0 && keys[i - 1] < key) {
            order[i] = order[i - 1];
            keys[i] = keys[i - 1];
            --i;
        }
        order[i] = c;
        keys[i] = key;
    }
    for (int i = 0; i < n; ++i) {
        int m = static_cast<int>(mask);
        // With all planes passed, the whole subtree is visited without further box tests.
        if (mask != kAllPlanes) {
            m = TestBox(*order[i], mask, (flags & kFarWalk) != 0);
            if (m == static_cast<int>(kAllPlanes) && pvs::GetVisSwitches().debugDraw != 0 && (flags & kReflectionPass) == 0)
                DrawNodeOutline(*order[i]);
        }
        if (m < 0) continue;
        VisitNode(order[i], static_cast<uint32_t>(m), flags);
    }
}

void DrawSorted(uint32_t flags) {
    s_drawingSorted = true;
    // Each object is popped before it renders, and the loop runs until the heap is empty, so
    // anything queued by a Render call is drawn in this same loop.
    while (!s_depthHeap.Empty()) {
        RedSceneObject* o = s_depthHeap.Pop().object;
        o->Render(0, 1.0f, flags | o->renderFlags);
    }
    s_drawingSorted = false;
}

}  // namespace

const ScenePassView& GetScenePassView() { return s_view; }

RedSceneManager::RedSceneManager() { s_instance = this; }

RedSceneManager::~RedSceneManager() {
    // A newer manager may have taken over; only the registered one clears the pointer.
    if (s_instance == this) s_instance = nullptr;
}

void RedSceneManager::OnDrawSceneBegin(uint32_t) {}
void RedSceneManager::OnDrawSceneEnd(uint32_t) {}

RedSceneManager* RedSceneManager::Get() { return s_instance; }

int RedSceneManager::GetPassMode() { return s_passMode; }

void RedSceneManager::SetCamera(RedCamera* camera) {
    if (camera == nullptr) return;
    if (pvs::Manager* m = pvs::GetManager()) m->Update(camera->GetCameraInterface());
}

// Runs one pass. The begin and end calls are made even when there is nothing to draw, so a manager
// sees them in pairs.
void RedSceneManager::DrawScene(uint32_t flags, RedCamera* camera) {
    RedCamera* current = camera != nullptr ? camera : GetCurrentCamera();
    if (s_instance != nullptr) s_instance->OnDrawSceneBegin(flags);
    if (!s_depthHeap.Exists()) s_depthHeap.Create(RedSceneManager::kDepthHeapCapacity, FLT_MAX);
    bool draw = current != nullptr;
    float nearDistance = 0.0f, farDistance = 0.0f;
    const bool farWalk = (flags & kFarWalk) != 0;
    if (draw && !farWalk) {
        // A camera passed in uses its own range. Otherwise the current camera's far distance is
        // replaced by the near scene's clip distance times its zoom.
        if (camera != nullptr) {
            nearDistance = camera->GetNear();
            farDistance = camera->GetFar();
        } else {
            nearDistance = current->GetNear();
            farDistance = GetNearSceneFarClip() * current->GetZoom();
        }
    } else if (draw) {
        const float z = IsZoomScalingScene() ? current->GetZoom() : 1.0f;
        nearDistance = GetFarSceneStart() * z;
        farDistance = GetFarSceneEnd();
        // Skipped without a far heap, or when scaling has moved the start past the end.
        draw = FarSceneHeapExists() && !(nearDistance > farDistance);
    }
    if (draw) {
        // Has to precede the walk: the node and object tests and the depth keys read the view set
        // here.
        BuildViewVolume(*current, nearDistance, farDistance);
        s_passMode = farWalk ? 2 : 1;
        s_pass = {pvs::GetVisSwitches().enable != 0, pvs::GetFrame(),
                  (flags & kNoOcclusionPasses) == 0 && AreOcclusionTestsAdmitted(),
                  {GetLodBinHeap(0), GetLodBinHeap(1), GetLodBinHeap(2), GetLodBinHeap(3)}};
        // A mask of 0 has every plane tested for the root's own objects, and the root's box is not
        // tested.
        VisitNode(&s_root, 0, flags);
        if (farWalk) DrawFarSceneObjects();
        else DrawLodBins(flags);
        // Comes last, after the bins or far objects. The far walk itself adds nothing to this
        // heap, so there it draws only what was queued by other means.
        DrawSorted(flags);
    }
    if (s_instance != nullptr) s_instance->OnDrawSceneEnd(flags);
    // Reset after the end call, which can still read the mode.
    s_passMode = 0;
}

bool IsDrawingSortedObjects() { return s_drawingSorted; }

void QueueDepthSorted(RedSceneObject* object) {
    if (object == nullptr) return;
    if (!s_depthHeap.Exists()) s_depthHeap.Create(RedSceneManager::kDepthHeapCapacity, FLT_MAX);
    // The key uses the view of the latest pass built, so the object sorts correctly only for that
    // view.
    const float depth = s_view.Depth(SceneTree::Centre(object));
    s_depthHeap.Push(depth - SceneTree::Radius(object), object);
}

void BuildSceneTree() {
    // A function's static is initialised once, so the hook is requested only on the first call.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
    // Brings every filed object back to the root, as BuildNode splits only the list of the node it
    // is given.
    CollapseTree();
    BuildNode(&s_root);
    CreateFarSceneHeap();
}

void ReadPortChunk(FileChunk&) {}

void ResetSceneManager() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
    pvs::GetManager();
}

void ClearSceneManager() {
    // With everything gathered in the root, one loop reaches every object and leaves none pointing
    // at a node.
    CollapseTree();
    while (RedSceneObject* o = s_root.first) SceneTree::Unlink(o);
    s_root = SceneNode{};
    s_depthHeap.Clear();
    ReleaseFarSceneHeap();
    s_accepts = true;
    pvs::ReleaseVisibility();
}

void SetSceneAcceptsObjects(bool accept) { s_accepts = accept; }
bool SceneAcceptsObjects() { return s_accepts; }

void FileSceneObject(RedSceneObject* object) {
    if (object == nullptr) return;
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
    // Makes filing an already filed object a move instead of a double link.
    SceneTree::Unlink(object);
    SceneTree::Link(object, Descend(&s_root, SceneTree::Centre(object), SceneTree::Radius(object)));
}

void UnfileSceneObject(RedSceneObject* object) {
    if (object != nullptr) SceneTree::Unlink(object);
}

void ForgetSceneObject(RedSceneObject* object) {
    if (object == nullptr) return;
    SceneTree::Unlink(object);
    const auto* at = reinterpret_cast<const char*>(object);
    // The one-byte span matches only this object's address. Without this a queued pointer would be
    // rendered after the object is gone.
    if (!s_depthHeap.Empty()) s_depthHeap.DropIn(at, at + 1);
    DropLodObjectsIn(at, at + 1);
}

// To be called after an object's centre or radius changes; otherwise it could be culled with a box
// it has left. Objects that are not filed are ignored.
void RefileSceneObject(RedSceneObject* object) {
    SceneNode* node = object != nullptr ? SceneTree::NodeOf(object) : nullptr;
    if (node == nullptr) return;
    const Vector3& c = SceneTree::Centre(object);
    const float r = SceneTree::Radius(object);
    SceneNode* start = node;
    while (start != nullptr && !Contains(*start, c, r)) start = start->parent;
    // Climbs to the nearest enclosing ancestor, then down again, so a small move touches few
    // nodes. An object that fits no box starts from the root.
    SceneNode* target = Descend(start != nullptr ? start : &s_root, c, r);
    if (target == node) return;
    SceneTree::Unlink(object);
    SceneTree::Link(object, target);
}

SceneTreeStats GetSceneTreeStats() {
    SceneTreeStats s;
    StatsOf(&s_root, 0, &s);
    return s;
}

void WalkSceneTree(SceneTreeVisit visit, void* user) {
    if (visit != nullptr) WalkNode(&s_root, 0, visit, user);
}

bool IsFiledInSceneRoot(const RedSceneObject* object) {
    return object != nullptr && SceneTree::NodeOf(object) == &s_root;
}
