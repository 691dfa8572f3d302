// Flags in a running mission: an enemy soldier's touch takes a flag, the
// carrier's death (Kill) drops it 1 m above its body, a kill sends it home,
// each with its script event; the one-flag carry limit, a dropped flag's 60 s
// life and its message; what refuses a take (own team at home, a second
// flag, bots barred, the pre-game countdown); a flag that falls out of the
// world comes home instead of vanishing; the flag's own collision sphere
// follows its model, the team colouring of a lying and a carried flag, and
// the item timer of a flag lying in its region.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/Source/objects/MissionRulesFixture.h"
#include "Source/control/CameraManager.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/hud/ItemTimerServices.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/world/RedRegionFactory.h"
#include "Graphics/PC/RedModel.h"
#include "support/TestRedModels.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/posts/EntityLight.h"
#include "Source/net/NetRelevanceList.h"
#include "Source/objects/Character.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/CharacterScriptFunctions.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/script/ObjectiveFunctions.h"
#include "support/CapturedLog.h"

namespace {

class FlagItemTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        flagRoot = std::make_unique<FlagItemClass>(HashName("tst_flag_root"));
        lua_register(L, "SetFlagGameplayType", ScriptSetFlagGameplayType);
        lua_register(L, "GetFlagCarrier", ScriptGetFlagCarrier);
        lua_register(L, "GetCharacterTeam", ScriptGetCharacterTeam);
        ASSERT_EQ(Run("picks, drops, resets = 0, 0, 0 "
                      "OnFlagPickUp(function(f, c) picks = picks + 1 pickTeam = GetCharacterTeam(c) "
                      "carrierTeam = GetCharacterTeam(GetFlagCarrier(f)) end) "
                      "OnFlagDrop(function(f, c) drops = drops + 1 end) "
                      "OnFlagReset(function(f) resets = resets + 1 end)"),
                  "");
        BeginMission(2, 1);
        Frames(1.5f);
        ASSERT_EQ(AliveOf(1), 2);
        ASSERT_EQ(AliveOf(2), 1);
    }
    // The flags go before the characters they may link.
    void TearDown() override {
        flags.clear();
        FlagItem::ReleaseAll();
        MissionRulesTest::TearDown();
    }
    void ReleaseTestObjects() override { DestroyCollisionManager(); }
    // A flag of `team` lying at rest at `at` (the ground it fell on touched it slowly).
    FlagItem* Place(int32_t team, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* flag = static_cast<FlagItem*>(flagRoot->CreateObject(desc));
        if (flag == nullptr) return nullptr;
        flags.emplace_back(flag);
        flag->SetTeam(team);
        Ground(flag);
        return flag;
    }
    void Ground(FlagItem* flag) {
        flag->SetVelocity(Vector3(0, -0.5f, 0));
        CollisionContact contact;
        contact.normal = Vector3(0, 1, 0);
        flag->OnCollision(contact, posts[1].get(), nullptr);
    }
    // The collision pass's report of `who` touching the flag; true when the contact was consumed.
    static bool Touch(FlagItem* flag, GameObject* who) {
        CollisionContact contact;
        contact.normal = Vector3(0, 1, 0);
        return flag->OnCollision(contact, who, nullptr);
    }
    GameObject* UnitOf(int i) {
        Controllable* u = GetCharacter(i)->GetUnit();
        return u != nullptr ? u->GetEntity() : nullptr;
    }
    // Frames of the rules with the flags' tasks.
    void FlagFrames(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            Frame(dt);
            for (auto& f : flags) f->Run(dt);
        }
    }
    // The flags' tasks alone (the carriers stand still), in half-second steps.
    void FlagTasks(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.5f)
            for (auto& f : flags) f->Run(0.5f);
    }
    int Count(const char* name) { return std::atoi(Global(name).c_str()); }

    std::unique_ptr<FlagItemClass> flagRoot;
    std::vector<std::unique_ptr<FlagItem>> flags;
};

