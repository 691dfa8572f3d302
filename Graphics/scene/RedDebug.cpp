/*
 * Collects debug lines and texts in fixed static arrays during a frame, then draws and empties
 * them in RenderFrame. The shape functions all reduce to AddLine, and DrawLines turns the queued
 * points into one vertex buffer. A text travels in two halves: Printf3D fills a pooled element at
 * once, while PlaceTexts projects its position at draw time. Init has to run before anything can
 * show, and a level heap discarded without a Shutdown resets the state through a hook.
 */
#include "Graphics/scene/RedDebug.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kPackedLayout = 0x1082;   // 16-bit positions and vertex colour 0
constexpr uint32_t kPlainLayout = 0x82;      // float positions and vertex colour 0
constexpr uint32_t kLineMaterial = 0x200;
constexpr float kTextLift = 25.0f;

struct PackedVertex {
    int16_t x, y, z, unused;
    uint32_t colour;
};
static_assert(sizeof(PackedVertex) == 12);
struct PlainVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(PlainVertex) == 16);

class RedDebugRenderable : public Renderable {
public:
    RedDebugRenderable() : Renderable(7) {}
    void Render(uint32_t) override { RedDebug::RenderFrame(); }
    // RenderFrame empties the queue, so a reflection pass that drew this would leave nothing for a
    // pass after it.
    bool DrawsInReflection() const override { return false; }
};

// Two points go with one colour: the line at index 2 is points[4] and points[5] with colours[2].
// texts[i] belongs to textPositions[i]. Points, colours and positions past the counts are
// leftovers.
struct State {
    Vector3 points[RedDebug::kMaxPoints];
    uint32_t colours[RedDebug::kMaxPoints / 2];
    int pointCount = 0;
    Vector3 textPositions[RedDebug::kMaxTexts];
    int textCount = 0;
    uint32_t textColour = 0xFFFFFFFFu;
    int dropShadow = 0;
    // Made per load in the level's heap (the fonts and glyphs they use are the load's).
    RedScreenGroupElement* group = nullptr;
    RedTextElement* texts[RedDebug::kMaxTexts] = {};
    pcRedShader* lineShader = nullptr;
    uint32_t lineLayout = 0;
    bool initialised = false;
};

State s;
RedDebugRenderable s_renderable;

// A discarded level heap takes the group, elements and shader made in it:
// they are forgotten, not touched.
void ForgetDiscarded(const void* begin, const void* end) {
    // The group's address stands for the whole set, which Init makes together. Clearing
    // initialised keeps a later Init from running Shutdown on dead pointers.
    if (!s.initialised || !LiesInSpan(s.group, begin, end)) return;
    s_renderable.Deactivate();
    s.group = nullptr;
    for (RedTextElement*& t : s.texts) t = nullptr;
    s.lineShader = nullptr;
    s.initialised = false;
    s.pointCount = s.textCount = 0;
}

void Edge(const Vector3* c, int a, int b, uint32_t colour) { RedDebug::AddLine(c[a], c[b], colour); }

// The 12 edges of eight corners numbered by bits x = 4, y = 2, z = 1.
void BoxEdges(const Vector3* c, uint32_t colour) {
    // Corners share an edge when their numbers differ in one bit: the first four pairs run along
    // z, the next four along y, the last four along x.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) Edge(c, e[0], e[1], colour);
}

void Corners(const float box[6], Vector3* out) {
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3((i & 4) ? box[3] : box[0], (i & 2) ? box[4] : box[1], (i & 1) ? box[5] : box[2]);
}

// Maps lo to lo + extent onto the signed 16-bit range. With lo = -1 and extent = 10, c = 0 gives
// 6553.5 - 32767.5 = -26214 and c = 8 gives 26214. The clamp keeps an out-of-range result from
// reaching the cast.
int16_t Quantise(float c, float lo, float extent) {
    const double q = std::trunc((static_cast<double>(c) - lo) * 65535.0 / extent - 32767.5);
    return static_cast<int16_t>(q < -32768.0 ? -32768.0 : q > 32767.0 ? 32767.0 : q);
}

