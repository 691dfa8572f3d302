// The drawing of particle emitter instances: each live particle regenerated from its emission state's seeds and
// the emitter's path, evaluated by the transformers, thinned and faded by distance and handed to the particle
// renderer (billboards through a depth-sorted queue) or drawn as a model.
#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/ParticleEmitter.h"
#include "Source/effects/ParticleDepthOrder.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterInfoData.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/effects/ParticleLod.h"
#include "Source/effects/ParticleState.h"
#include "base/SinCosTable.h"

namespace {

constexpr int kFrameBuffer = 128;
// Checked before a batch is started; a batch begun below it may still fill the buffer up to
// kFrameBuffer, where the inner loop stops adding.
constexpr int kMaxPerState = 127;
constexpr int kMaxQueued = kMaxFarToNear;
constexpr int kMaxNestedSteps = 64;
constexpr uint32_t kWholeRect = RedParticleRenderer::kWholeTexture;

// Row: level of detail; column: the low two bits of the particle's index. Levels 0 to 3 keep four,
// three, two and one of every four particles.
constexpr uint8_t kKeep[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 1, 0}, {1, 0, 0, 0}};
// Marks the column that the next level drops: column 3 at level 0, column 1 at level 1, column 2
// at level 2. Fading it out first keeps particles from vanishing at once, so the two tables must
// be changed together.
constexpr uint8_t kFade[4][4] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};

// The defaults mean full detail with no culling box; 1.3 is also the size multiplier ComputeLod
// gives up close.
struct LodState {
    float alpha = 1.0f;
    int level = 0;
    float fraction = 1.0f;
    float sizeMultiplier = 1.3f;
    float minBillboard = 0.0f;
    Vector3 boxMin{-1e30f, -1e30f, -1e30f};
    Vector3 boxMax{1e30f, 1e30f, 1e30f};
    uint32_t flags = 0;
};

struct Camera {
    Vector3 position;
    Vector3 forward{0, 0, 1};   // the world matrix's third row: from the view backwards
};

struct Billboard {
    Vector3 position;
    float colour[4];
    float size;
    float rotation;
    float depth;
};

// Holds billboards of one texture and blend mode at a time, possibly from several emitter states,
// so that these are sorted together. A change of either must flush it first.
struct BillboardQueue {
    Billboard items[kMaxQueued];
    int count = 0;
    uint32_t texture = 0;
    int32_t blend = 0;
    float batchFloat = 0.0f;
    int32_t batchInteger = 0;
};

// Scratch space refilled from the start by each DrawState. Drawing a nested emitter overwrites it,
// which is why DrawNested keeps its parent particles in locals.
ParticleState s_particles[kFrameBuffer];
bool s_live[kFrameBuffer];
LodState s_lod;
BillboardQueue s_queue;
// Runs on across instances until it is reset. It counts what the renderer accepted plus models, so
// one streak can add three.
uint32_t s_drawn = 0;

Camera CurrentCamera() {
    Camera c;
    if (const RedCamera* cam = GetCurrentCamera()) {
        const Matrix4& m = cam->GetWorldMatrix();
        c.position = m.Row(3);
        c.forward = m.Row(2);
    }
    return c;
}


