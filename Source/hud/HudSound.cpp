/*
 * Plays and stops one voice per layout item in answer to two HUD events. ReadProperty binds the
 * listeners and resolves the sound by name; from then on OnTrigger and OnStop drive the voice,
 * with the item itself as their context. The constructor enters each item in a shared list and the
 * destructor takes it out, which the static functions rely on.
 */
#include "Source/hud/HudSound.h"

#include <new>

#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

KtlList<Sound>& Sounds() {
    // Built on first use, so the list exists whichever item or function asks for it first.
    static KtlList<Sound> s_sounds;
    return s_sounds;
}

}  // namespace

Sound::Factory::Factory() {
    SetKindWord("Sound");
    // Stops the build if a change to HashName would no longer give the hash that layouts hold for
    // this kind.
    static_assert(HashName("Sound") == 0x0E0D9594u, "the kind hash layouts carry");
}

Item* Sound::Factory::Create(const char*, InitCallback, void*) { return Made(new (std::nothrow) Sound); }

Sound::Sound() : FixedItem(nullptr, nullptr, nullptr) {
    trigger_.Init(&OnTrigger, this);
    stop_.Init(&OnStop, this);
    Sounds().InsertTail(&soundLink_, this);
}

Sound::~Sound() {
    voice_.Release();
    FreeName(&soundName_);
    Sounds().Remove(&soundLink_);
    trigger_.Detach();
    stop_.Detach();
}

bool Sound::ReadProperty(ChunkCursor&, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("Sound"):
        // Frees the earlier name first, so a repeated record replaces it.
        FreeName(&soundName_);
        CopyName(RecordText(r, 0), &soundName_, false);
        sound_.SetFromName(soundName_, true);
        return true;
    case HashName("EventTrigger"): return BindListener(r, &trigger_);
    case HashName("EventStop"): return BindListener(r, &stop_);
    default: return false;
    }
}

void Sound::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventTrigger", trigger_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventStop", stop_.GetEventName(true), "");
    WriteTextProperty(s, indent, "Sound", soundName_, "");
}

// A trigger restarts the item's one voice; a sound that cannot play stays silent.
void Sound::OnTrigger(const EventData&, void* context) {
    auto* s = static_cast<Sound*>(context);
    // Stopping comes before the check, so a trigger ends the running voice even when no sound is
    // set.
    s->voice_.Stop(true);
    if (s->sound_.IsSet()) s->voice_.Play(s->sound_, nullptr, nullptr);
}

void Sound::OnStop(const EventData&, void* context) { static_cast<Sound*>(context)->voice_.Stop(true); }

Sound* Sound::First() { return Sounds().FirstObject(); }
// An item that is in no list has no successor and gives null.
Sound* Sound::NextSound() const { return soundLink_.list != nullptr ? soundLink_.next->object : nullptr; }
uint32_t Sound::GetSoundCount() { return Sounds().Count(); }

// The destructor unlinks the item, so First gives another one each time and the loop ends.
void Sound::DeleteAll() {
    while (Sound* s = First()) delete s;
}

void Sound::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Sounds(), begin, end); }

}  // namespace HUD
