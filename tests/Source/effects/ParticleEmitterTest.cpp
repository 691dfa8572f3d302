// Particle emitters through the level reader and the scheduler: classes read
// from "fx__" records, instances placed and run by the passes, their batches,
// snapshots and ends, the transformers, and what their drawing hands the
// particle renderer (recorded through its particle hook).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ParticleEmitter.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterInfoData.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/effects/ParticleState.h"
#include "Source/effects/ParticleTransformer.h"
#include "Source/effects/SkyRenderServices.h"
#include "Source/world/SkyDome.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/ObjectWorldTest.h"
#include "support/RecordingRenderDevice.h"
#include "support/TestRedModels.h"

namespace {

using V = ChunkWriter::Value;
using Records = std::function<void(ChunkWriter&)>;

// Keys of the records (the reader's tables).
constexpr uint32_t kEmitter = 0xCEBB215Fu;
// These keys are written as numbers and must match the reader's; the group further down is hashed
// from the property names instead.
constexpr uint32_t kStartDelay = 0x826CD95Eu, kInterval = 0x78FC3314u, kBatch = 0x33CBB418u, kTotal = 0x865D5C88u;
constexpr uint32_t kSpawn = 0x4936726Fu, kTransform = 0xF1773BF8u, kDraw = 0x2A6D8591u;
constexpr uint32_t kLifetime = 0x5212ABEEu, kNext = 0x5CB68DE8u, kAccelerate = 0x9D9F16F0u, kAdd = 0x184B0014u,
                   kTo = 0x4CFD5078u, kScale = 0x82971C71u;
constexpr uint32_t kDistance = 0x9FF363C0u, kSpeed = 0x983C4168u, kFadeIn = 0x5083ECD9u;
constexpr uint32_t kRotationSpread = 0x3D4CEF81u, kRotationSpeed = 0x164B5138u;
const uint32_t kSize = HashName("size"), kAlpha = HashName("alpha"), kPosition = HashName("position"),
               kColour = HashName("color"), kRotation = HashName("Rotation"), kType = HashName("type");

struct Drawn {
    ParticleRecord record;
    uint32_t texture;
};
std::vector<Drawn> s_drawn;
void Hook(const ParticleRecord& r, const ParticleBatch& b) { s_drawn.push_back({r, b.texture}); }

class ParticleEmitters : public ObjectWorldTest {
protected:
    // The particle renderer starts on the open device and before the effects are made. The emitter
    // settings are reset so that a value from one test does not reach the next.
    void SetUp() override {
        ObjectWorldTest::SetUp();
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedParticleRenderer::Startup();
        RedParticleRenderer::SetParticleHook(&Hook);
        ResetParticleEmitterSettings();
        CreateAllEffects();
        // The camera at the origin looking along +z: an emitter at (0, 0, d) lies d ahead.
        camera_.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));
        SetCurrentCamera(&camera_);
        s_drawn.clear();
    }
    // The camera is a member of the fixture, so the renderer lets go of it first. Effects and
    // emitters are released while the particle renderer and the device still exist.
    void TearDown() override {
        SetCurrentCamera(nullptr);
        DestroyAllEffects();
        ReleaseParticleEmitters();
        RedParticleRenderer::SetParticleHook(nullptr);
        RedParticleRenderer::Shutdown();
        CloseRenderDevice();
        ObjectWorldTest::TearDown();
    }

    // Reads one "fx__" chunk: an emitter class `name` with the records.
    ParticleEmitterClass* Read(const char* name, const Records& records) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName(name));
        w.Property(kEmitter, {});
        w.Begin("SCOP");
        records(w);
        w.End();
        w.End();
        w.End();
        // The bytes are kept for the whole test. When the outer vector grows it moves the inner
        // ones, and their data stays at the same address.
        bytes_.push_back(w.Bytes());
        FileStream stream;
        stream.OpenMemory(bytes_.back().data(), static_cast<uint32_t>(bytes_.back().size()));
        if (!ReadLevelStream(stream)) return nullptr;
        // The class is looked up by the hash of its name and cast without a check, so `name` must
        // not be shared with an effect class of another kind.
        return static_cast<ParticleEmitterClass*>(OvEffectClass::Find(HashName(name)));
    }
    // Writes a property followed by a SCOP chunk, the form in which the reader takes the inner
    // records as belonging to that property. Calls nest through `inner`.
    static void Scope(ChunkWriter& w, uint32_t key, std::initializer_list<V> values, const Records& inner) {
        w.Property(key, values);
        w.Begin("SCOP");
        inner(w);
        w.End();
    }
    // The common parts: no spread anywhere so that particles are plain to predict.
    static void Still(ChunkWriter& w, float lifetime, float alpha = 255.0f, float size = 1.0f) {
        // For size and alpha the pair {0, x} gives x itself and not a value between 0 and x: {0,
        // 1} is drawn below as size 1 x 1.3, and {0, 255} as 191 where three quarters of the alpha
        // remain.
        Scope(w, kSpawn, {}, [=](ChunkWriter& s) {
            s.Property(kDistance, {V(0.0f)});
            s.Property(kSpeed, {V(0.0f)});
            s.Property(kSize, {V(0.0f), V(size)});
            s.Property(kAlpha, {V(0.0f), V(alpha)});
            s.Property(kRotationSpread, {V(0.0f), V(0.0f)});
            s.Property(kRotationSpeed, {V(0.0f), V(0.0f)});
        });
        Scope(w, kTransform, {}, [=](ChunkWriter& t) { t.Property(kLifetime, {V(lifetime)}); });
    }

    ParticleEmitterObject* Place(ParticleEmitterClass* cls, const Vector3& at) {
        auto* e = static_cast<ParticleEmitterObject*>(cls->CreateInstance());
        if (e != nullptr) {
            points_.push_back(at);
            // With false the emitter stays where it was placed, which matters because callers pass
            // temporary vectors. The snapshot test passes true and then moves its own point.
            e->PlaceAtPointUpright(&at, false);
        }
        return e;
    }
    // One frame: both scheduler passes, then the instance's drawing; the particles it handed over.
    int Frame(KtlHandleRef<OvEffectObject>& held, float dt) {
        // Both passes run with the same dt, and either may end the instance, so the handle is
        // asked again before drawing. A result of 0 means nothing was drawn or the instance is
        // gone; a caller that must tell these apart checks `held`.
        RunThreadSchedules(false, false, dt);
        RunThreadSchedules(true, false, dt);
        s_drawn.clear();
        if (auto* e = static_cast<ParticleEmitterObject*>(held.Get())) e->Draw(0, 1.0f, 0);
        RedParticleRenderer::Flush();
        return static_cast<int>(s_drawn.size());
    }
    // Frames until `seconds` have passed; false when the instance ended before.
    bool RunFor(KtlHandleRef<OvEffectObject>& held, float seconds, float dt = 0.05f) {
        // The small margin keeps rounding in the summed float from adding a frame: 1.0 s at 0.05 s
        // is 20 frames. The handle is checked after each frame, so the loop stops as soon as the
        // instance has ended.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            Frame(held, dt);
            if (held.Get() == nullptr) return false;
        }
        return true;
    }