TEST_F(FlagItemTest, AnEnemyTakesTheFlagItsDeathDropsItAndAKillSendsItHome) {
    GameObject* unit = UnitOf(1);   // a team 1 bot
    ASSERT_NE(unit, nullptr);
    const Vector3 home = unit->GetPosition() + Vector3(0, 0, 2);
    FlagItem* flag = Place(2, home);
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(flag->IsAtRest());
    EXPECT_EQ(FlagItem::GetCount(), 1);

    EXPECT_TRUE(Touch(flag, unit));
    EXPECT_EQ(flag->GetCarrier(), GetCharacter(1));
    EXPECT_EQ(GetCharacter(1)->GetCarriedFlag(), flag);
    EXPECT_TRUE(flag->IsAway());
    EXPECT_EQ(Count("picks"), 1);
    EXPECT_EQ(Global("pickTeam"), "1");
    EXPECT_EQ(Global("carrierTeam"), "1");
    EXPECT_EQ(flag->GetCarrierObject(), GetCharacter(1)->GetUnit());

    // The carrier dies through Kill: the flag falls from 1 m above the body, with 60 s to lie.
    FlagFrames(0.1f);
    const Vector3 body = unit->GetPosition();
    KillUnitOf(1, GetCharacter(3));
    EXPECT_EQ(flag->GetCarrier(), nullptr);
    EXPECT_EQ(flag->GetLastCarrier(), GetCharacter(1));
    EXPECT_EQ(GetCharacter(1)->GetCarriedFlag(), nullptr);
    EXPECT_EQ(Count("drops"), 1);
    EXPECT_FLOAT_EQ(flag->GetPosition().y, body.y + 1.0f);
    EXPECT_FLOAT_EQ(flag->GetLifetime(), FlagItem::kDroppedLifetime);
    EXPECT_TRUE(flag->IsAway());

    // Killed, it goes home.
    flag->Kill(nullptr, false);
    EXPECT_EQ(Count("resets"), 1);
    EXPECT_FALSE(flag->IsAway());
    EXPECT_EQ(flag->GetLastCarrier(), nullptr);
    EXPECT_FLOAT_EQ(flag->GetPosition().x, home.x);
    EXPECT_FLOAT_EQ(flag->GetPosition().z, home.z);
    EXPECT_EQ(flag->GetLifetime(), FLT_MAX);
}

TEST_F(FlagItemTest, WhoMayTakeAFlag) {
    GameObject* friendUnit = UnitOf(1);   // team 1
    GameObject* enemyUnit = UnitOf(3);    // team 2
    ASSERT_NE(friendUnit, nullptr);
    ASSERT_NE(enemyUnit, nullptr);
    FlagItem* own = Place(1, friendUnit->GetPosition());
    FlagItem* second = Place(1, friendUnit->GetPosition() + Vector3(3, 0, 0));
    ASSERT_NE(second, nullptr);

    // Its own team at home: not taken, the item bounces (the contact is not consumed).
    EXPECT_FALSE(Touch(own, friendUnit));
    EXPECT_EQ(own->GetCarrier(), nullptr);
    // During the pre-game countdown nothing is taken.
    SetPreGameCountdownActive(true);
    EXPECT_FALSE(Touch(own, enemyUnit));
    SetPreGameCountdownActive(false);
    EXPECT_EQ(own->GetCarrier(), nullptr);
    // An enemy takes it; a second flag never links to the same carrier.
    EXPECT_TRUE(Touch(own, enemyUnit));
    EXPECT_FALSE(Touch(second, enemyUnit));
    EXPECT_EQ(second->GetCarrier(), nullptr);
    EXPECT_EQ(GetCharacter(3)->GetCarriedFlag(), own);
    EXPECT_EQ(Count("picks"), 1);

    // Dropped, its own team may take it back (away), unless the instance says no.
    own->Drop();
    Ground(own);
    EXPECT_TRUE(Touch(own, friendUnit));
    EXPECT_EQ(own->GetCarrier(), GetCharacter(1));
    own->Reset();

    // A flag whose instance bars bots is not taken by one.
    FlagItem* barred = Place(2, friendUnit->GetPosition() + Vector3(-3, 0, 0));
    barred->SetInstanceProperty(0xF412DC9Cu, "0");
    EXPECT_FALSE(Touch(barred, friendUnit));
    EXPECT_EQ(barred->GetCarrier(), nullptr);
}

