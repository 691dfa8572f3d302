// The vehicle seating element: a layout's "VehicleSeating" follows the local
// player its player event names and shows the seats of the object the
// player controls in the templates' looks (own seat, empty seats by their
// class's label, other players and bots by name), stacked one text line a
// seat while there is no backdrop model; the seating feeder re-sends the
// seating mesh when the player enters and whenever a seat changes; leaving
// for an object without seats clears every seat.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/hud/ElementVehicleSeating.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/objects/ControllableClass.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "support/FedUnit.h"
#include "support/FontChunkFixture.h"
#include "support/LocaleTexts.h"
#include "support/ObjectWorldTest.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

using Seating = HUD::ElementVehicleSeating;

// An object of three seats, the first its own controllable; each seat's class names its label key.
struct ThreeSeats {
    explicit ThreeSeats(GameObjectClass* cls) : body(cls, EntityDesc()) {
        const char* keys[3] = {"tst.seat.driver", "tst.seat.gunner", "tst.seat.passenger"};
        for (int i = 0; i < 3; ++i) {
            classes[i].name = HashName(keys[i]);
            seats[i] = std::make_unique<TestControllable>(&classes[i]);
            seats[i]->entity = &body;
            body.GetSeatList().InsertTail(&seats[i]->GetSeatLink(), static_cast<Controllable*>(seats[i].get()));
        }
        body.SetControllable(seats[0].get());
    }
    ~ThreeSeats() {
        for (auto& s : seats) body.GetSeatList().Remove(&s->GetSeatLink());
    }
    PlainObject body;
    std::array<ControllableClass, 3> classes;
    std::array<std::unique_ptr<TestControllable>, 3> seats;
};

class HudVehicleSeating : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        FontChunkSpec spec = MakeFontSpec("gamefont_small", {{32, 126}}, 10, 5);
        spec.height = 30;
        font_ = FontChunk(spec);
        ReadFontBytes(font_);
        RedInterface::Screen().SetScreenSize(640, 480);
        HUD::Manager::Setup();
        UpdateHudGameEvents();   // the first run's "initialize"
        LoadLocaleTexts({{HashName("tst.seat.driver"), u"Driver"},
                         {HashName("tst.seat.gunner"), u"Gunner"},
                         {HashName("tst.seat.passenger"), u"Passenger"}});
        character = Character::TakeFreeRecord();
        ASSERT_NE(character, nullptr);
        character->Setup(1, u"tst_trooper", GetLocalPlayerSlot(0));
        unit = std::make_unique<FedUnit>(cls.get());
        unit->SetMaxHealth(100.0f);
        unit->SetHealth(100.0f, false);
        character->SetUnit(unit.get());
        unit->SetCharacter(character);
        mesh.listener.Init([](const HUD::EventData&, void* c) { ++*static_cast<int*>(c); }, &meshCalls);
        HUD::EventListener::AttachByName("player1.vehicle.seatingMesh", &mesh.listener);
    }
    void TearDown() override {
        mesh.listener.Detach();
        character->SetVehicle(nullptr);
        character->SetUnit(nullptr);
        vehicle.reset();
        unit.reset();
        others.clear();
        HUD::Manager::Teardown();
        RedInterface::Screen().SetScreenSize(0, 0);
        DestroyFonts();
        ClearLocale();
        Character::ResetAll();
        ObjectWorldTest::TearDown();
    }
    Seating* LoadSeating(bool named = true) {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("VehicleSeating", "player1seating").Prop("EventPlayerIndex", {"player1.index"});
        for (const char* text : Seating::kTextNames) l.Item(text, text).Prop("TextFont", {"gamefont_small"}).End();
        l.Item("Self", "Self").Prop("Position", {40.0f, 20.0f, 0.0f, "Pixels"}).End();
        l.End();
        EXPECT_TRUE(LoadHudBytes(l.Bytes()));
        auto* s = dynamic_cast<Seating*>(HUD::Element::FindByHash(HashName("player1seating")));
        if (s != nullptr && named) NamePlayer();
        return s;
    }
    // The spawn display names the view's player.
    void NamePlayer() {
        HUD::EventData d;
        d.SetInt(GetHudPlayerEvent(kHudIndex), 0);
        d.Fire();
    }
    // One game frame: the feeders, then the HUD elements.
    void Frame() {
        UpdateHudGameEvents();
        HUD::Element::UpdateAll(0.1f);
    }
    void Board() {
        vehicle = std::make_unique<ThreeSeats>(cls.get());
        vehicle->seats[0]->SetCharacter(character);
        vehicle->seats[0]->SetOccupant(unit.get());
        character->SetVehicle(vehicle->seats[0].get());
    }
    // Another character (a player of another slot, or a bot) in seat i.
    void SeatOther(int i, const char16_t* name, int32_t player) {
        Character* c = Character::TakeFreeRecord();
        ASSERT_NE(c, nullptr);
        c->Setup(1, name, player);
        auto u = std::make_unique<FedUnit>(cls.get());
        u->SetCharacter(c);
        vehicle->seats[i]->SetOccupant(u.get());
        others.push_back(std::move(u));
    }
    std::u16string Text(Seating* s, int i) {
        const char16_t* t = s->GetSeatText(i)->GetText();
        return t != nullptr ? t : u"";
    }

    std::vector<uint8_t> font_;
    Character* character = nullptr;
    std::unique_ptr<FedUnit> unit;
    std::unique_ptr<ThreeSeats> vehicle;
    std::vector<std::unique_ptr<FedUnit>> others;
    HudProbe mesh;
    int meshCalls = 0;
};