// ARGB bytes of a red, green, blue, alpha colour: each v x 255 held to 0 .. 255 (NaN 0) and truncated. The four
// channels in one register: max(v, 0) is v > 0 ? v : 0 and min(v, 255) is v < 255 ? v : 255, NaN included.
uint32_t ColourBytes(const float c[4]) {
    __m128 v = _mm_mul_ps(_mm_loadu_ps(c), _mm_set1_ps(255.0f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    // Blue, green, red, alpha: the bytes of the ARGB word from its lowest.
    const __m128i b = _mm_shuffle_epi32(_mm_cvttps_epi32(v), _MM_SHUFFLE(3, 0, 1, 2));
    // The values already lie in 0 to 255, so neither saturating pack changes them. Red 1, green
    // 0.5, blue 0, alpha 1 gives 0xFFFF7F00.
    const __m128i words = _mm_packs_epi32(b, b);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

void HsvToRgb(float* c) {
    const float h = c[0], s = c[1], v = c[2];
    if (s <= 0.0f) {
        c[0] = c[1] = c[2] = v;
        return;
    }
    // Hue is in turns and wraps, so -0.25 is the same as 0.75. A hue of 0.5 with full saturation
    // and value gives sector 3 and f 0, hence 0, 1, 1. The remainder by 6 also covers a tiny
    // negative hue, whose wrapped part can round up to a full turn.
    const float h6 = (h - std::floor(h)) * 6.0f;
    const int sector = static_cast<int>(h6) % 6;
    const float f = h6 - static_cast<float>(static_cast<int>(h6));
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    c[0] = rgb[sector][0];
    c[1] = rgb[sector][1];
    c[2] = rgb[sector][2];
}

// The faces count as inside; a NaN coordinate fails the comparisons, so such a particle is not
// drawn.
bool InBox(const Vector3& p) {
    return p.x >= s_lod.boxMin.x && p.y >= s_lod.boxMin.y && p.z >= s_lod.boxMin.z && p.x <= s_lod.boxMax.x &&
           p.y <= s_lod.boxMax.y && p.z <= s_lod.boxMax.z;
}

bool Add(int32_t kind, const Vector3& p, uint32_t colour, float size, float extra, uint32_t rect, const Vector3& a,
         const Vector3& b) {
    if (!RedParticleRenderer::AddParticle(kind, p, colour, size, extra, rect, a, b)) return false;
    ++s_drawn;
    return true;
}

// Draws the queued billboards far to near.
void FlushQueue() {
    BillboardQueue& q = s_queue;
    if (q.count == 0) return;
    RedParticleRenderer::BeginBatch(q.texture, q.blend, 0);
    RedParticleRenderer::SetBatchParams(q.batchFloat, q.batchInteger);
    const Camera cam = CurrentCamera();
    uint16_t kept[kMaxQueued];
    uint32_t depthBits[kMaxQueued];
    int n = 0;
    for (int i = 0; i < q.count; ++i) {
        Billboard& b = q.items[i];
        const Vector3 d = cam.position - b.position;
        // Distance in front of the camera less 1, since forward points backwards from the view.
        // What lies nearer than that or behind is dropped, NaN included; SortFarToNear needs the
        // positive values, as it compares their bits as integers.
        b.depth = cam.forward.x * d.x + cam.forward.y * d.y + cam.forward.z * d.z - 1.0f;
        if (!(b.depth > 0.0f)) continue;
        // A billboard nearer than its own size fades instead of filling the view: depth 0.5 with
        // size 2 keeps a quarter of its alpha.
        if (b.depth < b.size) b.colour[3] *= b.depth / b.size;
        kept[n] = static_cast<uint16_t>(i);
        depthBits[n++] = std::bit_cast<uint32_t>(b.depth);
    }
    uint16_t order[kMaxQueued];
    if (n > 0) SortFarToNear(depthBits, n, order);
    for (int k = 0; k < n; ++k) {
        // Two steps of indexing: order gives places in the compacted kept list, and kept gives
        // places in the queue.
        const Billboard& b = q.items[kept[order[k]]];
        Add(RedParticleRenderer::kBillboard, b.position, ColourBytes(b.colour), b.size, b.rotation, kWholeRect,
            Vector3(1, 0, 0), Vector3(0, 1, 0));
    }
    q.count = 0;
}

// The level of detail of an instance; false when it is not seen.
bool ComputeLod(const Vector3& c, float r, float far, float alpha, uint32_t flags) {
    const Camera cam = CurrentCamera();
    const float depth = Dot(cam.forward, cam.position - c);
    const float scale = 1.0f;
    const float f = std::fmax(scale * far, 1.0f);
    float a = alpha;
    // The last fifth of the range fades out: with a range of 100, depth 90 halves the alpha and
    // depth 100 brings it to 0.
    if (depth > 0.8f * f) a *= 1.0f - (depth - 0.8f * f) / (0.2f * f);
    if ((flags & 0x20000u) == 0) {
        // Unless the flag says otherwise, a second fade runs from A to B, the stretch where the
        // sphere meets the scene's limits. If B is not beyond A, the alpha drops to 0 just past A.
        const float A = scale * GetFarSceneStart() - r;
        const float B = r + scale * GetNearSceneFarClip();
        if (depth > A) a *= 1.0f - (B > A ? std::fmin((depth - A) / (B - A), 1.0f) : 1.0f);
    }
    // Written as a negation so that a NaN alpha is refused too; s_lod is then left as it was.
    if (!(a > 0.0f)) return false;
    const float divisor = std::fmax(std::fmin(f, 90.0f) + GetParticleDetailBias() - 20.0f, 1.0f);
    // A continuous level from 0 to 3. With a range of 90 or more, no bias and radius 0, the
    // divisor is 70, so depth 55 gives 4 / 70 x 35 = 2.
    float w = 4.0f / divisor * (depth - r - 20.0f);
    w = std::isfinite(w) ? std::clamp(w, 0.0f, 3.0f) : 0.0f;
    s_lod.alpha = a;
    s_lod.level = w >= 3.0f ? 3 : static_cast<int>(w);
    // Falls from 1 towards 0 as the next level nears: w 2.25 is level 2 with fraction 0.75. It is
    // the alpha of the particles marked in kFade; level 3 marks none.
    s_lod.fraction = w >= 3.0f ? 1.0f : 1.0f - (w - static_cast<float>(s_lod.level));
    // The particles left grow as others are thinned out, from 1.3 times up to w 1 to 1.5 times at
    // w 3.
    s_lod.sizeMultiplier = 1.2f + 0.1f * std::fmax(w, 1.0f);
    s_lod.minBillboard = 0.01f + 0.002f * (depth - r);
    s_lod.flags = flags;
    return true;
}

void ResetLod() { s_lod = LodState(); }

// The rectangle of animation frame f (1/256 of the texture, inclusive); false without a column.
bool FrameRect(const ParticleDrawSettings& d, uint32_t f, uint32_t* rect) {
    const int shift = static_cast<int>(d.frameSizeExponent);
    const int cols = static_cast<int>(d.widthExponent) - shift;
    const int rows = static_cast<int>(d.heightExponent) - shift;
    // More than 8 halvings would shrink a cell below one of the 256 units, leaving it no width or
    // height.
    if (cols < 0 || rows < 0 || cols > 8 || rows > 8) return false;
    const uint32_t columns = 1u << cols;
    const uint32_t w = 256u >> cols, h = 256u >> rows;
    // Exponents 8 and 8 with frame size 6 give 4 by 4 cells of 64, so frame 5 runs from 64, 64 to
    // 127, 127. Frames past the last row start again at the top.
    const uint32_t left = (f % columns) * w, top = ((f / columns) % (1u << rows)) * h;
    *rect = left | top << 8 | std::min(left + w - 1, 255u) << 16 | std::min(top + h - 1, 255u) << 24;
    return true;
}

struct DrawContext {
    const ParticleDrawSettings* draw;
    bool first = true;   // a strip's first particle
};

void DrawParticle(DrawContext& ctx, ParticleState& p, bool last) {
    const ParticleDrawSettings& d = *ctx.draw;
    const int type = d.type;
    // An invisible strip particle must stay, because dropping it could lose the strip's first or
    // last point.
    if (type != ParticleDrawSettings::kStrip && p.colour[3] <= 0.0f) return;
    const float size = p.size * s_lod.sizeMultiplier;
    if (type == ParticleDrawSettings::kBillboard && size < s_lod.minBillboard) return;
    int32_t kind = 0;
    switch (type) {
        case ParticleDrawSettings::kStrip: kind = last ? 3 : 2; break;
        case ParticleDrawSettings::kAnimated: kind = 7; break;
        case ParticleDrawSettings::kModel: kind = 8; break;
        case ParticleDrawSettings::kPlane: kind = 6; break;
        default: kind = 0; break;
    }
    // The batch is opened by the first particle that gets this far, so a state with nothing
    // visible costs no batch. Billboards only queue, and states of equal texture and blend share
    // the queue. For the other types the queue is flushed before BeginBatch, since FlushQueue
    // opens a batch of its own.
    if (ctx.draw->batchReset != 0 && type != ParticleDrawSettings::kModel) {
        if (type == ParticleDrawSettings::kBillboard) {
            if (s_queue.count > 0 && (s_queue.texture != d.texture || s_queue.blend != d.blend)) FlushQueue();
            s_queue.texture = d.texture;
            s_queue.blend = d.blend;
            s_queue.batchFloat = d.batchFloat;
            s_queue.batchInteger = d.batchInteger;
        } else {
            FlushQueue();
            RedParticleRenderer::BeginBatch(d.texture, d.blend, 0);
            RedParticleRenderer::SetBatchParams(d.batchFloat, d.batchInteger);
        }
    }
    // The cast is valid because DrawState passes settings that it holds as non-const.
    const_cast<ParticleDrawSettings*>(ctx.draw)->batchReset = 0;
    // Strip points are sent as kind 1 for the start, 2 for the middle and 3 for the end.
    if (type == ParticleDrawSettings::kStrip) {
        if (ctx.first) {
            ctx.first = false;
            if (last) return;   // a strip of one draws nothing
            kind = 1;
        }
    }
    float c[4] = {p.colour[0], p.colour[1], p.colour[2], p.colour[3]};
    const float a = p.colour[3];
    // The mean of the alpha and a curve that rises faster: 0.5 becomes (0.75 + 0.5) / 2 = 0.625,
    // while 0 and 1 stay where they are.
    float alpha = (1.0f - (1.0f - a) * (1.0f - a) + a) * 0.5f;
    if (d.blend == 2) alpha = std::fmin(2.0f * alpha, 1.0f);
    // Strips are neither thinned nor faded by distance, as their points belong together.
    if (type != ParticleDrawSettings::kStrip) {
        alpha *= s_lod.alpha;
        if (kFade[s_lod.level][p.variant & 3] != 0) alpha *= s_lod.fraction;
    }
    c[3] = alpha;
    if (p.colourMode == 1) HsvToRgb(c);
    if (!InBox(p.position)) return;
    const Vector3 x(1, 0, 0), y(0, 1, 0);
    switch (type) {
        case ParticleDrawSettings::kBillboard: {
            // A full queue drops further billboards until it is flushed.
            if (s_queue.count >= kMaxQueued) return;
            Billboard& b = s_queue.items[s_queue.count++];
            b.position = p.position;
            for (int i = 0; i < 4; ++i) b.colour[i] = c[i];
            b.size = size;
            b.rotation = p.rotation;
            break;
        }
        case ParticleDrawSettings::kStrip:
            Add(kind, p.position, ColourBytes(c), size, p.rotation, kWholeRect, x, y);
            break;
        case ParticleDrawSettings::kAnimated: {
            uint32_t rect = 0;
            // Frame 0xFF stands for no picture, as when an unlooped animation has run out.
            if (p.frame == 0xFF || !FrameRect(d, p.frame, &rect)) return;
            Add(7, p.position, ColourBytes(c), size, p.rotation, rect, x, y);
            break;
        }
        case ParticleDrawSettings::kModel: {
            if (d.model == nullptr) return;
            // A turn about the y axis with uniform scale. The size is the particle's own, without
            // the multiplier for distance, as models do not replace thinned neighbours by growing.
            const float cr = std::cos(p.rotation), sr = std::sin(p.rotation), s = p.size;
            Matrix4 local(cr * s, 0, -sr * s, 0, 0, s, 0, 0, sr * s, 0, cr * s, 0, 0, 0, 0, 1);
            Matrix4 world = p.snapshot != nullptr ? local * p.snapshot->frame : local;
            // Set after the product: the particle's position already includes the path, so the
            // frame may add only its rotation.
            world.Row(3) = p.position;
            world.m[3][3] = 1.0f;
            const uint32_t flags = d.blend == 1 ? 0x800001u : (d.blend == 2 ? 0x41u : 1u);
            d.model->Render(&world, nullptr, ColourBytes(c), flags, nullptr);
            ++s_drawn;
            break;
        }
        case ParticleDrawSettings::kPlane: {
            // One number holds both plane and angle: the whole part picks the axis pair and the
            // fraction is the turn. 7.25 gives pair 1, the y and z axes, turned by a quarter.
            const float turns = std::fmax(p.rotation, 0.0f);
            const int pair = static_cast<int>(turns) % 6;
            const float angle = (turns - std::floor(turns)) * 6.2831853f;
            static const Vector3 kAxes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
            static const int kPairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 0}, {2, 1}, {0, 2}};
            float sn = 0.0f, cs = 1.0f;
            FastSinCos(angle, &sn, &cs);
            const Vector3& A = kAxes[kPairs[pair][0]];
            const Vector3& B = kAxes[kPairs[pair][1]];
            Vector3 a1 = A * cs + B * sn, a2 = B * cs - A * sn;
            // The axes follow the snapshot's orientation only for particles that follow the
            // emitter; otherwise they stay in world directions.
            if (p.follow != 0 && p.snapshot != nullptr) {
                Vector3 t1, t2;
                D3DXVec3TransformNormal(&t1, &a1, &p.snapshot->frame);
                D3DXVec3TransformNormal(&t2, &a2, &p.snapshot->frame);
                a1 = t1;
                a2 = t2;
            }
            Add(6, p.position, ColourBytes(c), size, 0.0f, kWholeRect, a1, a2);
            break;
        }
        case ParticleDrawSettings::kStreak: {
            // The streak trails behind the particle: a speed of 10, a streak length of 0.1 and a
            // multiplier of 1.3 put the tail 1.3 units back. Its three points run from tail to
            // head.
            const Vector3 length = p.velocity * (d.streakLength * s_lod.sizeMultiplier);
            uint32_t rect = kWholeRect;
            // FrameRect writes the rectangle only on success, so a failure leaves the whole
            // texture.
            if (p.frame != 0xFF) FrameRect(d, p.frame, &rect);
            const uint32_t colour = ColourBytes(c);
            Add(1, p.position - length, colour, size, 0.0f, rect, x, y);
            Add(2, p.position - length * 0.5f, colour, size, 0.5f, rect, x, y);
            Add(3, p.position, colour, size, 1.0f, rect, x, y);
            break;
        }
        default: break;
    }
}

// Moves a batch time past the snapshots it has left behind (the newest one keeps any remainder).
void SkipPassedSnapshots(const ParticleEmitterInfoData*& sn, float& t) {
    // A time of 2.5 over durations 1, 1 and 5 ends on the third snapshot with 0.5 left.
    while (t > sn->duration && sn->newer != nullptr) {
        t -= sn->duration;
        sn = sn->newer;
    }
}

// Moves the snapshot's frame along its velocity to the batch's time; the rotation stays that of
// the snapshot.
Matrix4 BatchFrame(const ParticleEmitterInfoData* s, float t) {
    Matrix4 m = s->frame;
    m.Row(3) = m.Row(3) + s->velocity * t;
    return m;
}

// How many particles of a batch of `size` show under the emission of its stretch of path.
int32_t ShownOfBatch(const ParticleEmitterInfoData* sn, int32_t size) {
    // Rounds to the nearest: 5 particles at emission 0.5 show 3. An emission of 1 or more, or NaN,
    // shows the full batch.
    const float e = sn->emission;
    if (!(e < 1.0f)) return size;
    return e > 0.0f ? static_cast<int32_t>(static_cast<float>(size) * e + 0.5f) : 0;
}

}  // namespace

