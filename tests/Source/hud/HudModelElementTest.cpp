// HUD 3D model elements through layouts: the placement record of each model
// name taken on a mesh event, the base placement for a model without one,
// editing the shown model's record, the largest scale as "ScaleUniform", and
// an element that borrows another's records writing only "InheritMeshInfo"
// and keeping them when the lender goes first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Source/hud/HudElementModel3D.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "base/NameHash.h"
#include "support/TestRedModels.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// One layout is loaded with the element "m", which has placement records for two of three models,
// and with "borrower", which takes its records from "m". The tests then fire mesh events or edit
// properties and read the resulting position, depth and scale back from the element. The models
// and the mesh event are made before the layout is loaded, because the layout refers to them by
// name.
class HudModels : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        for (const char* n : {"tst_model_a", "tst_model_b", "tst_model_c"})
            models.push_back(LoadTestRedModel(n, Vector3(-1, -1, -1), Vector3(1, 1, 1)));
        // A value event, since the number it carries is the hash of a model name.
        mesh = HUD::Event::Create(HUD::kEventValue, "tst.mesh");
    }
    void TearDown() override {
        // The HUD goes first, while the models its elements show still exist.
        HudFixture::TearDown();
        ClearModelTable();
    }
    HUD::ElementModel3D* Load3D() {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("Model3D", "m").Prop("Mesh", {"tst_model_a"}).Prop("EventMesh", {"tst.mesh"});
        // These two belong to "m" itself and form the base placement, used for a model that has no
        // record.
        l.Prop("Position", {10.0f, 20.0f, 0.0f}).Prop("Depth", {0.5f});
        l.Item("MeshInfo", "tst_model_a").Prop("Position", {100.0f, 50.0f, 0.0f}).Prop("Depth", {0.02f}).End();
        l.Item("MeshInfo", "tst_model_b").Prop("Position", {200.0f, 60.0f, 0.0f}).Prop("Scale", {1.0f, 2.0f, 3.0f});
        // This depth still belongs to the record of "tst_model_b"; the End after it closes the
        // record and the next one closes "m".
        l.Prop("Depth", {0.03f}).End();
        l.End();
        l.Item("Model3D", "borrower").Prop("InheritMeshInfo", {"m"}).End();
        Load(l);
        return dynamic_cast<HUD::ElementModel3D*>(HUD::Element::FindByHash(HashName("m")));
    }
    void Switch(const char* model) { HUD::EventData(mesh, HashName(model)).Fire(); }
    // The fourth row of the matrix holds the translation, so m[3][0] is the x position.
    static float X(const HUD::ElementModel3D& e) { return e.Red3DModelElementLite::GetMatrix().m[3][0]; }

    std::vector<RedModel*> models;
    HUD::Event* mesh = nullptr;
};

TEST_F(HudModels, AMeshEventTakesTheRecordOfTheNewModel) {
    HUD::ElementModel3D* m = Load3D();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(models[2], nullptr);
    EXPECT_EQ(m->GetMeshInfoCount(), 2u);
    Switch("tst_model_b");
    EXPECT_EQ(m->GetModel(), models[1]);
    EXPECT_FLOAT_EQ(X(*m), 200.0f);
    EXPECT_FLOAT_EQ(m->GetDepth(), 0.03f);
    EXPECT_FLOAT_EQ(m->Red3DModelElementLite::GetMatrix().m[2][2], 3.0f) << "B's scale";
    HUD::PropertyValue v;
    ASSERT_TRUE(m->GetPropertyValue(HashName("ScaleUniform"), v));
    // The record scales by 1, 2 and 3, and the single number reported for them is the largest.
    EXPECT_FLOAT_EQ(v.f[0], 3.0f);
    Switch("tst_model_c");
    EXPECT_FLOAT_EQ(X(*m), 10.0f) << "no record: the base placement";
    EXPECT_FLOAT_EQ(m->GetDepth(), 0.5f);

    // Editing "Position" while B shows changes B's record only.
    Switch("tst_model_b");
    v.f[0] = 300.0f;
    v.f[1] = 70.0f;
    v.f[2] = 0.0f;
    // The edit goes into the record of the model on show. Switching to C and back proves it: x
    // goes 300, 10, 300, so the base placement was untouched and the change was kept.
    m->SetPropertyValue(HashName("Position"), v);
    EXPECT_FLOAT_EQ(X(*m), 300.0f);
    Switch("tst_model_c");
    EXPECT_FLOAT_EQ(X(*m), 10.0f);
    Switch("tst_model_b");
    EXPECT_FLOAT_EQ(X(*m), 300.0f);

    // A colour on EventMesh changes nothing.
    HUD::Event* colour = HUD::Event::Create(HUD::kEventColor, "tst.colour");
    // The mesh listener is tied to the colour event too, so the event really arrives and has to be
    // ignored for its type.
    HUD::EventListener::AttachByName("tst.colour", &m->GetMeshListener());
    const uint32_t red = 0xFFFF0000u;
    HUD::EventData d;
    d.SetColor(colour, &red);
    d.Fire();
    EXPECT_EQ(m->GetModel(), models[1]);
}

TEST_F(HudModels, ABorrowerWritesOnlyInheritMeshInfoAndOutlivesItsLender) {
    HUD::ElementModel3D* m = Load3D();
    auto* b = dynamic_cast<HUD::ElementModel3D*>(HUD::Element::FindByHash(HashName("borrower")));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsBorrowing());
    EXPECT_EQ(b->GetMeshInfoCount(), 2u);
    const std::string lender = WrittenText([&](FileStream& s) { m->WriteProperties(s, 0); });
    EXPECT_NE(lender.find("MeshInfo(\"tst_model_b\")\n{\n    Position(200.000000, 60.000000, 0.000000, \"Pixels\")\n"
                          "    Scale(1.000000, 2.000000, 3.000000)\n    Depth(0.030000)\n}\n"),
              std::string::npos)
        << lender;
    EXPECT_NE(lender.find("Position(10.000000, 20.000000"), std::string::npos) << "the base placement: " << lender;
    // Writing out the borrowed records would turn them into the borrower's own at the next load.
    EXPECT_EQ(WrittenText([&](FileStream& s) { b->WriteProperties(s, 0); }), "InheritMeshInfo(\"m\")\n");

    delete m;   // the lender first: the borrower's records stay valid
    b->SetMeshByName("tst_model_b");
    // The borrower was given no position, so 200 can come just from the record of "tst_model_b" it
    // shared with the deleted element.
    EXPECT_FLOAT_EQ(X(*b), 200.0f);
}

}  // namespace
