/*
 * Counts the pixels of simple proxy shapes that pass the depth test, and hands out device queries
 * from the same pool. Creation fills the pool and builds the shapes; StartOcclusionBank then
 * selects half the queries and one test list by the frame's parity. Registering takes a query and
 * stores a test, drawing issues the stored tests, and a result is read in the next frame, when the
 * other bank is current. All of this shares one Pool, so the bank switch has to happen once per
 * frame, before any registration.
 */
#include "Graphics/PC/OcclusionQueries.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceLocal.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "base/SinCosTable.h"

#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kBuiltinZPrepass = 1;
constexpr int kBuiltinNormal = 5;
constexpr uint32_t kTestDrawFlags = kDrawUnlit | 0x20;   // 0x20: no depth write

// The query is borrowed from Pool::queries. Releasing the pool sets the test counts to 0, so this
// pointer is not followed afterwards.
struct OcclusionTest {
    Matrix4 matrix;
    int shape = 0;
    IDirect3DQuery9* query = nullptr;
};

struct Pool {
    IDirect3DQuery9* queries[kOcclusionQueries] = {};
    uint32_t next = 0;        // the next query handed out
    uint32_t bankEnd = 0;     // one past the last one handed out in this bank
    pcRedPrimitive* shapes[kOcclusionShapes] = {};
    OcclusionTest tests[2][kOcclusionBankTests];
    uint32_t testCount[2] = {};
    // How many of the bank's tests DrawOcclusionTests has dealt with, so a second call in the
    // frame takes up only later ones.
    uint32_t drawn[2] = {};
    uint32_t bank = 0;
    uint32_t filled = 0;      // slots holding a query
};

Pool& P() {
    static Pool s_pool;
    return s_pool;
}

// Triangle strip segments joined by degenerate triangles; each segment starts
// at an even index, so it keeps the winding it was written with.
class StripWriter {
public:
    explicit StripWriter(float* out) : out_(out) {}
    void Begin(float x, float y, float z) {
        if (n_ > 0) {
            // Repeats the last vertex and the new first one, which yields triangles without area.
            // After 6 vertices the segment starts at index 8; after 5 the repeats reach 7 and one
            // more makes it 8. The caller still puts the first vertex itself.
            Put(out_[3 * (n_ - 1)], out_[3 * (n_ - 1) + 1], out_[3 * (n_ - 1) + 2]);
            Put(x, y, z);
            if (n_ % 2 != 0) Put(x, y, z);
        }
    }
    void Put(float x, float y, float z) {
        // Vertices past the limit are dropped. The sphere, the largest shape, needs 8 bands of 18
        // plus 7 joints of 2, which is 158 of the 160.
        if (n_ >= kMaxOcclusionProxyVertices) return;
        out_[3 * n_] = x;
        out_[3 * n_ + 1] = y;
        out_[3 * n_ + 2] = z;
        ++n_;
    }
    uint32_t Count() const { return n_; }

private:
    float* out_;
    uint32_t n_ = 0;
};

// Corner j of the hexagon of radius 1 at height y.
void Hexagon(int j, float* x, float* z) { FastSinCos(static_cast<float>(j % 6) * (2.0f * kPi / 6.0f), z, x); }

// A hexagonal cap at height y facing +y (up) or -y, as a zig-zag strip.
void Cap(StripWriter& w, float y, bool up) {
    static constexpr int kUp[6] = {0, 5, 1, 4, 2, 3};
    static constexpr int kDown[6] = {0, 1, 5, 2, 4, 3};
    const int* order = up ? kUp : kDown;
    for (int i = 0; i < 6; ++i) {
        float x = 0, z = 0;
        Hexagon(order[i], &x, &z);
        if (i == 0) w.Begin(x, y, z);
        w.Put(x, y, z);
    }
}

void Sphere(StripWriter& w) {
    for (int band = 0; band < 8; ++band) {
        float s0 = 0, c0 = 0, s1 = 0, c1 = 0;
        FastSinCos(-kPi / 2 + static_cast<float>(band) * (kPi / 8), &s0, &c0);
        FastSinCos(-kPi / 2 + static_cast<float>(band + 1) * (kPi / 8), &s1, &c1);
        // Sets the top pole exactly, so the last band closes in one point whatever the table's
        // rounding.
        if (band == 7) s1 = 1.0f, c1 = 0.0f;
        for (int j = 0; j <= 8; ++j) {
            float s = 0, c = 0;
            FastSinCos(static_cast<float>(j % 8) * (2.0f * kPi / 8), &s, &c);
            if (j == 0) w.Begin(c0 * c, s0, c0 * s);
            w.Put(c0 * c, s0, c0 * s);   // lower latitude first: outward winding
            w.Put(c1 * c, s1, c1 * s);
        }
    }
}