uint32_t ParticleEmitterObject::GetDrawnParticleCount() { return s_drawn; }
void ParticleEmitterObject::ResetDrawnParticleCount() { s_drawn = 0; }

void ParticleEmitterObject::Draw(int, float alpha, uint32_t flags) {
    if (chain_ == nullptr || RedParticleRenderer::IsBatchTableFull()) return;
    // A network client draws an attached emitter where it draws the object.
    const Vector3 before = GetWorldMatrix().Row(3);
    FollowAttachedObject();
    const Vector3 offset = GetWorldMatrix().Row(3) - before;
    // Particles are regenerated from the snapshots, so the whole path shifts by the same offset;
    // moving only the newest would stretch the trail.
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
        for (ParticleEmitterInfoData* s = chain_->firstSnapshot; s != nullptr; s = s->newer) {
            s->frame.Row(3) = s->frame.Row(3) + offset;
            s->frame.m[3][3] = 1.0f;
        }
    // With noCulling_ set, s_lod is used as the caller left it and the queue is not flushed here,
    // so the billboards can join the caller's.
    if (noCulling_ == 0) {
        const float far = GetParticleLodDistance(emitterClass_ != nullptr ? emitterClass_->lodTable : 0);
        if (!ComputeLod(GetCenter(), GetRadius(), far, alpha, flags)) return;
        s_lod.boxMin = boundsCentre_ - halfExtents_ - Vector3(450, 450, 450);
        s_lod.boxMax = boundsCentre_ + halfExtents_ + Vector3(450, 450, 450);
    }
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next) DrawState(*e, age_);
    if (noCulling_ == 0) {
        FlushQueue();
        RedParticleRenderer::Flush();
    }
}