TEST_F(FlagItemTest, TheOneFlagCarryLimitAndADroppedFlagsLifeSendItHomeWithTheirMessages) {
    CapturedLog log;
    ASSERT_EQ(Run("SetFlagGameplayType(\"1flag\")"), "");
    ASSERT_EQ(FlagItem::GetGameType(), 2);
    GameObject* unit = UnitOf(3);
    FlagItem* flag = Place(1, unit->GetPosition());
    ASSERT_TRUE(Touch(flag, unit));
    EXPECT_FLOAT_EQ(flag->GetCarryTimer(), FlagItem::kCarryLimit);
    FlagTasks(179.0f);
    EXPECT_EQ(flag->GetCarrier(), GetCharacter(3));
    FlagTasks(1.5f);
    EXPECT_EQ(flag->GetCarrier(), nullptr);
    EXPECT_FALSE(flag->IsAway());
    EXPECT_EQ(Count("resets"), 1);
    EXPECT_TRUE(log.Contains("message 8dbebf7f"));

    // Dropped without a region it lies 60 s, then comes home with the return message.
    Ground(flag);
    ASSERT_TRUE(Touch(flag, unit));
    flag->Drop();
    Ground(flag);
    FlagTasks(60.5f);
    EXPECT_TRUE(flag->IsAway());
    FlagTasks(1.0f);
    EXPECT_FALSE(flag->IsAway());
    EXPECT_EQ(Count("resets"), 2);
    EXPECT_TRUE(log.Contains("message 7e6537bc"));
}

TEST_F(FlagItemTest, AFlagBelowTheWorldComesHomeAndTheListsEmptyAtUnload) {
    const Vector3 home(10, 0, 10);
    FlagItem* flag = Place(1, home);
    flag->SetPosition(Vector3(10, -1001, 10));
    flag->SetVelocity(Vector3(0, -1, 0));
    flag->Drop();   // no carrier: nothing happens
    EXPECT_EQ(Count("drops"), 0);
    // Not at rest: the task moves it, finds it below the floor and sends it home.
    ASSERT_TRUE(Touch(flag, UnitOf(3)));   // taken ...
    flag->Drop();                          // ... and dropped to fall
    flag->SetPosition(Vector3(10, -1001, 10));
    FlagFrames(0.05f);
    EXPECT_TRUE(flag->IsAlive());
    EXPECT_FLOAT_EQ(flag->GetPosition().y, home.y);
    EXPECT_EQ(Count("resets"), 1);
    FlagItem::ReleaseAll();
    EXPECT_EQ(FlagItem::GetCount(), 0);
    EXPECT_EQ(FlagItem::GetGameType(), 0);
}