void DrawLines() {
    const int count = s.pointCount & ~1;
    if (count < 2 || s.lineShader == nullptr) return;
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = (&s.points[0].x)[a];
    for (int i = 1; i < count; ++i)
        for (int a = 0; a < 3; ++a) {
            const float v = (&s.points[i].x)[a];
            if (v < lo[a]) lo[a] = v;
            if (v > hi[a]) hi[a] = v;
        }
    // The margin keeps Quantise from dividing by zero on a flat axis: with z = 5 throughout, the
    // box runs from 4 to 6, an extent of 2.
    for (int a = 0; a < 3; ++a) {
        lo[a] -= 1.0f;
        hi[a] += 1.0f;
    }
    const bool packed = s.lineLayout == kPackedLayout;
    const uint32_t stride = packed ? sizeof(PackedVertex) : sizeof(PlainVertex);
    pcRedPrimitive* p =
        pcRedPrimitive::Create(D3DPT_LINELIST, s.lineLayout, stride, static_cast<uint32_t>(count), 0, true);
    if (p == nullptr) return;
    // Packed positions only have meaning relative to this box, so the primitive carries the same
    // lo and hi that Quantise uses below.
    for (int a = 0; a < 3; ++a) {
        p->boundsMin_[a] = lo[a];
        p->boundsMax_[a] = hi[a];
    }
    void* out = p->LockVertices();
    if (out == nullptr) {
        p->Release();
        return;
    }
    const float extent[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    for (int i = 0; i < count; ++i) {
        const Vector3& v = s.points[i];
        const uint32_t colour = s.colours[i / 2];
        if (packed) {
            static_cast<PackedVertex*>(out)[i] = {Quantise(v.x, lo[0], extent[0]), Quantise(v.y, lo[1], extent[1]),
                                                  Quantise(v.z, lo[2], extent[2]), 0, colour};
        } else {
            static_cast<PlainVertex*>(out)[i] = {v.x, v.y, v.z, colour};
        }
    }
    p->UnlockVertices();
    static const Matrix4 s_identity = Matrix4::Identity();
    SubmitPrimitive(p, s.lineShader, &s_identity, 0xFFFFFFFFu, kDrawNow, nullptr, 0, nullptr);
    p->Release();
}

void PlaceTexts() {
    // Walks the whole pool, not just the queued texts, so one shown last frame and not queued
    // again is hidden.
    for (int i = 0; i < RedDebug::kMaxTexts; ++i) {
        RedTextElement* t = s.texts[i];
        if (t == nullptr) continue;
        if (i >= s.textCount) {
            t->SetVisible(false);
            continue;
        }
        Vector3 ndc, screen;
        ProjectWorldPoint(&ndc, s.textPositions[i]);
        ViewportToScreen(&screen, ndc);
        if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) {
            t->SetVisible(false);
            continue;
        }
        t->SetPositionXY(screen.x, screen.y - kTextLift);
        t->SetVisible(true);
    }
}

}  // namespace

void RedDebug::Init() {
    // The function-local static registers the hook on the first Init only, however many follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetDiscarded);
    (void)s_hooked;
    if (s.initialised) Shutdown();
    s.pointCount = s.textCount = 0;
    s.group = new RedScreenGroupElement("_DebugGroup");
    AddScreenElement(s.group, 0.0f, 0.0f, false);
    // The 30 log-line elements are not made: nothing writes a log line.
    for (RedTextElement*& t : s.texts) {
        t = new RedTextElement;
        t->SetFont("systemfont");
        t->SetJustify(2, 2);
        t->SetVisible(false);
        t->SendToBack();
        s.group->AddChild(t);
    }
    s.textColour = 0xFFFFFFFFu;
    s.dropShadow = 0;
    // The fixed-function path cannot place 16-bit positions: plain positions there.
    s.lineLayout = GetShaderSupport() != 0 ? kPackedLayout : kPlainLayout;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    // Built for the layout in which DrawLines writes its vertices; the two must change together.
    s.lineShader = CreateShaderInstance(HashName("lightbeam"), s.lineLayout, nullptr, 0, kLineMaterial, &white, &black,
                                        32.0f);
    s.initialised = true;
    s_renderable.Activate(0);
}

// The renderable is unlinked first so that no draw meets half-freed state, and each element leaves
// the group before its deletion so the group keeps no dangling child. After ForgetDiscarded this
// does nothing.
void RedDebug::Shutdown() {
    if (!s.initialised) return;
    s_renderable.Deactivate();
    RemoveScreenElement(s.group);
    for (RedTextElement*& t : s.texts) {
        t->SetFontObject(nullptr);
        t->ReleaseResources();
        s.group->RemoveChild(t);
        delete t;
        t = nullptr;
    }
    delete s.group;
    s.group = nullptr;
    ReleaseShaderInstance(s.lineShader);
    s.lineShader = nullptr;
    s.pointCount = s.textCount = 0;
    s.initialised = false;
}

bool RedDebug::IsInitialised() { return s.initialised; }

// The count moves by two and the limit is even, so any count below it has room for both points.
// The colour goes first because its index needs the count before it advances.
void RedDebug::AddLine(const Vector3& p0, const Vector3& p1, uint32_t colour) {
    if (s.pointCount >= kMaxPoints || !IsFinite(p0) || !IsFinite(p1)) return;
    s.colours[s.pointCount / 2] = colour;
    s.points[s.pointCount++] = p0;
    s.points[s.pointCount++] = p1;
}