void ParticleEmitterObject::DrawState(ParticleEmitter& e, float now) {
    ParticleEmitterClass& c = *e.cls;
    ParticleDrawSettings& d = c.draw;
    if (d.type == ParticleDrawSettings::kEmitters) {
        DrawNested(e, now);
        return;
    }
    // The walk uses local copies of the batch time, count and seed, so drawing does not advance
    // the state and the same instant gives the same particles.
    const ParticleEmitterInfoData* sn = e.firstSnapshot;
    if (sn == nullptr || newest_ == nullptr || !c.emits) return;
    float t = e.batchTime;
    uint32_t index = static_cast<uint32_t>(e.emitted);
    uint32_t seed = e.batchSeed;
    SkipPassedSnapshots(sn, t);
    d.batchReset = 1;
    int n = 0;
    bool last = false;
    for (int walked = 0; walked < ParticleEmitter::kMaxBatchesPerCall; ++walked) {
        const float emission = sn->startTime + t;
        // Batches come in time order, so the first one still to come, or past the end or the
        // limit, ends the walk.
        if (emission > now || !(emission < e.endTime) || (e.limit >= 0 && !(e.limit > static_cast<int32_t>(index))) ||
            n >= kMaxPerState)
            break;
        float interval = 0.0f;
        int32_t size = 0;
        ParticleEmitter::NextBatch(c, seed, &interval, &size);
        // The batch that crosses the limit is cut: limit 10 with 8 already emitted leaves 2 of a
        // batch of 5.
        if (e.limit >= 0 && size > e.limit - static_cast<int32_t>(index)) size = e.limit - static_cast<int32_t>(index);
        // A following class places its particles at the emitter's newest frame; the others stay
        // where the path was when they were emitted.
        Matrix4 frame = c.followEmitter != 0 ? newest_->frame : (last ? sn->frame : BatchFrame(sn, t));
        if (c.ignoreRotation != 0) {
            frame.Row(0) = Vector3(1, 0, 0);
            frame.Row(1) = Vector3(0, 1, 0);
            frame.Row(2) = Vector3(0, 0, 1);
            frame.m[0][3] = frame.m[1][3] = frame.m[2][3] = 0.0f;
        }
        RandomGenerator g;
        // Seeded anew for each batch, so a particle's number depends on its place among those kept
        // in its batch and not on how many batches Step has retired.
        g.Seed(e.particleSeed);
        uint32_t seeds[kFrameBuffer], indices[kFrameBuffer];
        int made = 0;
        const int32_t shown = ShownOfBatch(sn, size);
        // The index advances for skipped particles too: the limit counts them, and the thinning
        // pattern must not shift.
        for (int32_t k = 0; k < size; ++k, ++index) {
            if (k >= shown || n + made >= kFrameBuffer) continue;
            if (d.type != ParticleDrawSettings::kStrip && kKeep[s_lod.level][index & 3u] == 0) continue;
            seeds[made] = g.NextInt();
            indices[made++] = index;
        }
        EmitParticles(c.spawn, s_particles + n, made, frame, seeds, indices, now - emission, e.sizeFactor, sn->velocity,
                      e.speedBias, c.followEmitter);
        const uint8_t firstFrame = d.type == ParticleDrawSettings::kAnimated ? 0 : 0xFF;
        // Scales by when the batch was emitted, not by the particle's age: with a fade-in time of
        // 2, a batch from time 0.5 gets a quarter of its alpha.
        const bool fading = emission < c.spawn.fadeInTime && c.spawn.fadeInTime > 0.0f;
        for (int k = n; k < n + made; ++k) {
            ParticleState& p = s_particles[k];
            p.snapshot = sn;
            p.frame = firstFrame;
            if (d.type == ParticleDrawSettings::kStrip) p.rotation *= now;
            if (fading) p.colour[3] *= emission / c.spawn.fadeInTime;
        }
        // The particles of a batch share one age, so a single result marks them live or dead
        // together.
        const bool live = ApplyParticleTransformers(c.transformers, s_particles + n, made, now - emission, e.sizeFactor);
        for (int k = n; k < n + made; ++k) s_live[k] = live;
        n += made;
        if (last) break;
        t += interval;
        SkipPassedSnapshots(sn, t);
        if (t > sn->duration && sn->newer == nullptr) {
            // Beyond the present: one last batch at the newest snapshot itself.
            t = 0.0f;
            last = true;
        }
    }
    int live = 0;
    // The live particles are counted before drawing starts, because a strip needs at least three
    // and its last point must be marked as such.
    for (int i = 0; i < n; ++i) {
        ParticleState& p = s_particles[i];
        if (!s_live[i]) continue;
        if (d.type == ParticleDrawSettings::kAnimated) {
            const float f = d.frameTime > 0.0f ? p.age / d.frameTime : 0.0f;
            const int32_t count = ClampedCount(d.frameCount, 0.0f, 255.0f);
            const int32_t frame = ClampedCount(f, 0.0f, 1e6f);
            if (count <= 0) p.frame = 0xFF;
            else if (d.loopFrames != 0) p.frame = static_cast<uint8_t>(frame % count);
            else p.frame = frame >= count ? 0xFF : static_cast<uint8_t>(frame);
        }
        for (int k = 0; k < 4; ++k) p.colour[k] *= e.colour[k];
        ++live;
    }
    if (d.type == ParticleDrawSettings::kStrip && live < 3) return;
    DrawContext ctx{&d};
    int seen = 0;
    for (int i = 0; i < n; ++i) {
        if (!s_live[i]) continue;
        ++seen;
        // Equal counts mark the last live particle, which ends a strip.
        DrawParticle(ctx, s_particles[i], seen == live);
    }
}