TEST_F(FlagItemTest, TheFlagCollidesAsOneSphereRoundTheModelItShows) {
    RedModel* tall = LoadTestRedModel("tst_flag_pole", Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 3, 0.5f));
    RedModel* small = LoadTestRedModel("tst_flag_rolled", Vector3(-0.2f, 0, -0.2f), Vector3(0.2f, 1, 0.2f));
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(small, nullptr);
    std::vector<std::unique_ptr<GameModel>> models;
    const std::pair<const char*, RedModel*> made[] = {{"tst_flag_pole", tall}, {"tst_flag_rolled", small}};
    for (const auto& [name, red] : made) {
        auto m = std::make_unique<GameModel>();
        m->name = HashName(name);
        m->firstModel = m->models[0] = red;
        AddGameModel(m.get());
        models.push_back(std::move(m));
    }
    flagRoot->SetProperty(EntityItemClass::kPropGeometry, "tst_flag_pole");
    flagRoot->SetProperty(0x05CEA8DEu, "tst_flag_rolled");   // the carried model
    GameObject* unit = UnitOf(3);
    FlagItem* flag = Place(1, unit->GetPosition() + Vector3(0, 0, 3));
    ASSERT_NE(flag, nullptr);
    // The sphere of the model's bounds: its one body, at the bounds' centre, and the flag's two radii.
    const auto sphereOf = [](FlagItem* f, const RedModel* red) {
        const CollisionModel* model = f->GetModel();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetBodyCount(), 1);
        const CollisionPrimitive* p = model->GetBody(0)->GetPrimitive();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKind(), COLLISION_PRIMITIVE_SPHERE);
        EXPECT_FLOAT_EQ(p->GetRadius(), red->GetBoundRadius());
        EXPECT_FLOAT_EQ(model->GetBodyLocalMatrixRef(0).Row(3).y, red->GetBoundCenter().y);
        EXPECT_FLOAT_EQ(f->GetBoundRadius(), red->GetBoundRadius());
    };
    sphereOf(flag, tall);
    EXPECT_NE(flag->GetOwningManager(), nullptr);
    // Taken, it shows the carried model, is out of collision, and its sphere is that model's.
    ASSERT_TRUE(Touch(flag, unit));
    EXPECT_EQ(flag->GetGeometry(), models[1].get());
    EXPECT_EQ(flag->GetOwningManager(), nullptr);
    sphereOf(flag, small);
    // Dropped, the home model and its sphere come back, and it collides again.
    flag->Drop();
    EXPECT_EQ(flag->GetGeometry(), models[0].get());
    sphereOf(flag, tall);
    EXPECT_TRUE(flag->IsRegistered());
    // Killed where it lies, it goes home and is in the grid once.
    Ground(flag);
    flag->Kill(nullptr, false);
    EXPECT_TRUE(flag->IsRegistered());
    EXPECT_TRUE(flag->Unregister());
    EXPECT_EQ(flag->GetOwningManager(), nullptr);
    flags.clear();
    ClearGameModelTable();
}

TEST_F(FlagItemTest, AColouringClassShowsTheFlagInItsTeamsColourAsTheViewerSeesIt) {
    // The viewer (no local player here: team 1) sees team 2 in the enemy colour, its own team in the friend colour.
    const Team* viewer = Team::GetByIndex(1);
    ASSERT_NE(viewer, nullptr);
    const uint32_t enemy = viewer->GetTeamColor(2), own = viewer->GetTeamColor(1);
    ASSERT_NE(enemy, own);
    FlagItemClass* coloured = static_cast<FlagItemClass*>(flagRoot->CreateDerivedClass(HashName("tst_flag_tinted")));
    std::unique_ptr<FlagItemClass> keep(coloured);
    coloured->SetProperty(0xDA070BBAu, "1");   // coloured while lying, not while carried
    EntityDesc desc;
    desc.placement.Row(3) = UnitOf(1)->GetPosition() + Vector3(0, 0, 3);
    flags.emplace_back(static_cast<FlagItem*>(coloured->CreateObject(desc)));
    FlagItem* flag = flags.back().get();
    flag->SetTeam(2);
    Ground(flag);
    const auto withAlpha = [](uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); };

    flag->Render(0, 0.5f, 0);
    EXPECT_EQ(flag->GetLastDrawColour(), withAlpha(enemy, ((enemy >> 24) * 127u + 127u) / 255u)) << std::hex << enemy;
    EXPECT_EQ(flag->GetLastBannerColour(), flag->GetLastDrawColour()) << "no banners: the model is tinted";
    flag->SetTeam(1);
    flag->Render(0, 1.0f, 0);
    EXPECT_EQ(flag->GetLastDrawColour(), own);
    // Carried it is drawn white: the class colours only a lying flag.
    ASSERT_TRUE(Touch(flag, UnitOf(3)));
    flag->Render(0, 1.0f, 0);
    EXPECT_EQ(flag->GetLastDrawColour(), 0xFFFFFFFFu);
    // A flag of a class without colouring is white at the item's alpha.
    FlagItem* plain = Place(2, UnitOf(1)->GetPosition() + Vector3(3, 0, 3));
    plain->Render(0, 0.5f, 0);
    EXPECT_EQ(plain->GetLastDrawColour(), 0x7FFFFFFFu);
    flags.clear();
}

