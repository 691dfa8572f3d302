// HUD::ElementVehicleSeating: the layout kind "VehicleSeating": the seats of
// the object its local player controls (a vehicle, a turret with riders), a
// backdrop model of that object and for each seat (at most 10) a marker
// model and a text in one of four looks: an empty seat, the player's own, a
// seat held by another player, one held by a bot. The looks are eight
// templates the layout configures; the seats are copies of them placed at
// the backdrop model's seat bones or, without a backdrop model, stacked up
// by one text line each.
//
//   VehicleSeating("player1seating")
//   {
//       EventPlayerIndex("player1.index")
//       Backdrop("Backdrop") { EventMesh("player1.vehicle.seatingMesh") }
//       Self("Self") { Mesh("hud_seat") }
//       SelfText("SelfText") { TextFont("gamefont_small") Color(32, 223, 32) }
//       ...                               // Empty, Player, AI and their texts alike
//   }
//   if (seating->TakeSeatsChanged()) ...  // the feeder re-sends the seating mesh
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudElementGroupPlayer.h"
#include "Source/hud/HudElementModel3D.h"
#include "Source/hud/HudElementText.h"

class Character;
class GameObject;

namespace HUD {

class ElementVehicleSeating : public RedGroupElement, public ElementGroupPlayer {
public:
    class Factory;
    class SeatingMarker;
    class SeatingText;

    enum SeatKind : int32_t { kSeatNone = 0, kSeatEmpty = 1, kSeatSelf = 2, kSeatPlayer = 3, kSeatAI = 4 };
    static constexpr int kKinds = 4;
    static constexpr int kSeats = 10;
    static constexpr float kMarkerScale = 0.4f;
    static constexpr uint8_t kFlagSeatsChanged = 0x01;
    // Template names by seat kind 1..4.
    static const char* const kMarkerNames[kKinds];
    static const char* const kTextNames[kKinds];
    // The backdrop model's bone (HashNameCrc) of each seat.
    static const uint32_t kSeatBones[kSeats];

    ElementVehicleSeating(const char* name, InitCallback callback, void* context);
    ~ElementVehicleSeating() override;

    Item* GetOwnerItem() const override { return const_cast<ElementVehicleSeating*>(this); }
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void Update(float dt) override;

    // The first seating element (in creation order) following that player, or null.
    static ElementVehicleSeating* FindForPlayer(uint32_t player);
    // Seat i (0..9) takes the look of the kind (0 hides it) and the text
    // (null: none); nothing when the kind is the seat's already.
    void SetSeat(int i, int32_t kind, const char16_t* text);
    // The seats of the object's seat list as the character sees them, the
    // rest hidden; the number of seats shown (at most 10).
    int FillSeats(const Character* character, GameObject* object);
    // Every seat back to kind 0: the next frame rebuilds them with the templates' looks.
    void ResetSeats();
    // Whether a seat changed kind since the last call (the flag is cleared).
    bool TakeSeatsChanged();
    // Forgets the seating elements lying in [begin, end) without destroying them (level discard).
    static void ForgetIn(const void* begin, const void* end);

    int32_t GetSeatKind(int i) const { return i >= 0 && i < kSeats ? seatKinds_[i] : kSeatNone; }
    ElementModel3D* GetSeatMarker(int i) const;
    ElementText* GetSeatText(int i) const;
    ElementModel3D* GetTemplateMarker(int kind) const;
    ElementText* GetTemplateText(int kind) const;
    ElementModel3D* GetBackdrop() const;

private:
    // The template or backdrop a sub-scope of that kind word loads, or null.
    Element* SubElementByHash(uint32_t hash) const;

    SeatingMarker* templateMarkers_[kKinds] = {};
    SeatingText* templateTexts_[kKinds] = {};
    SeatingMarker* seatMarkers_[kSeats] = {};
    SeatingText* seatTexts_[kSeats] = {};
    int32_t seatKinds_[kSeats] = {};
    ElementModel3D* backdrop_ = nullptr;
    KtlList<ElementVehicleSeating>::Node seatingLink_{this};
    uint8_t seatingFlags_ = 0;
};

// A marker look (or a seat's marker): a template's edit resets its owner's seats.
class ElementVehicleSeating::SeatingMarker : public ElementModel3D {
public:
    SeatingMarker(const char* name, ElementVehicleSeating* owner);
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;

private:
    ElementVehicleSeating* owner_;
};

// A text look (or a seat's text): a template's edit resets its owner's seats.
class ElementVehicleSeating::SeatingText : public ElementText {
public:
    SeatingText(const char* name, ElementVehicleSeating* owner);
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;

private:
    ElementVehicleSeating* owner_;
};

class ElementVehicleSeating::Factory : public ElementGroupPlayer::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