void ParticleEmitterObject::DrawNested(ParticleEmitter& e, float now) {
    ParticleEmitterClass& c = *e.cls;
    ParticleEmitterClass* nested = c.draw.nested;
    const ParticleEmitterInfoData* sn = e.firstSnapshot;
    // One shared proxy plays the nested emitters in turn. It refuses to draw nested emitters
    // itself, which would rebuild it while in use, so nesting is drawn one level deep.
    if (nested == nullptr || sn == nullptr || this == &Proxy()) return;
    ParticleEmitterObject& proxy = Proxy();
    float t = e.batchTime;
    uint32_t index = static_cast<uint32_t>(e.emitted);
    uint32_t seed = e.batchSeed;
    SkipPassedSnapshots(sn, t);
    int drawn = 0;
    // The walk also stops at index 31, since each particle here costs a full replay of an emitter.
    for (int walked = 0; walked < ParticleEmitter::kMaxBatchesPerCall && index < 31 && drawn < kFrameBuffer; ++walked) {
        const float emission = sn->startTime + t;
        if (emission > now || !(emission < e.endTime) || (e.limit >= 0 && !(e.limit > static_cast<int32_t>(index))))
            break;
        float interval = 0.0f;
        int32_t size = 0;
        ParticleEmitter::NextBatch(c, seed, &interval, &size);
        if (e.limit >= 0 && size > e.limit - static_cast<int32_t>(index)) size = e.limit - static_cast<int32_t>(index);
        const Matrix4 frame = BatchFrame(sn, t);
        RandomGenerator g;
        g.Seed(e.particleSeed);
        uint32_t nestedSeed = 0;
        // Each batch shows the share of its stretch's emission, as a plain emitter's does.
        const int32_t shown = ShownOfBatch(sn, size);
        for (int32_t k = 0; k < size && index < 31 && drawn < kFrameBuffer; ++k, ++index) {
            if (k >= shown) continue;
            ++drawn;
            // The first particle's seed comes from the batch seed and the next from its
            // predecessor's, so each nested emitter looks the same from frame to frame. It is set
            // on the class before the rebuild, because ParticleEmitter::Init reads it there.
            RandomGenerator ns(k == 0 ? seed : nestedSeed);
            ns.NextInt();
            nestedSeed = ns.NextInt();
            nested->SetSeed(nestedSeed);
            ParticleState parent;
            EmitParticle(c.spawn, parent, frame, g.NextInt(), index, now - emission, e.sizeFactor, sn->velocity,
                         e.speedBias, c.followEmitter);
            proxy.RebuildForNested(nested, e.particleSeed + 10u * index);
            if (proxy.chain_ == nullptr) return;
            // The parent's life replayed in steps of 0.3 s, the proxy placed where it was.
            const float age = parent.age;
            // The loop below is left only by break, so the flag is cleared again after it; a
            // return inside would leave it set.
            ProxyRunning() = true;
            float previous = 0.0f;
            for (int step = 0; step < kMaxNestedSteps; ++step) {
                // An age of 0.7 is replayed at 0, 0.3, 0.6 and 0.7, and Run gets the differences.
                // The last of the 64 steps is at 18.9 s.
                const float at = std::fmin(0.3f * static_cast<float>(step), age);
                // Starts from the untouched parent at each step, because the transformers work
                // from its spawn state and change what they are given.
                ParticleState p = parent;
                p.age = at;
                if (!ApplyParticleTransformers(c.transformers, p, e.sizeFactor)) break;
                Vector3 place = p.position;
                proxy.PlaceAtPointUpright(&place, false);
                proxy.Run(at - previous);
                previous = at;
                if (proxy.chain_ == nullptr || !(at < age)) break;
            }
            ProxyRunning() = false;
            ParticleState last = parent;
            last.age = age;
            // Evaluated once more at the full age for the colour the nested emitter takes on; a
            // parent that has died draws nothing.
            if (!ApplyParticleTransformers(c.transformers, last, e.sizeFactor)) continue;
            proxy.SetColor(Vector4(last.colour[0] * e.colour[0], last.colour[1] * e.colour[1],
                                   last.colour[2] * e.colour[2], last.colour[3] * e.colour[3]));
            // The proxy draws at full detail without the outer box, and the outer settings return
            // for the next particle.
            const LodState outer = s_lod;
            ResetLod();
            proxy.Draw(0, 1.0f, 0);
            s_lod = outer;
        }
        t += interval;
        SkipPassedSnapshots(sn, t);
        if (t > sn->duration && sn->newer == nullptr) break;
    }
}