void Cylinder(StripWriter& w) {
    // Seven steps for six corners: step 6 wraps to corner 0 with the same value and closes the
    // side. This strip comes first, so it needs no Begin.
    for (int j = 0; j <= 6; ++j) {
        float x = 0, z = 0;
        Hexagon(j, &x, &z);
        w.Put(x, -1.0f, z);
        w.Put(x, 1.0f, z);
    }
    Cap(w, 1.0f, true);
    Cap(w, -1.0f, false);
}

void Cube(StripWriter& w) {
    // Bits 2, 1 and 0 of a corner number pick the sign of x, y and z: 5 is (1, -1, 1). Of the 18
    // triangles, 12 make the faces and 6 have no area because a corner repeats; those carry the
    // strip between faces.
    static constexpr int kOrder[20] = {0, 1, 2, 3, 6, 7, 7, 3, 5, 1, 4, 0, 6, 2, 2, 6, 6, 7, 4, 5};
    for (int k : kOrder)
        w.Put((k & 4) != 0 ? 1.0f : -1.0f, (k & 2) != 0 ? 1.0f : -1.0f, (k & 1) != 0 ? 1.0f : -1.0f);
}

void Cone(StripWriter& w) {
    for (int j = 0; j <= 6; ++j) {
        float x = 0, z = 0;
        Hexagon(j, &x, &z);
        w.Put(0.0f, 0.0f, 0.0f);
        w.Put(x, 1.0f, z);
    }
    Cap(w, 1.0f, true);
}

bool Headless() { return GetRenderDeviceSlots().headless; }

}  // namespace

uint32_t BuildOcclusionProxy(int shape, float* out) {
    if (out == nullptr) return 0;
    StripWriter w(out);
    switch (shape) {
        case 0: Sphere(w); break;
        case 1: Cylinder(w); break;
        case 2: Cube(w); break;
        case 3: Cone(w); break;
        default: return 0;
    }
    return w.Count();
}

void CreateOcclusionResources() {
    IDirect3DDevice9* device = GetRenderDeviceSlots().device;
    if (device == nullptr || Headless()) return;
    ReleaseOcclusionResources();
    Pool& p = P();
    for (IDirect3DQuery9*& q : p.queries) {
        // A failed slot stays null and uncounted; if all fail, filled is 0 and no test is
        // admitted.
        if (device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &q) != S_OK) q = nullptr;
        if (q != nullptr) ++p.filled;
    }
    float vertices[kMaxOcclusionProxyVertices * 3];
    for (int shape = 0; shape < kOcclusionShapes; ++shape) {
        const uint32_t n = BuildOcclusionProxy(shape, vertices);
        // Written once: a static range, which no frame's discard takes away.
        pcRedPrimitive* prim =
            pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, kOcclusionProxyLayout, kOcclusionProxyStride, n, 0, false);
        if (prim == nullptr) continue;
        if (void* v = prim->LockVertices()) {
            std::memcpy(v, vertices, size_t{n} * kOcclusionProxyStride);
            prim->UnlockVertices();
        }
        for (int i = 0; i < 3; ++i) {
            prim->boundsMin_[i] = -2.0f;
            prim->boundsMax_[i] = 2.0f;
        }
        p.shapes[shape] = prim;
    }
    // The release above left next equal to bankEnd, so without this no query could be taken until
    // the next frame start.
    StartOcclusionBank(GetFrameNumber());
}

void ReleaseOcclusionResources() {
    Pool& p = P();
    for (IDirect3DQuery9*& q : p.queries)
        if (q != nullptr) {
            q->Release();
            q = nullptr;
        }
    for (pcRedPrimitive*& s : p.shapes)
        if (s != nullptr) {
            s->Release();
            s = nullptr;
        }
    p.filled = 0;
    p.next = p.bankEnd = 0;
    p.testCount[0] = p.testCount[1] = 0;
    p.drawn[0] = p.drawn[1] = 0;
    p.bank = 0;
}

void StartOcclusionBank(uint32_t frameNumber) {
    Pool& p = P();
    p.bank = frameNumber & 1;
    p.next = p.bank * kOcclusionBankQueries;
    // Frame 7 uses bank 1: next is 2024 and bankEnd 4047, so queries 2024 to 4046 can be taken.
    p.bankEnd = p.next + kOcclusionBankQueries - 1;   // the bank's last query is never handed out
    // Only the new bank is emptied; the other keeps last frame's tests for ReadOcclusionTest.
    p.testCount[p.bank] = 0;
    p.drawn[p.bank] = 0;
}