TEST_F(FlagItemTest, AFlagLyingInItsRegionShowsItsTimerUntilItIsTakenOrHome) {
    RegionRecord record;
    record.typeHash = HashName("box");
    record.size = Vector3(50, 50, 50);
    record.id = HashName("tst_flag_field");
    ASSERT_NE(GetDefaultRegionFactory().CreateRegion(record, "tst_flag_field"), nullptr);
    FlagItemClass* timed = static_cast<FlagItemClass*>(flagRoot->CreateDerivedClass(HashName("tst_flag_timed")));
    std::unique_ptr<FlagItemClass> keep(timed);
    timed->SetProperty(EntityItemClass::kPropLifetime, "20");
    timed->SetProperty(EntityItemClass::kPropShowTimer, "1");
    GameObject* unit = UnitOf(3);
    EntityDesc desc;
    desc.placement.Row(3) = unit->GetPosition();
    flags.emplace_back(static_cast<FlagItem*>(timed->CreateObject(desc)));
    FlagItem* flag = flags.back().get();
    flag->SetTeam(1);
    flag->SetInstanceProperty(0x0D83E25Au, "tst_flag_field");
    ASSERT_NE(flag->GetRegion(), nullptr);
    Ground(flag);
    EXPECT_FALSE(ItemTimerDisplay::IsListed(flag)) << "at home it has no timer";

    ASSERT_TRUE(Touch(flag, unit));
    flag->Drop();
    EXPECT_FLOAT_EQ(flag->GetLifetime(), 20.0f);
    EXPECT_TRUE(ItemTimerDisplay::IsListed(flag));
    Ground(flag);
    ASSERT_TRUE(Touch(flag, unit));
    EXPECT_FALSE(ItemTimerDisplay::IsListed(flag)) << "taken";
    flag->Drop();
    EXPECT_TRUE(ItemTimerDisplay::IsListed(flag));
    flag->Reset();
    EXPECT_FALSE(ItemTimerDisplay::IsListed(flag)) << "home";
    flag->Drop();   // no carrier: nothing
    EXPECT_EQ(ItemTimerDisplay::GetCount(), 0);
    // Lying when deleted, it leaves the list.
    Ground(flag);
    ASSERT_TRUE(Touch(flag, unit));
    flag->Drop();
    ASSERT_EQ(ItemTimerDisplay::GetCount(), 1);
    flags.clear();
    EXPECT_EQ(ItemTimerDisplay::GetCount(), 0);
    // One that dies without leaving the list (its class no longer timed) drops out too.
    flags.emplace_back(static_cast<FlagItem*>(timed->CreateObject(desc)));
    flag = flags.back().get();
    flag->SetTeam(1);
    flag->SetInstanceProperty(0x0D83E25Au, "tst_flag_field");
    Ground(flag);
    ASSERT_TRUE(Touch(flag, unit));
    flag->Drop();
    ASSERT_EQ(ItemTimerDisplay::GetCount(), 1);
    timed->lifetime = FLT_MAX;
    flags.clear();
    EXPECT_EQ(ItemTimerDisplay::GetCount(), 0);
    EXPECT_FALSE(ItemTimerDisplay::IsListed(flag));
    DeletePlainRegions();
}

