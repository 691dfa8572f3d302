// What the grass, dust and cloud-cluster tests share: the recording device,
// classes read from "entc" chunks and objects placed by hand or by a world
// chunk, a camera at an eye looking down -z, and the draws a step submits.
// Tear-down deletes the objects, the level's patch lists, tasks and classes.
//
//   auto* c = Define<DustEffectClass>("dusteffect", "tst_motes", {{DustEffectClass::kPropCount, "40"}});
//   Place(c, Vector3(0, 0, -50));
//   Look(Vector3(0, 0, 0));
//   std::vector<PatchDraw> d = Submitted([&] { volume->Render(0, 1.0f, 0); });
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/objects/EntityClass.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/ThreadScheduler.h"

using PatchProps = std::vector<std::pair<uint32_t, std::string>>;

// One submitted draw: its matrix, ARGB colour and primitive.
struct PatchDraw {
    Matrix4 world;
    uint32_t colour;
    const pcRedPrimitive* primitive;
};

class PatchFixture : public RenderDeviceFixture {
protected:
    void SetUp() override { Start(Profile()); }
    virtual RecordingProfile Profile() const { return RecordingProfile::FixedFunction(); }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        for (Entity* o : objects_) delete o;
        DestroyDustEffects();
        DestroyGrassPatches();
        ClearAllThreadSchedules();
        std::vector<EntityClass*> classes;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            classes.push_back(static_cast<EntityClass*>(it.Get()));
        ClearEntityClassList();
        for (auto c = classes.rbegin(); c != classes.rend(); ++c) delete *c;
        DestroyCameraManager();
        RenderDeviceFixture::TearDown();
    }
    // Reads one level file in memory whose chunks `write` writes.
    template <class Write>
    bool ReadLevel(Write write) {
        ChunkWriter w;
        w.Begin("ucfb");
        write(w);
        w.End();
        bytes_.push_back(w.Bytes());
        FileStream stream;
        stream.OpenMemory(bytes_.back().data(), static_cast<uint32_t>(bytes_.back().size()));
        return ReadLevelStream(stream);
    }
    // A class of `type` derived from `base` by an "entc" chunk.
    template <class Kind>
    Kind* Define(const char* base, const char* type, const PatchProps& props) {
        EXPECT_TRUE(ReadLevel([&](ChunkWriter& w) {
            w.Begin("entc");
            w.StringChunk("BASE", base);
            w.StringChunk("TYPE", type);
            for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second.c_str());
            w.End();
        }));
        return static_cast<Kind*>(FindEntityClass(HashName(type)));
    }
    // A world chunk placing `type` at each point.
    bool PlaceByWorld(const char* type, std::initializer_list<Vector3> at) {
        return ReadLevel([&](ChunkWriter& w) {
            w.Begin("wrld");
            for (const Vector3& p : at) {
                w.Begin("inst");
                w.Begin("INFO");
                w.StringChunk("TYPE", type);
                w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, p.x, p.y, p.z});
                w.End();
                w.End();
            }
            w.End();
        });
    }
    Entity* Place(EntityClass* c, const Matrix4& placement) {
        EntityDesc desc;
        desc.placement = placement;
        Entity* e = c->CreateObject(desc);
        if (e != nullptr) objects_.push_back(e);
        return e;
    }
    Entity* Place(EntityClass* c, const Vector3& at) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        return Place(c, m);
    }
    void Look(const Vector3& eye) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        camera_.SetMatrix(m);
        camera_.SetProjection(1.0f, 1000.0f, 1.2f, 0.75f);
        SetCurrentCamera(&camera_);
    }
    // What `draw` submits, each primitive and matrix once, in submission order.
    template <class Draw>
    std::vector<PatchDraw> Submitted(Draw draw) {
        Draws().clear();
        BeginScene();
        draw();
        SetDrawPassCallback([](DrawRecord* r, uint32_t, uint32_t) {
            for (const PatchDraw& d : Draws())
                if (d.primitive == r->primitive && d.world == *r->world) return;
            Draws().push_back({*r->world, r->colour, r->primitive});
        });
        FlushDrawQueues();
        SetDrawPassCallback(DrawPassFixedFunction);
        EndScene();
        return Draws();
    }
    static std::vector<PatchDraw>& Draws() {
        static std::vector<PatchDraw> s_draws;
        return s_draws;
    }

    std::vector<EntityClass*> roots_;
    std::vector<Entity*> objects_;
    std::vector<std::vector<uint8_t>> bytes_;
    RedCamera camera_;
};