IDirect3DQuery9* TakeOcclusionQuery() {
    Pool& p = P();
    if (p.filled == 0 || p.next >= p.bankEnd) return nullptr;
    return p.queries[p.next++];
}

bool AreOcclusionTestsAdmitted() { return P().filled > 0 && !Headless(); }

int RegisterOcclusionTest(const Matrix4& matrix, int shape, const Vector3& scale, int) {
    Pool& p = P();
    if (!AreOcclusionTestsAdmitted() || shape < 0 || shape >= kOcclusionShapes || p.shapes[shape] == nullptr)
        return -1;
    uint32_t& count = p.testCount[p.bank];
    if (count + 1 >= kOcclusionBankTests) return -1;
    // Taken after the other checks, so a test refused by them uses up no query.
    IDirect3DQuery9* query = TakeOcclusionQuery();
    if (query == nullptr) return -1;
    OcclusionTest& t = p.tests[p.bank][count];
    t.matrix = matrix;
    t.matrix.m[0][0] *= scale.x;
    t.matrix.m[1][1] *= scale.y;
    t.matrix.m[2][2] *= scale.z;
    t.shape = shape;
    t.query = query;
    return static_cast<int>(count++);
}

bool ReadOcclusionTest(int handle, DWORD* pixels) {
    // A handle of the last frame lies in the other bank.
    Pool& p = P();
    const uint32_t last = p.bank ^ 1;
    // Handles are plain indices without a frame number: one kept for longer than a frame could
    // name some other test.
    if (handle < 0 || static_cast<uint32_t>(handle) >= p.testCount[last] || pixels == nullptr) return false;
    const OcclusionTest& t = p.tests[last][handle];
    // Flags 0 asks for no flush; a result still pending gives S_FALSE, hence false.
    return t.query != nullptr && t.query->GetData(pixels, sizeof *pixels, 0) == S_OK;
}

void DrawOcclusionTests() {
    Pool& p = P();
    if (Headless() || GetRenderDeviceSlots().device == nullptr) return;
    const uint32_t bank = p.bank;
    if (p.drawn[bank] >= p.testCount[bank]) return;
    pcRedShader* normal = GetBuiltinShader(kBuiltinNormal);
    pcRedShader* z = GetBuiltinShader(kBuiltinZPrepass);
    DrawRecord* r = normal != nullptr && z != nullptr ? TakeDrawRecord() : nullptr;
    if (r == nullptr) {
        // No record (or no built-in shader): this frame's tests are not drawn.
        p.drawn[bank] = p.testCount[bank];
        return;
    }
    r->shader = normal;
    normal->AddRef();
    r->shaderList[0] = z;
    z->AddRef();
    r->shaderCount = 1;
    r->technique = 0;
    r->flags = kTestDrawFlags;
    r->lights = GetFixedLightSetB();
    const pcRedShaderDef* def = z->GetDefinition();
    // The low byte of the technique id goes into bits 8 to 15, combined with the variant key: id
    // 0x12 contributes 0x1200.
    const uint32_t key16 = (z->GetTechniqueId(0) & 0xFF) << 8 |
                           ComputeVariantKey(0x1002, 0, def != nullptr ? def->PassFlags(0, 0) : 0);
    for (uint32_t i = p.drawn[bank]; i < p.testCount[bank]; ++i) {
        OcclusionTest& t = p.tests[bank][i];
        pcRedPrimitive* shape = p.shapes[t.shape];
        // The record holds a reference to its primitive, swapped only when the shape changes, so a
        // run of equal shapes needs no further counting.
        if (r->primitive != shape) {
            if (r->primitive != nullptr) r->primitive->Release();
            r->primitive = shape;
            shape->AddRef();
        }
        r->world = &t.matrix;
        // The query counts the pixels passing the depth test between its begin and end, so just
        // this one draw may lie between them.
        t.query->Issue(D3DISSUE_BEGIN);
        DrawRecordDepthOnly(r, key16);
        t.query->Issue(D3DISSUE_END);
    }
    EndCurrentPass();
    p.drawn[bank] = p.testCount[bank];
    GiveBackDrawRecord(r);
}

uint32_t CountOcclusionQueries() { return P().filled; }
uint32_t CountOcclusionTests() { return P().testCount[P().bank]; }
uint32_t CountDrawnOcclusionTests() { return P().drawn[P().bank]; }