// A dropped flag's label in view 0: the whole seconds left above it in blue, full alpha near the camera, gone
// from 84 units, hidden once the mission is over.
TEST_F(FlagItemTest, ADroppedFlagShowsItsSecondsAboveItInTheView) {
    RegionRecord record;
    record.typeHash = HashName("box");
    record.size = Vector3(50, 50, 50);
    record.id = HashName("tst_flag_field");
    ASSERT_NE(GetDefaultRegionFactory().CreateRegion(record, "tst_flag_field"), nullptr);
    FlagItemClass* timed = static_cast<FlagItemClass*>(flagRoot->CreateDerivedClass(HashName("tst_flag_label")));
    std::unique_ptr<FlagItemClass> keep(timed);
    timed->SetProperty(EntityItemClass::kPropLifetime, "2.1");
    timed->SetProperty(EntityItemClass::kPropShowTimer, "1");
    GameObject* unit = UnitOf(3);
    EntityDesc desc;
    desc.placement.Row(3) = unit->GetPosition();
    flags.emplace_back(static_cast<FlagItem*>(timed->CreateObject(desc)));
    FlagItem* flag = flags.back().get();
    flag->SetTeam(1);
    flag->SetInstanceProperty(0x0D83E25Au, "tst_flag_field");
    Ground(flag);
    ASSERT_TRUE(Touch(flag, unit));
    flag->Drop();
    ASSERT_TRUE(ItemTimerDisplay::IsListed(flag));

    CreateCameraManager(1);
    // A camera looks along its -Z row: from `back` metres behind the flag along -z, looking along +z.
    auto cameraAt = [&](float back) {
        ViewCamera* view = GetCameraManager()->GetViewCamera(0);
        Matrix4 eye = Matrix4::Identity();
        eye.m[0][0] = -1.0f;
        eye.m[2][2] = -1.0f;
        eye.Row(3) = flag->GetBoundCenter() + Vector3(0, 0, -back);
        view->matrix = eye;
        SyncRenderCamera(*view);
    };
    ItemTimerDisplay::InitViews(1);
    cameraAt(10.0f);
    ItemTimerDisplay::PlaceLabels();
    ASSERT_TRUE(ItemTimerDisplay::IsLabelShown(0, 0));
    EXPECT_EQ(std::u16string(ItemTimerDisplay::GetLabelText(0, 0)), u"3") << "2.1 s left reads 3";
    EXPECT_EQ(ItemTimerDisplay::GetLabelColour(0, 0), 0xFF43A7F2u);
    cameraAt(90.0f);
    ItemTimerDisplay::PlaceLabels();
    EXPECT_FALSE(ItemTimerDisplay::IsLabelShown(0, 0)) << "gone from 84 units";
    cameraAt(10.0f);
    ItemTimerDisplay::PlaceLabels();
    EXPECT_TRUE(ItemTimerDisplay::IsLabelShown(0, 0));
    ItemTimerDisplay::HideAll();
    EXPECT_FALSE(ItemTimerDisplay::IsLabelShown(0, 0));
    ItemTimerDisplay::Clear();
    DestroyCameraManager();
    flags.clear();
    DeletePlainRegions();
}

// Every client's view list keeps a flag and its carrier, after the objects
// ranked for the client (which give way) and without repeating them.
TEST_F(FlagItemTest, EveryClientsViewListKeepsTheFlagAndItsCarrier) {
    GameObject* unit = UnitOf(1);
    ASSERT_NE(unit, nullptr);
    FlagItem* flag = Place(2, unit->GetPosition() + Vector3(0, 0, 2));
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(Touch(flag, unit));
    ASSERT_EQ(flag->GetCarrierObject(), GetCharacter(1)->GetUnit());
    // A viewer far away ranks three other soldiers only.
    NetRelevanceList ranked;
    ranked.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
    std::vector<GameObject*> others;
    for (int i = 0; i < Character::GetCount() && others.size() < 3; ++i)
        if (i != 1 && UnitOf(i) != nullptr) others.push_back(UnitOf(i));
    for (GameObject* o : others) ranked.Rank(o);
    GameObject* view[kNetRelevanceViewLimit] = {};
    const int n = BuildClientRelevanceList(view, ranked, nullptr);
    ASSERT_EQ(n, static_cast<int>(ranked.Count()) + 2);
    EXPECT_EQ(view[n - 2], flag);
    EXPECT_EQ(view[n - 1], unit);
    // The carrier ranked already keeps its rank and is not repeated.
    ranked.Rank(unit);
    const int m = BuildClientRelevanceList(view, ranked, nullptr);
    EXPECT_EQ(m, ranked.Count() + 1);
    EXPECT_EQ(view[m - 1], flag);
    int seen = 0;
    for (int i = 0; i < m; ++i) seen += view[i] == unit ? 1 : 0;
    EXPECT_EQ(seen, 1);
}

