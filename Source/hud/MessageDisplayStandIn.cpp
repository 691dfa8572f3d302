// Stand-in for the message displays until the HUD is built: one display per local player keeps what was posted;
// nothing is drawn.
#include "Source/hud/MessageDisplay.h"

#include "Source/hud/PlayerHudServices.h"

namespace {
MessageDisplay s_displays[MessageDisplay::kLocalPlayers];
}

MessageDisplay* MessageDisplay::GetInstance(int32_t localPlayer, int32_t index) {
    if (localPlayer < 0 || localPlayer >= kLocalPlayers || index != 0) return nullptr;
    return &s_displays[localPlayer];
}

void MessageDisplay::Post(const char16_t* text, uint32_t colour) {
    if (text == nullptr) return;
    ++posts_;
    lastText_ = text;
    lastColour_ = colour;
}

void MessageDisplay::ResetAll() {
    for (MessageDisplay& d : s_displays) d = MessageDisplay();
}

void PostToMessageDisplay(int local, const char16_t* text, uint32_t colour) {
    if (MessageDisplay* d = MessageDisplay::GetInstance(local, 0)) d->Post(text, colour);
}