public:
    // OneParticle below is a free function and cannot reach the protected helpers, so these three
    // pass its calls on.
    ParticleEmitterClass* ReadFor(const char* name, const Records& r) { return Read(name, r); }
    static void StillFor(ChunkWriter& w, float lifetime) { Still(w, lifetime); }
    static void ScopeFor(ChunkWriter& w, uint32_t key, std::initializer_list<V> values, const Records& inner) {
        Scope(w, key, values, inner);
    }

protected:
    RedCamera camera_;
    std::vector<std::vector<uint8_t>> bytes_;
    std::vector<Vector3> points_;
};

// ---- Classes ----

TEST_F(ParticleEmitters, RecordsSetTheClassAndTheAdjustmentsFollowTheViews) {
    ParticleEmitterClass* c = Read("tst_read", [](ChunkWriter& w) {
        w.Property(kStartDelay, {V(0.5f)});
        // The larger value comes first, yet the range is stored as a lowest value of 2 and a
        // spread of 2, thus 2 to 4.
        w.Property(kBatch, {V(4.0f), V(2.0f)});
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kInterval, {V(std::nanf(""))});   // not finite: 0
        w.Property(0xCBBFDF2Bu, {V(25.0f)});          // radius: the large table
        w.Property(0xA7FC4DE1u, {});                  // follow emitter
        w.Property(HashName("red"), {V(255.0f), V(0.0f)});
    });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), OvEffectClass::kParticleEmitter);
    EXPECT_EQ(c->startDelay, (ParticleRange{0.5f, 0.0f}));
    EXPECT_EQ(c->batchSize, (ParticleRange{2.0f, 2.0f}));
    EXPECT_EQ(c->batchInterval, (ParticleRange{0.1f, 0.1f})) << "unlimited without an interval: 0.1 to 0.2 s";
    EXPECT_EQ(c->lodTable, ParticleEmitterClass::kLarge);
    EXPECT_EQ(c->followEmitter, 1);
    // The record runs from 0 to 255 and is scaled to 0..1, so the spread is 255 / 255 = 1.
    EXPECT_FLOAT_EQ(c->colourFactor[0].spread, 1.0f);
    EXPECT_EQ(GetEffectReadCounts().entered, 1u);

    // Two views halve a total count, never below 1.
    CreateCameraManager(2);
    ParticleEmitterClass* split = Read("tst_split", [](ChunkWriter& w) { w.Property(kTotal, {V(40.0f)}); });
    ParticleEmitterClass* one = Read("tst_one", [](ChunkWriter& w) { w.Property(kTotal, {V(1.0f)}); });
    // The share for two views is worked out while the class is read. Going back to one view here
    // leaves the stored counts as they are: 40 / 2 = 20, and 1 instead of 0.5.
    CreateCameraManager(1);
    ASSERT_NE(split, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(split->totalCount, (ParticleRange{20.0f, 0.0f}));
    EXPECT_EQ(one->totalCount, (ParticleRange{1.0f, 0.0f}));

    // Emitter scopes nest at most 8 deep: the ninth is left out.
    ParticleEmitterClass* deep = Read("tst_deep", [](ChunkWriter& w) {
        std::function<void(ChunkWriter&, int)> nest = [&](ChunkWriter& s, int left) {
            if (left == 0) return;
            Scope(s, kEmitter, {}, [&](ChunkWriter& inner) { nest(inner, left - 1); });
        };
        // Ten scopes inside the class's own make eleven levels in the file. The chain keeps eight,
        // the class itself among them, and the read still succeeds.
        nest(w, 10);
    });
    ASSERT_NE(deep, nullptr);
    int chain = 0;
    for (ParticleEmitterClass* k = deep; k != nullptr; k = k->next) ++chain;
    EXPECT_EQ(chain, 8);
}