// The flag on the wire: a resting flag sends no velocity and a flag with no
// timer one 0 bit; a client's copy takes the carrier, shows the carried model
// and hides its light, and is dropped when the host's timer is gone. The
// creation record names both models; a model this machine lacks keeps its own.
TEST_F(FlagItemTest, AClientFlagFollowsTheHostsCarrierModelsAndTimer) {
    GameModel lying, carried;
    lying.name = HashName("tst_net_flag_lying");
    carried.name = HashName("tst_net_flag_carried");
    ASSERT_TRUE(AddGameModel(&lying));
    ASSERT_TRUE(AddGameModel(&carried));
    flagRoot->SetProperty(EntityGeometryClass::kPropGeometry, "tst_net_flag_lying");
    flagRoot->carriedModel = &carried;
    flagRoot->lightRadius = 3.0f;
    GameObject* unit = UnitOf(1);
    ASSERT_NE(unit, nullptr);
    FlagItem* host = Place(2, unit->GetPosition() + Vector3(0, 0, 2));
    FlagItem* client = Place(2, unit->GetPosition() + Vector3(0, 0, 9));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->GetCarriedModel(), &carried);
    const auto bitsOf = [](auto write) {
        BitStream s;
        s.BeginWrite();
        write(s);
        const int n = s.GetWrittenBits();
        s.FreePackets();
        return n;
    };
    const int matrix = bitsOf([&](BitStream& s) { WriteNetMatrix(s, host->GetMatrix()); });
    const int none = bitsOf([](BitStream& s) { WriteCharacterRef(s, nullptr); });
    const int one = bitsOf([&](BitStream& s) { WriteCharacterRef(s, GetCharacter(1)); });
    const auto deliver = [&](bool create) {
        constexpr uint32_t kMark = 0x3C5u;
        BitStream s;
        s.BeginWrite();
        if (create) host->WriteNetCreate(s);
        host->WriteNetUpdate(s, nullptr);
        const int n = s.GetWrittenBits();
        s.WriteBits(kMark, 10);
        s.EndWrite();
        s.BeginRead();
        if (create) client->ReadNetCreate(s);
        client->ReadNetUpdate(s, nullptr);
        EXPECT_EQ(s.ReadBits(10), kMark);
        s.FreePackets();
        return n;
    };
    ASSERT_TRUE(host->IsAtRest());
    EXPECT_EQ(deliver(true), 32 + 32 + 1 + 1 + 32 + matrix + 1 + 1 + none + 1);
    EXPECT_EQ(client->GetHomeModel(), &lying);
    EXPECT_TRUE(client->IsAtRest());

    ASSERT_TRUE(Touch(host, unit));
    ASSERT_EQ(host->GetCarrier(), GetCharacter(1));
    EXPECT_EQ(deliver(false), matrix + 1 + 1 + one + 1);
    EXPECT_EQ(client->GetCarrier(), GetCharacter(1));
    EXPECT_EQ(client->GetGeometry(), &carried);
    EXPECT_TRUE(client->IsAway());
    if (client->GetLight() != nullptr) EXPECT_FALSE(client->GetLight()->IsActive());

    // Dropped on the host: 60 s to lie, sent with the velocity while it falls.
    host->Drop();
    host->SetVelocity(Vector3(0, -3, 0));
    ASSERT_FALSE(host->IsAtRest());
    const int velocity = bitsOf([&](BitStream& b) { WriteNetVector(b, host->GetVelocity(), 5120.0f, -1); });
    EXPECT_EQ(deliver(false), matrix + 1 + velocity + 1 + 8 + none + 1);
    EXPECT_EQ(client->GetCarrier(), nullptr);
    EXPECT_EQ(client->GetGeometry(), &lying);
    EXPECT_NEAR(client->GetLifetime(), FlagItem::kDroppedLifetime, 1.0f);
    if (client->GetLight() != nullptr) EXPECT_TRUE(client->GetLight()->IsActive());

    // An unknown model hash keeps the client's model; 0 is none.
    BitStream s;
    s.BeginWrite();
    s.WriteBits(HashName("tst_net_flag_unknown"), 32);
    s.WriteBits(0, 32);
    s.WriteBits(0, 2);
    s.WriteBits(0, 32);
    s.EndWrite();
    s.BeginRead();
    client->ReadNetCreate(s);
    s.FreePackets();
    EXPECT_EQ(client->GetHomeModel(), &lying);
    EXPECT_EQ(client->GetCarriedModel(), nullptr);
    flags.clear();
    ClearGameModelTable();
}

}  // namespace