TEST_F(HudVehicleSeating, APlayerAloneInThreeSeatsShowsSelfAndTwoEmptySeatsStackedByLine) {
    Seating* s = LoadSeating();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Seating::FindForPlayer(0), s);
    Board();
    Frame();
    const int32_t kinds[3] = {Seating::kSeatSelf, Seating::kSeatEmpty, Seating::kSeatEmpty};
    const char16_t* texts[3] = {u"tst_trooper", u"Gunner", u"Passenger"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s->GetSeatKind(i), kinds[i]);
        EXPECT_EQ(Text(s, i), texts[i]);
        EXPECT_TRUE(s->GetSeatText(i)->RedTextElement::IsVisible());
        // No backdrop model: one 30-pixel line up a seat, the text half a line above its marker.
        EXPECT_FLOAT_EQ(s->GetSeatText(i)->RedTextElement::GetMatrix().m[3][1], -30.0f * i - 15.0f);
        EXPECT_FLOAT_EQ(s->GetSeatMarker(i)->Red3DModelElementLite::GetMatrix().m[3][1],
                        s->GetTemplateMarker(kinds[i])->Red3DModelElementLite::GetMatrix().m[3][1] - 30.0f * i);
    }
    EXPECT_FLOAT_EQ(s->GetSeatMarker(0)->Red3DModelElementLite::GetMatrix().m[3][0], 40.0f) << "the Self look's place";
    EXPECT_FLOAT_EQ(s->GetSeatMarker(0)->Red3DModelElementLite::GetMatrix().m[0][0], 0.4f) << "markers drawn at 0.4";
    for (int i = 3; i < Seating::kSeats; ++i) {
        EXPECT_EQ(s->GetSeatKind(i), Seating::kSeatNone) << i;
        EXPECT_FALSE(s->GetSeatText(i)->RedTextElement::IsVisible()) << i;
    }
    EXPECT_TRUE(s->GetBackdrop()->Red3DModelElementLite::IsVisible()) << "seats: the backdrop shows";
    EXPECT_EQ(meshCalls, 1) << "entering sends the seating mesh";
    Frame();
    EXPECT_EQ(meshCalls, 2) << "the seats changed last frame: sent again";
    Frame();
    EXPECT_EQ(meshCalls, 2) << "nothing changed";
}

TEST_F(HudVehicleSeating, OtherPlayersAndBotsTakeTheirLooksAndLeavingClearsEverySeat) {
    Seating* s = LoadSeating();
    ASSERT_NE(s, nullptr);
    Board();
    Frame();
    SeatOther(1, u"tst_rider", GetLocalPlayerSlot(0) + 1);
    SeatOther(2, u"tst_bot", -1);
    Frame();
    EXPECT_EQ(s->GetSeatKind(1), Seating::kSeatPlayer);
    EXPECT_EQ(Text(s, 1), u"tst_rider");
    EXPECT_EQ(s->GetSeatKind(2), Seating::kSeatAI);
    EXPECT_EQ(Text(s, 2), u"tst_bot");
    const int sent = meshCalls;
    Frame();
    EXPECT_EQ(meshCalls, sent + 1) << "the changed seats ask for the mesh again";
    // Another player in the same seat keeps the shown name until the seat's kind changes.
    vehicle->seats[1]->SetOccupant(nullptr);
    SeatOther(1, u"tst_other", GetLocalPlayerSlot(0) + 2);
    Frame();
    EXPECT_EQ(Text(s, 1), u"tst_rider");
    // Out again: the soldier has no seats, so nothing is shown and the backdrop goes.
    character->SetVehicle(nullptr);
    Frame();
    for (int i = 0; i < Seating::kSeats; ++i) EXPECT_EQ(s->GetSeatKind(i), Seating::kSeatNone) << i;
    EXPECT_FALSE(s->GetSeatText(0)->RedTextElement::IsVisible());
    EXPECT_FALSE(s->GetBackdrop()->Red3DModelElementLite::IsVisible());
    EXPECT_EQ(s->GetBackdrop()->GetModelName(), 0u);
}

TEST_F(HudVehicleSeating, NoPlayerOrNoCharacterChangesNoSeat) {
    Seating* s = LoadSeating(false);
    ASSERT_NE(s, nullptr);
    Board();
    Frame();
    EXPECT_EQ(s->GetSeatKind(0), Seating::kSeatNone) << "no player event yet: the element follows nobody";
    EXPECT_EQ(Seating::FindForPlayer(0), nullptr);
    // An edited template resets the seats, which the next frame rebuilds.
    NamePlayer();
    Frame();
    ASSERT_EQ(s->GetSeatKind(0), Seating::kSeatSelf);
    HUD::PropertyValue v{};
    v.f[0] = 0.5f;
    s->GetTemplateText(Seating::kSeatSelf)->SetPropertyValue(HashName("Alpha"), v);
    EXPECT_EQ(s->GetSeatKind(0), Seating::kSeatNone);
    Frame();
    EXPECT_EQ(s->GetSeatKind(0), Seating::kSeatSelf);
    character->playerIndex = -1;   // the local slot has no character now
    Frame();
    EXPECT_EQ(s->GetSeatKind(0), Seating::kSeatSelf) << "without a character no seat changes";
    EXPECT_FALSE(s->GetBackdrop()->Red3DModelElementLite::IsVisible());
}

}  // namespace
