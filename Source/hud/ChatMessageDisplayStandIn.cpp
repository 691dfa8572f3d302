// Stand-in for the HUD chat display until the HUD is built: it keeps the input line's mode and text and draws nothing.
#include "Source/hud/ChatMessageDisplay.h"

namespace {
int s_mode = 0;
char16_t s_text[80] = {};
}  // namespace

void ChatMessageDisplay::OpenInput(int mode) {
    s_mode = mode;
    s_text[0] = 0;
}

void ChatMessageDisplay::ShowInput(const char16_t* text, uint32_t) {
    int i = 0;
    for (; text != nullptr && i < 79 && text[i] != 0; ++i) s_text[i] = text[i];
    s_text[i] = 0;
}

void ChatMessageDisplay::HideInput() {
    s_mode = 0;
    s_text[0] = 0;
}

int ChatMessageDisplay::InputMode() { return s_mode; }
const char16_t* ChatMessageDisplay::InputText() { return s_text; }