TEST_F(ParticleEmitters, ANeverEndingBatchWalkEmitsNothingAndEnds) {
    ParticleEmitterClass* c = Read("tst_stuck", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f), V(3.0f)});   // may draw unlimited
        // A batch of 0 never brings the count nearer to its end, and a total drawn below 0 sets no
        // end either. The class is therefore marked as not emitting, and its instance ends instead
        // of looping.
        w.Property(kBatch, {V(0.0f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->emits);
    KtlHandleRef<OvEffectObject> held(Place(c, Vector3(0, 0, 10)));
    EXPECT_FALSE(RunFor(held, 0.5f)) << "ends at once instead of walking batches forever";
}

// ---- Emission ----

TEST_F(ParticleEmitters, FiveInBatchesOfTwoAreTwoTwoAndOneThenTheInstanceEnds) {
    // The batches come at about 0, 0.5 and 1.0 s with 2, 2 and 1 particles that live 1 s. At 1.2 s
    // the second and third are alive, 2 + 1 = 3, and at 1.7 s the third alone. The last dies near
    // 2.0 s, well inside the 60 frames of 3 s.
    ParticleEmitterClass* c = Read("tst_five", [](ChunkWriter& w) {
        w.Property(kTotal, {V(5.0f)});
        w.Property(kBatch, {V(2.0f)});
        w.Property(kInterval, {V(0.5f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    auto* e = Place(c, Vector3(0, 0, 10));
    ASSERT_NE(e, nullptr);
    KtlHandleRef<OvEffectObject> held(e);
    std::vector<int> emitted;
    int at12 = -1, at17 = -1;
    for (int f = 1; f <= 60 && held.Get() != nullptr; ++f) {
        const int n = Frame(held, 0.05f);
        if (f == 24) at12 = n;   // 1.2 s: batches 1 and 2 live
        if (f == 34) at17 = n;   // 1.7 s: batch 2
        if (ParticleEmitterObject* live = static_cast<ParticleEmitterObject*>(held.Get()))
            if (emitted.empty() || emitted.back() != live->GetChain()->emitted) emitted.push_back(live->GetChain()->emitted);
    }
    EXPECT_EQ(emitted, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(at12, 3);
    EXPECT_EQ(at17, 1);
    EXPECT_EQ(held.Get(), nullptr) << "the last particle died: the instance is gone";
}

TEST_F(ParticleEmitters, LimitsAndBatchesStopAt128AndUnlimitedEmittersEmitEveryTenthToFifth) {
    ParticleEmitterClass* big = Read("tst_big", [](ChunkWriter& w) {
        w.Property(kTotal, {V(300.0f)});
        w.Property(kBatch, {V(200.0f)});
        w.Property(kInterval, {V(1.0f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(big, nullptr);
    ParticleEmitter* state = ParticleEmitter::Create(big);
    ASSERT_NE(state, nullptr);
    // Both the total of 300 and the batch of 200 are cut to 128, the total in the state's limit
    // and the batch when NextBatch draws it.
    EXPECT_EQ(state->limit, 128);
    float interval = 0.0f;
    int32_t size = 0;
    // The walk uses a copy of the seed, so trying out a batch leaves the state's own sequence
    // where it was.
    uint32_t seed = state->batchSeed;
    ParticleEmitter::NextBatch(*big, seed, &interval, &size);
    EXPECT_EQ(size, 128);
    // The state was made directly and belongs to no instance, so the test has to destroy it.
    ParticleEmitter::Destroy(state);

    ParticleEmitterClass* endless = Read("tst_endless", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(1.0f)});
        Still(w, 0.5f);
    });
    ASSERT_NE(endless, nullptr);
    uint32_t s = 77;
    for (int i = 0; i < 50; ++i) {
        ParticleEmitter::NextBatch(*endless, s, &interval, &size);
        EXPECT_GE(interval, 0.1f);
        EXPECT_LT(interval, 0.2f);
    }
    KtlHandleRef<OvEffectObject> held(Place(endless, Vector3(0, 0, 10)));
    ASSERT_TRUE(RunFor(held, 10.0f));
    const int n = static_cast<ParticleEmitterObject*>(held.Get())->GetChain()->emitted;
    // One particle every 0.1 to 0.2 s gives 50 to 100 in 10 s. The lower bound leaves a few to
    // spare for the frame steps.
    EXPECT_GE(n, 45);
    EXPECT_LE(n, 100);
}

TEST_F(ParticleEmitters, AStraightPathKeepsOneSnapshotBehindThePresentAndATurnAddsOne) {
    ParticleEmitterClass* c = Read("tst_trail", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(1.0f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    auto* e = static_cast<ParticleEmitterObject*>(c->CreateInstance());
    ASSERT_NE(e, nullptr);
    Vector3 point(0, 0, 10);
    // The emitter follows the address of `point`, so that local has to outlive the following. This
    // is why the test calls StopFollowing and Remove before it returns.
    e->PlaceAtPointUpright(&point, true);
    KtlHandleRef<OvEffectObject> held(e);
    for (int f = 0; f < 60; ++f) {
        point.x += 0.2f;   // 4 m/s
        Frame(held, 0.05f);
    }
    // A straight run adds no snapshots however many frames it takes: one lies behind, and the
    // other is the present.
    EXPECT_EQ(e->CountSnapshots(), 2);
    for (int f = 0; f < 6; ++f) {
        point.z += 0.2f;   // a right angle
        Frame(held, 0.05f);
    }
    EXPECT_EQ(e->CountSnapshots(), 3) << "the corner, the straight run after it and the present";
    // The six frames move the point 6 x 0.2 = 1.2 along z, so half the extent is about 0.6 while
    // particles from before the turn are still alive.
    EXPECT_GT(e->GetBoundsHalfExtents().z, 0.5f);
    e->StopFollowing();
    e->Remove();
}

TEST_F(ParticleEmitters, RemoveLetsTheParticlesLiveOutTheirThreeSeconds) {
    ParticleEmitterClass* c = Read("tst_drain", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(1.0f)});
        w.Property(kInterval, {V(0.2f)});
        Still(w, 3.0f);
    });
    ASSERT_NE(c, nullptr);
    KtlHandleRef<OvEffectObject> held(Place(c, Vector3(0, 0, 10)));
    ASSERT_TRUE(RunFor(held, 1.0f));
    // Remove stops the emission but not the instance. The newest particle dates from about 1.0 s
    // and lives until about 4.0 s: it is still drawn at 3.85 s, and the instance is gone by 4.35
    // s.
    held.Get()->Remove();
    EXPECT_TRUE(held.Get()->IsActive()) << "draining";
    ASSERT_TRUE(RunFor(held, 2.8f));
    EXPECT_GT(Frame(held, 0.05f), 0);
    EXPECT_FALSE(RunFor(held, 0.5f)) << "gone once the last particle died";
}

TEST_F(ParticleEmitters, AnEmitterOnADyingObjectDrainsInsteadOfVanishing) {
    ParticleEmitterClass* c = Read("tst_on_object", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(1.0f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    auto object = Make(1);
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 0, 10);
    object->SetMatrix(m);
    auto* e = static_cast<ParticleEmitterObject*>(c->CreateInstance());
    e->AttachToObject(object.get());
    KtlHandleRef<OvEffectObject> held(e);
    ASSERT_TRUE(RunFor(held, 1.0f));
    // The object dies while its emitter still has live particles. The frame that follows lets the
    // emitter notice, after which it is stopping but still draws.
    object.reset();
    Frame(held, 0.05f);
    ASSERT_NE(held.Get(), nullptr);
    EXPECT_TRUE(e->IsStopping());
    EXPECT_GT(Frame(held, 0.05f), 0);
    // With a lifetime of 1 s, the particles emitted before the object died are gone within this
    // time, and the instance with them.
    EXPECT_FALSE(RunFor(held, 1.5f));
}

TEST_F(ParticleEmitters, ParticleSizeZeroHidesTheParticlesAndOneBringsThemBack) {
    ParticleEmitterClass* c = Read("tst_sized", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(2.0f)});
        Still(w, 2.0f);
    });
    ASSERT_NE(c, nullptr);
    auto* e = Place(c, Vector3(0, 0, 10));
    KtlHandleRef<OvEffectObject> held(e);
    ASSERT_TRUE(RunFor(held, 1.0f));
    // The size factor acts on particles that are already out: at 0 they are not handed to the
    // renderer, but they live on and are drawn again once the factor is back at 1.
    e->SetParticleSize(0.0f);
    EXPECT_EQ(Frame(held, 0.05f), 0);
    e->SetParticleSize(1.0f);
    EXPECT_GT(Frame(held, 0.05f), 0);
    ASSERT_FALSE(s_drawn.empty());
    EXPECT_FLOAT_EQ(s_drawn[0].record.size, 1.3f) << "size 1 grown by the nearest level's multiplier";
}

TEST_F(ParticleEmitters, ASeededClassMakesIdenticalInstancesAndAGoldenSequence) {
    ParticleEmitterClass* c = Read("tst_seeded", [](ChunkWriter& w) {
        w.Property(kTotal, {V(12.0f)});
        w.Property(kBatch, {V(3.0f), V(5.0f)});
        w.Property(kInterval, {V(0.1f), V(0.3f)});
        Scope(w, kSpawn, {}, [](ChunkWriter& s) {
            Scope(s, HashName("Circle"), {}, [](ChunkWriter& v) {
                v.Property(0x57D87D76u, {V(-1.0f), V(1.0f)});
                v.Property(0x58D87F09u, {V(0.0f), V(1.0f)});
                v.Property(0x55D87A50u, {V(-1.0f), V(1.0f)});
            });
            s.Property(kSpeed, {V(2.0f), V(4.0f)});
        });
        Scope(w, kTransform, {}, [](ChunkWriter& t) { t.Property(kLifetime, {V(1.0f)}); });
    });
    ASSERT_NE(c, nullptr);
    // The batches, directions and speeds of this class are drawn at random, so two instances can
    // match only if both start from this same seed.
    c->SetSeed(0x5EEDu);
    auto sequence = [&](const Vector3& at) {
        KtlHandleRef<OvEffectObject> held(Place(c, at));
        std::vector<Drawn> all;
        for (int f = 0; f < 12; ++f) {
            Frame(held, 0.05f);
            all.insert(all.end(), s_drawn.begin(), s_drawn.end());
        }
        // The first instance is removed once its 12 frames are recorded. The records are copied
        // out before that, so they do not depend on it.
        if (OvEffectObject* e = held.Get()) e->Remove();
        return all;
    };
    // Both instances are placed at the same point because the recorded positions include the
    // emitter's own.
    const std::vector<Drawn> a = sequence(Vector3(0, 0, 10));
    const std::vector<Drawn> b = sequence(Vector3(0, 0, 10));
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // An FNV-1a hash over the raw bytes of position, size and rotation. The bytes are hashed and
    // not rounded values, so even a change in the last bit of the arithmetic gives another digest.
    // The colour is left out here and is compared between the two runs alone.
    uint32_t digest = 0x811C9DC5u;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].record.position, b[i].record.position) << i;
        EXPECT_EQ(a[i].record.colour, b[i].record.colour) << i;
        const float words[5] = {a[i].record.position.x, a[i].record.position.y, a[i].record.position.z,
                                a[i].record.size, a[i].record.rotation};
        const auto* bytes = reinterpret_cast<const uint8_t*>(words);
        for (size_t k = 0; k < sizeof words; ++k) digest = (digest ^ bytes[k]) * 16777619u;
    }
    EXPECT_EQ(digest, 0xE41BA5B4u) << "golden sequence of AddParticle records";
}


// ---- Transformers ----

TEST_F(ParticleEmitters, TransformersEvaluateSizeRotationPositionAndColourInClosedForm) {
    ParticleEmitterClass* c = Read("tst_keys", [](ChunkWriter& w) {
        Scope(w, kTransform, {}, [](ChunkWriter& t) {
            t.Property(kLifetime, {V(10.0f)});
            Scope(t, kSize, {V(0.0f)}, [](ChunkWriter& k) {
                k.Property(kLifetime, {V(1.0f)});
                k.Property(kTo, {V(2.0f)});
            });
            Scope(t, kRotation, {V(0.0f)}, [](ChunkWriter& k) {
                k.Property(kLifetime, {V(2.0f)});
                k.Property(kTo, {V(360.0f)});
                Scope(k, kNext, {}, [](ChunkWriter& n) {
                    n.Property(kLifetime, {V(2.0f)});
                    n.Property(kTo, {V(0.0f)});
                });
            });
            Scope(t, kPosition, {}, [](ChunkWriter& k) {
                k.Property(kLifetime, {V(1.0f)});
                k.Property(kAccelerate, {V(0.0f), V(-10.0f), V(0.0f)});
            });
            Scope(t, kColour, {V(0.0f)}, [](ChunkWriter& k) {
                k.Property(kLifetime, {V(1.0f)});
                k.Property(kAdd, {V(255.0f), V(-255.0f), V(0.0f), V(0.0f)});
            });
            Scope(t, kSize, {V(1.0f)}, [](ChunkWriter& k) { k.Property(kTo, {V(9.0f)}); });   // slot 1: ignored
        });
    });
    ASSERT_NE(c, nullptr);
    const ParticleTransformerSet& set = c->transformers;
    // Two size scopes were written and the one for slot 1 was dropped; had it counted, the size
    // would head for 9 and not for 2.
    EXPECT_EQ(set.sizeCount, 1);
    // Evaluates a fresh particle straight at the given age, without stepping through the time
    // before it, so the ages can be asked for in any order.
    auto at = [&](float age) {
        ParticleState p;
        p.size = 1.0f;
        p.colour[0] = 0.9f;
        p.colour[1] = 0.1f;
        p.age = age;
        EXPECT_TRUE(ApplyParticleTransformers(set, p, 1.0f));
        return p;
    };
    // Halfway through the node's second the size is halfway from 1 to 2. Once the node is over,
    // the size stays at its target.
    EXPECT_FLOAT_EQ(at(0.5f).size, 1.5f);
    EXPECT_FLOAT_EQ(at(1.0f).size, 2.0f);
    EXPECT_FLOAT_EQ(at(3.0f).size, 2.0f);
    // Age 3 lies one second into the second rotation node, after the 2 s of the first. The sum of
    // 900 also shows that the angle is not wrapped at 360.
    EXPECT_NEAR(at(3.0f).rotation, 720.0f + 180.0f, 1e-3f);
    // After one second of -10 the offset is -10 / 2 = -5 and the velocity -10. The node then ends
    // and the velocity carries on, which gives -5 - 10 = -15 at age 2.
    EXPECT_NEAR(at(1.0f).position.y, -5.0f, 1e-5f);
    EXPECT_NEAR(at(1.0f).velocity.y, -10.0f, 1e-5f);
    EXPECT_NEAR(at(2.0f).position.y, -15.0f, 1e-5f);
    // Adding 255 over one second is +0.5 at age 0.5: 0.9 + 0.5 is held at 1, and 0.1 - 0.5 at 0.
    EXPECT_FLOAT_EQ(at(0.5f).colour[0], 1.0f) << "an added colour stops at 1";
    EXPECT_FLOAT_EQ(at(0.5f).colour[1], 0.0f) << "and at 0";
    ParticleState dead;
    // A particle whose age equals its lifetime already counts as dead.
    dead.age = 10.0f;
    EXPECT_FALSE(ApplyParticleTransformers(set, dead, 1.0f));

    // A scale node halves the velocity over its second and keeps it; a later chain frees the earlier.
    const uint32_t nodes = ParticleTransformer::PositionPool().GetInUse();
    ParticleEmitterClass* slow = Read("tst_slow", [](ChunkWriter& w) {
        Scope(w, kTransform, {}, [](ChunkWriter& t) {
            t.Property(kLifetime, {V(0.0f)});
            Scope(t, kPosition, {}, [](ChunkWriter& k) { k.Property(kAccelerate, {V(1.0f), V(0.0f), V(0.0f)}); });
            Scope(t, kPosition, {}, [](ChunkWriter& k) {
                k.Property(kLifetime, {V(1.0f)});
                k.Property(kScale, {V(0.5f)});
            });
        });
    });
    ASSERT_NE(slow, nullptr);
    // Two position chains were read but the pool holds one node more than before: the second chain
    // took the place of the first, whose node went back to the pool.
    EXPECT_EQ(ParticleTransformer::PositionPool().GetInUse(), nodes + 1);
    EXPECT_EQ(slow->transformers.position->kind, 3);
    ParticleState p;
    p.velocity = Vector3(2, 0, 0);
    p.age = 0.0f;
    EXPECT_FALSE(ApplyParticleTransformers(slow->transformers, p, 1.0f)) << "lifetime 0: dead at birth";
    // The lifetime is raised by hand, since with 0 the particle would be dead before its scale
    // node could be looked at.
    slow->transformers.lifetime = 5.0f;
    for (float age : {1.0f, 2.0f}) {
        ParticleState q;
        q.velocity = Vector3(2, 0, 0);
        q.age = age;
        ASSERT_TRUE(ApplyParticleTransformers(slow->transformers, q, 1.0f));
        EXPECT_FLOAT_EQ(q.velocity.x, 1.0f) << age;
    }
}

// ---- Drawing ----

// One particle of alpha 1 at the emitter, drawn with the class's draw records.
ParticleEmitterClass* OneParticle(ParticleEmitters& t, const char* name, int count, const Records& draw,
                                  float lifetime = 5.0f) {
    // Total and batch are equal, so the whole count comes out in one batch. The particles share
    // one point and have no speed, so they differ only in their index.
    return t.ReadFor(name, [=](ChunkWriter& w) {
        w.Property(kTotal, {V(static_cast<float>(count))});
        w.Property(kBatch, {V(static_cast<float>(count))});
        w.Property(kInterval, {V(1.0f)});
        ParticleEmitters::StillFor(w, lifetime);
        ParticleEmitters::ScopeFor(w, kDraw, {}, draw);
    });
}

TEST_F(ParticleEmitters, DistanceFadesThinsAndGrowsTheParticles) {
    // 85 % of the small table's 50 m: three quarters of the alpha.
    ParticleEmitterClass* far = OneParticle(*this, "tst_far", 1, [](ChunkWriter&) {});
    ASSERT_NE(far, nullptr);
    KtlHandleRef<OvEffectObject> held(Place(far, Vector3(0, 0, 42.5f)));
    ASSERT_EQ(Frame(held, 0.05f), 1);
    EXPECT_EQ(s_drawn[0].record.colour >> 24, 191u);
    held.Get()->Remove();

    // Level 2 (w = 4 / 30 x (42.5 - 5 - 20) = 2.33): indices 0, 2, 4, 6 drawn, variant 2 faded by the fraction 0.67.
    ParticleEmitterClass* eight = OneParticle(*this, "tst_eight", 8, [](ChunkWriter&) {});
    ASSERT_NE(eight, nullptr);
    KtlHandleRef<OvEffectObject> many(Place(eight, Vector3(0, 0, 27.5f + 5.0f)));   // w = 4 / 30 x 7.5 = 1: level 1
    // The variant is the index modulo 4, so dropping variant 3 leaves out indices 3 and 7, and six
    // of the eight remain.
    ASSERT_EQ(Frame(many, 0.05f), 6) << "level 1 drops variant 3";
    many.Get()->Remove();
    KtlHandleRef<OvEffectObject> thin(Place(eight, Vector3(0, 0, 42.5f)));
    ASSERT_EQ(Frame(thin, 0.05f), 4);
    std::vector<uint32_t> alphas;
    for (const Drawn& d : s_drawn) alphas.push_back(d.record.colour >> 24);
    // Sorted because the test is about which alphas occur and not about the order in which they
    // were drawn.
    std::sort(alphas.begin(), alphas.end());
    // Two plain (191) and two faded (191 x 0.667 = 127).
    EXPECT_EQ(alphas, (std::vector<uint32_t>{127, 127, 191, 191}));
}

TEST_F(ParticleEmitters, BillboardsReachTheRendererFarToNear) {
    // A ball of 120 billboards around a point 12 m ahead, and a thin shell of them 30 m ahead (many equal
    // leading depth bits): each frame hands them over farthest first (depth = z - 1 here).
    struct Ball {
        const char* name;
        float at, distance, spread;
    };
    // The ball spreads its billboards from 0.5 to 4.5 around the point. The shell keeps them
    // between 2.0 and 2.001, at every direction, which crowds many depths close together.
    for (const Ball& ball : {Ball{"tst_ball", 12.0f, 0.5f, 4.0f}, Ball{"tst_shell", 30.0f, 2.0f, 0.001f}}) {
        ParticleEmitterClass* c = Read(ball.name, [&](ChunkWriter& w) {
            w.Property(kTotal, {V(120.0f)});
            w.Property(kBatch, {V(120.0f)});
            w.Property(kInterval, {V(1.0f)});
            Scope(w, kSpawn, {}, [&](ChunkWriter& s) {
                Scope(s, 0x28217089u, {}, [](ChunkWriter&) {});   // a sphere of directions
                s.Property(kDistance, {V(ball.distance), V(ball.distance + ball.spread)});
                s.Property(kSpeed, {V(0.0f)});
                s.Property(kSize, {V(0.0f), V(0.2f)});
                s.Property(kAlpha, {V(0.0f), V(255.0f)});
            });
            Scope(w, kTransform, {}, [](ChunkWriter& t) { t.Property(kLifetime, {V(5.0f)}); });
        });
        ASSERT_NE(c, nullptr) << ball.name;
        c->SetSeed(0xD1u);
        KtlHandleRef<OvEffectObject> held(Place(c, Vector3(0, 0, ball.at)));
        const int drawn = Frame(held, 0.05f);
        EXPECT_GE(drawn, 60) << ball.name;   // the nearer level of detail keeps most of them
        // Depth is z less a constant here, so comparing z in the order of arrival checks the depth
        // order. Equal neighbours are allowed.
        for (size_t i = 1; i < s_drawn.size(); ++i)
            ASSERT_GE(s_drawn[i - 1].record.position.z, s_drawn[i].record.position.z) << ball.name << " at " << i;
        held.Get()->Remove();
    }
}

TEST_F(ParticleEmitters, StripsFramesFadeInAndNearBillboards) {
    // A strip needs three live particles.
    const Records strip = [](ChunkWriter& d) { d.Property(kType, {V("Streak")}); };
    ParticleEmitterClass* two = OneParticle(*this, "tst_strip2", 2, strip);
    ParticleEmitterClass* three = OneParticle(*this, "tst_strip3", 3, strip);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    KtlHandleRef<OvEffectObject> a(Place(two, Vector3(0, 0, 10)));
    // Two live particles hand over nothing at all, not a shorter strip.
    EXPECT_EQ(Frame(a, 0.05f), 0);
    KtlHandleRef<OvEffectObject> b(Place(three, Vector3(0, 0, 10)));
    ASSERT_EQ(Frame(b, 0.05f), 3);
    EXPECT_EQ(s_drawn[0].record.kind, 1);
    EXPECT_EQ(s_drawn[1].record.kind, 2);
    EXPECT_EQ(s_drawn[2].record.kind, 3);

    // Four frames of 2 s without looping: frame 3 at 7.9 s, none at 8.1 s.
    ParticleEmitterClass* anim = OneParticle(*this, "tst_anim", 1, [](ChunkWriter& d) {
        d.Property(kType, {V("Animated")});
        d.Property(0x55799C97u, {V(4.0f)});   // frames
        d.Property(0x413495B0u, {V(2.0f)});   // seconds per frame
        d.Property(0xFAF59EA7u, {V(1.0f)});   // frame side 1 (the texture is not loaded: exponents 0)
        d.Property(0x7593992Du, {V(0.0f)});   // no loop
    }, 20.0f);
    ASSERT_NE(anim, nullptr);
    KtlHandleRef<OvEffectObject> c(Place(anim, Vector3(0, 0, 10)));
    // This ends at 7.85 s and the next frame at 7.9 s, inside the last of the four frames, which
    // together last 4 x 2 = 8 s.
    ASSERT_TRUE(RunFor(c, 7.85f));
    EXPECT_EQ(Frame(c, 0.05f), 1);
    EXPECT_EQ(s_drawn[0].record.kind, 7);
    // The particle lives 20 s, so the instance is still running. It is the animation that has run
    // out, and the particle is no longer drawn.
    EXPECT_TRUE(RunFor(c, 0.2f));
    EXPECT_EQ(Frame(c, 0.05f), 0);

    // Fade-in of 2 s: a particle emitted at 0.5 s has a quarter of its alpha, 0.34 after the curve.
    ParticleEmitterClass* fading = Read("tst_fade", [](ChunkWriter& w) {
        w.Property(kTotal, {V(1.0f)});
        w.Property(kBatch, {V(1.0f)});
        w.Property(kStartDelay, {V(0.5f)});
        StillFor(w, 5.0f);
        Scope(w, kSpawn, {}, [](ChunkWriter& s) {
            s.Property(kDistance, {V(0.0f)});
            s.Property(kAlpha, {V(0.0f), V(255.0f)});
            s.Property(kFadeIn, {V(2.0f)});
        });
    });
    ASSERT_NE(fading, nullptr);
    KtlHandleRef<OvEffectObject> f(Place(fading, Vector3(0, 0, 10)));
    ASSERT_TRUE(RunFor(f, 0.6f));
    ASSERT_EQ(Frame(f, 0.05f), 1);
    // The fade is fixed by the moment of emission, 0.5 / 2 = 0.25, and not by the particle's age.
    // The curve gives (1 - 0.5625 + 0.25) x 0.5 = 0.34375, which makes 87 of 255.
    EXPECT_EQ(s_drawn[0].record.colour >> 24, static_cast<uint32_t>((1.0f - 0.75f * 0.75f + 0.25f) * 0.5f * 255.0f));

    // A billboard of size 1 half a unit in front of the near distance: half its alpha; one behind: none.
    ParticleEmitterClass* near = OneParticle(*this, "tst_near", 1, [](ChunkWriter&) {});
    ASSERT_NE(near, nullptr);
    near->spawn.size = {1.0f / 1.3f, 0.0f};   // grown by 1.3 at this distance: 1
    // With the near distance at 1, this point is 0.5 in front of it. For a size of 1 that is half
    // the alpha, 127.5 truncated to 127.
    KtlHandleRef<OvEffectObject> n(Place(near, Vector3(0, 0, 1.5f)));
    ASSERT_EQ(Frame(n, 0.05f), 1);
    EXPECT_EQ(s_drawn[0].record.colour >> 24, 127u);
    KtlHandleRef<OvEffectObject> behind(Place(near, Vector3(0, 0, 0.9f)));
    EXPECT_EQ(Frame(behind, 0.05f), 0);
}
// ---- Effects of a sky dome layer ----

// A dome layer's effect through the sky chunk and the dome's thread: it starts
// when its countdown crosses 0, leaves the scene (the dome draws it at its
// point of the layer model, in front of the camera) and, once it has ended,
// starts again after its pause of 5 s.
TEST_F(ParticleEmitters, ADomeLayersEffectFiresAfterItsPauseAndTheDomeDrawsItAtItsPoint) {
    ParticleEmitterClass* c = Read("tst_sky_spark", [](ChunkWriter& w) {
        w.Property(kTotal, {V(1.0f)});
        w.Property(kBatch, {V(1.0f)});
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    Matrix4 point = Matrix4::Identity();
    point.m[3][2] = 20.0f;
    // The model carries the hard point that the sky record names below; its matrix puts the point
    // 20 along z.
    ASSERT_NE(LoadTestRedModel("tst_sky_layer", Vector3(-1, -1, -1), Vector3(1, 1, 1), {{"hp_spark", "", point}}), nullptr);
    SkyDome::Reset();
    ChunkWriter w;
    w.Begin("sky_");
    w.U32Chunk("INFO", 0);
    w.Property(0x185AB6C2u, {});   // the dome
    w.Begin("SCOP");
    w.Property(0x82681057u, {});   // one layer
    w.Begin("SCOP");
    // The same key value as kDraw above: inside a layer's scope it names the model, so a key has
    // its meaning from the scope it stands in.
    w.Property(0x2A6D8591u, {V("tst_sky_layer")});
    // The effect class, the hard point it sits on and the pause in seconds, in this order.
    w.Property(0x6E6E8D54u, {V("tst_sky_spark"), V("hp_spark"), V(5.0f)});
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    ASSERT_TRUE(chunk.Open(stream, "test.lvl"));
    ASSERT_TRUE(ReadSkyChunk(chunk));
    SkyDome* dome = SkyDome::Get();
    ASSERT_NE(dome, nullptr);
    ASSERT_EQ(dome->layers[0].effectCount, 1);
    // A reference and not a copy, so the loop below sees the instance and the position as the dome
    // changes them.
    const SkyEffectEntry& entry = dome->layers[0].effects[0];
    // The countdown starts somewhere in the pause below 0 and runs up to 0, which is why the first
    // start may come at any time within the first 5 s.
    EXPECT_LE(entry.countdown, 0.0f);
    EXPECT_GE(entry.countdown, -5.0f);

    std::vector<float> starts, ends;
    bool running = false;
    int drawnFrames = 0, runningFrames = 0;
    const float dt = 0.1f;
    // 200 steps make 20 s. The latest second start is at about 5 + 1 + 5 = 11 s, a first pause,
    // the effect's life and a full pause, so two starts fit.
    for (int step = 1; step <= 200; ++step) {
        const float t = static_cast<float>(step) * dt;
        RunThreadSchedules(false, false, dt);
        RunThreadSchedules(true, false, dt);
        // An instance of 0 means that the entry has no effect at the moment, and is checked before
        // the effect is asked about.
        const bool now = entry.instance != 0 && IsSkyEffectRunning(entry.instance);
        if (now && !running) starts.push_back(t);
        if (!now && running) ends.push_back(t);
        running = now;
        if (!now) continue;
        ++runningFrames;
        s_drawn.clear();
        BeginScene();
        dome->Render(0);
        EndScene();
        if (s_drawn.empty()) continue;
        ++drawnFrames;
        EXPECT_NEAR(s_drawn[0].record.position.z, 20.0f, 0.01f) << "at the layer's point, the eye at the origin";
        EXPECT_FLOAT_EQ(entry.position.z, 20.0f);
    }
    EXPECT_EQ(drawnFrames, runningFrames) << "drawn in every frame it runs, the first too: the dome brings it to its point";
    ASSERT_GE(starts.size(), 2u);
    EXPECT_LE(starts[0], 5.0f + dt) << "the first start within the first pause";
    ASSERT_GE(ends.size(), 1u);
    // The end and the start are each noticed at the close of a step, so either may be seen up to
    // one step late. The tolerance of two steps covers both.
    EXPECT_NEAR(starts[1] - ends[0], 5.0f, 2 * dt + 1e-3f) << "the next start one pause after the end";
    SkyDome::Release();
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 0) << "the dome's effects go with it";
    ClearModelTable();
}

// The emission share thins each batch from the moment it is set; off emits nothing yet keeps the instance.
TEST_F(ParticleEmitters, EmissionThinsTheBatchesAndOffStopsThemWithoutEndingTheInstance) {
    ParticleEmitterClass* c = Read("tst_emission", [](ChunkWriter& w) {
        w.Property(kTotal, {V(-1.0f)});
        w.Property(kBatch, {V(4.0f)});
        w.Property(kInterval, {V(0.1f), V(0.1f)});   // every tenth of a second
        Still(w, 1.0f);
    });
    ASSERT_NE(c, nullptr);
    auto* e = Place(c, Vector3(0, 0, 10));
    KtlHandleRef<OvEffectObject> held(e);
    ASSERT_EQ(ParticleEmitterObject::FromEffect(e), e);
    // 1.5 s is longer than a particle lives, so births and deaths balance when the count is taken.
    // The same wait after a change of share lets the particles of the former share die out first.
    ASSERT_TRUE(RunFor(held, 1.5f));
    const int full = Frame(held, 0.05f);
    ASSERT_GT(full, 8);
    e->SetEmitting(true, 0.5f);
    EXPECT_FLOAT_EQ(e->GetEmission(), 0.5f);
    ASSERT_TRUE(RunFor(held, 1.5f));
    // The margin of 4 is one full batch, since a batch may fall just before or just after the
    // frame that is counted.
    EXPECT_NEAR(Frame(held, 0.05f), full / 2, 4) << "two of each batch of four";
    e->SetEmitting(false, 1.0f);
    EXPECT_FLOAT_EQ(e->GetEmission(), 0.0f);
    ASSERT_TRUE(RunFor(held, 1.5f)) << "off keeps the instance";
    EXPECT_EQ(Frame(held, 0.05f), 0);
    e->SetEmitting(true, std::nanf(""));
    EXPECT_FLOAT_EQ(e->GetEmission(), 0.0f) << "a non-finite share counts as none";
    e->SetEmitting(true, 3.0f);
    // A share above 1 is held at 1, so the count comes back to the full one and not to three times
    // as many.
    EXPECT_FLOAT_EQ(e->GetEmission(), 1.0f);
    ASSERT_TRUE(RunFor(held, 1.5f));
    EXPECT_NEAR(Frame(held, 0.05f), full, 4);
    EXPECT_EQ(ParticleEmitterObject::FromEffect(nullptr), nullptr);
    // The emitter has no total that could run out, yet after ClearParticles the next frame ends
    // it.
    e->ClearParticles();
    Frame(held, 0.05f);
    EXPECT_EQ(held.Get(), nullptr) << "ended";
}

// A nested emitter's batches are thinned by the share as a plain emitter's are: half the parents draw their child.
TEST_F(ParticleEmitters, NestedEmittersTakeTheEmissionShare) {
    ParticleEmitterClass* c = Read("tst_nested_share", [](ChunkWriter& w) {
        w.Property(kTotal, {V(8.0f)});
        w.Property(kBatch, {V(4.0f)});
        w.Property(kInterval, {V(0.1f), V(0.1f)});
        Still(w, 5.0f);
        Scope(w, kDraw, {}, [](ChunkWriter& d) {
            d.Property(kType, {V("Emitter")});
            Scope(d, kEmitter, {}, [](ChunkWriter& n) {
                n.Property(kTotal, {V(1.0f)});
                n.Property(kBatch, {V(1.0f)});
                n.Property(kInterval, {V(1.0f)});
                Still(n, 5.0f);
            });
        });
    });
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->draw.type, ParticleDrawSettings::kEmitters);
    ASSERT_NE(c->draw.nested, nullptr);
    auto drawnAt = [&](float share) {
        auto* e = Place(c, Vector3(0, 0, 10));
        KtlHandleRef<OvEffectObject> held(e);
        // -1 cannot be taken for a count of drawn particles, so a failed placement does not pass
        // as one of the expected results.
        if (e == nullptr) return -1;
        e->SetEmitting(true, share);
        // The two batches of four parents are 0.1 s apart, so both are out after 0.5 s, and with
        // lifetimes of 5 s no parent or child has died yet.
        RunFor(held, 0.5f);
        const int n = Frame(held, 0.05f);
        // Ends this instance before the next share is tried, so that no earlier emitter is still
        // running then.
        if (auto* live = static_cast<ParticleEmitterObject*>(held.Get())) live->ClearParticles();
        Frame(held, 0.05f);
        return n;
    };
    const int full = drawnAt(1.0f);
    EXPECT_EQ(full, 8) << "each of the eight parents draws its one child";
    // Half of each batch of four is two parents, so the two batches give four parents with one
    // child each.
    EXPECT_EQ(drawnAt(0.5f), full / 2);
    EXPECT_EQ(drawnAt(0.0f), 0);
}

}  // namespace
