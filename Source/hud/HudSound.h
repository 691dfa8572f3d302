// HUD::Sound ("Sound"): the invisible layout item that plays a sound when
// its trigger event fires and stops it when its stop event fires, one voice
// per item. The sound is named in the layout and resolved when first played
// (or with the deferred references at mission start). HUD sounds lie in one
// list in creation order and are deleted by DeleteAll at HUD teardown.
//
//   Sound("")
//   {
//       EventTrigger("player1.die")
//       EventStop("player1.spawn")
//       Sound("tst_hud_alarm")
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudFixedItem.h"
#include "Source/hud/HudItem.h"
#include "Source/hud/HudItemFactory.h"
#include "base/KtlList.h"

namespace HUD {

class Sound : public FixedItem {
public:
    class Factory;

    Sound();
    // The voice plays on unowned; both listeners are detached.
    ~Sound() override;

    // "Sound", "EventTrigger", "EventStop".
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    const SoundRef& GetSound() const { return sound_; }
    const SoundInstance& GetVoice() const { return voice_; }
    const char* GetSoundName() const { return soundName_; }

    static Sound* First();
    Sound* NextSound() const;
    static uint32_t GetSoundCount();
    static void DeleteAll();
    static void ForgetIn(const void* begin, const void* end);

private:
    static void OnTrigger(const EventData& data, void* context);
    static void OnStop(const EventData& data, void* context);

    EventListener trigger_;
    EventListener stop_;
    KtlList<Sound>::Node soundLink_{this};
    SoundInstance voice_;
    SoundRef sound_;
    char* soundName_ = nullptr;
};

class Sound::Factory : public Item::Factory {
public:
    Factory();
    // Made without the declared name, callback or context: HUD sounds have no name.
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
