// HUD::ElementGroupPlayer: the base of the container kinds that follow one
// local player (the map, the target display, the vehicle seating display):
// a group with a player listener ("EventPlayerIndex"). When a count event
// brings a player value other than the last one seen, OnPlayerChanged runs.
// It is no kind of its own; the derived kinds supply the RedGroupElement and
// register their factories (derived from HUD::ElementGroupPlayer::Factory).
//
//   class Seating : public RedGroupElement, public HUD::ElementGroupPlayer {
//       void OnPlayerChanged() override { Refresh(GetPlayer()); }
//   };
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudElementGroupBase.h"
#include "Source/hud/HudElementGroupBaseFactory.h"

namespace HUD {

class ElementGroupPlayer : public ElementGroupBase {
public:
    class Factory;

    ElementGroupPlayer(RedGroupElement* group, const char* name, InitCallback callback, void* context);
    ~ElementGroupPlayer() override;

    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;
    // Nothing in the base.
    virtual void OnPlayerChanged() {}

    uint32_t GetPlayer() const { return player_; }
    EventListener& GetPlayerListener() { return playerListener_; }

protected:
    // The player callback; derived kinds initialise the listener with it.
    static void OnPlayerIndex(const EventData& data, void* context);
    // The player value before any event (a kind that follows no player until told: 0xFFFFFFFF).
    void SetPlayer(uint32_t player) { player_ = player; }

private:
    uint32_t player_ = 0;
    EventListener playerListener_;
};

class ElementGroupPlayer::Factory : public ElementGroupBase::Factory {
public:
    Factory();
};

}  // namespace HUD