void RedDebug::DrawBox(const float box[6], uint32_t colour) {
    Vector3 c[8];
    Corners(box, c);
    BoxEdges(c, colour);
}

void RedDebug::DrawOrientedBox(const float box[6], const Matrix4& m, uint32_t colour) {
    Vector3 c[8];
    Corners(box, c);
    for (Vector3& v : c) {
        const Vector3 local = v;
        D3DXVec3TransformCoord(&v, &local, &m);
    }
    BoxEdges(c, colour);
}

// Queues 24 lines: a side, a bottom and a top segment for each 45-degree step. The rows are used
// unnormalised, so scale in m stretches the shape. With r0 = 0 the bottom ring still costs eight
// zero-length lines.
void RedDebug::DrawCylinder(const Matrix4& m, float height, float r0, float r1, uint32_t colour) {
    const Vector3 side = m.Row(0), up = m.Row(1), forward = m.Row(2);
    const Vector3 bottom = m.Row(3);
    const Vector3 top = bottom + up * height;
    Vector3 d[9];
    for (int i = 0; i < 8; ++i) {
        const float theta = static_cast<float>(i) * 6.2831853f / 8.0f;
        d[i] = side * std::sin(theta) + forward * std::cos(theta);
    }
    d[8] = d[0];
    for (int i = 0; i < 8; ++i) {
        AddLine(bottom + d[i] * r0, top + d[i] * r1, colour);
        AddLine(bottom + d[i] * r0, bottom + d[i + 1] * r0, colour);
        AddLine(top + d[i] * r1, top + d[i + 1] * r1, colour);
    }
}

void RedDebug::DrawSphere(const Vector3& c, float r, uint32_t colour) {
    const Vector3 axes[3] = {Vector3(r, 0, 0), Vector3(0, r, 0), Vector3(0, 0, r)};
    for (const Vector3& a : axes) AddLine(c - a, c + a, colour);
    // Octagons in the x-y, y-z and x-z planes.
    static constexpr int kPlanes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    // Cosine of 45 degrees, which keeps the diagonal corners at distance r: with r = 2 one lies at
    // (1.414, 1.414) from the centre.
    const float k = 0.7071f;
    for (const auto& plane : kPlanes) {
        const Vector3& u = axes[plane[0]];
        const Vector3& v = axes[plane[1]];
        const Vector3 ring[8] = {c + u,           c + (u + v) * k, c + v, c + (v - u) * k,
                                 c - u,           c - (u + v) * k, c - v, c + (u - v) * k};
        for (int i = 0; i < 8; ++i) AddLine(ring[i], ring[(i + 1) % 8], colour);
    }
}

void RedDebug::SetTextColor(const uint32_t* colour, int dropShadow) {
    if (colour != nullptr) s.textColour = *colour;
    s.dropShadow = dropShadow;
}

// Colour and style are applied immediately, so a later SetTextColor leaves queued texts alone.
// vsnprintf cuts overlong output and still terminates it. Without an element, the position is
// counted all the same.
void RedDebug::Printf3D(const Vector3& position, const char* format, ...) {
    if (s.textCount >= kMaxTexts) {
        DebugPrint("RedDebug::Printf3D !WARNING! Array of 3D positions is full\n");
        return;
    }
    if (format == nullptr) return;
    char text[kMaxFormatted + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (RedTextElement* t = s.texts[s.textCount]) {
        t->SetColor(s.textColour);
        t->SetStyle(s.dropShadow);
        t->SetTextAscii(text, false);
    }
    s.textPositions[s.textCount++] = position;
}

// The getters expose the live arrays, so only entries below the counts belong to the current
// frame.
int RedDebug::GetPointCount() { return s.pointCount; }
const Vector3* RedDebug::GetPoints() { return s.points; }
const uint32_t* RedDebug::GetLineColours() { return s.colours; }
int RedDebug::GetTextCount() { return s.textCount; }
const Vector3* RedDebug::GetTextPositions() { return s.textPositions; }
RedTextElement* RedDebug::GetTextElement(int index) {
    return index >= 0 && index < kMaxTexts ? s.texts[index] : nullptr;
}

void RedDebug::ClearFrame() { s.pointCount = s.textCount = 0; }

// The counts reset even when DrawLines returns early, so a missing shader cannot let the queue
// stay full. PlaceTexts reads textCount and must run before its reset.
void RedDebug::RenderFrame() {
    DrawLines();
    s.pointCount = 0;
    PlaceTexts();
    s.textCount = 0;
}
