// The chat display's input line: opened for a chat mode (1 all, 2 team),
// showing the text being typed in the mode's colour, hidden when chat ends.
//
//   ChatMessageDisplay::OpenInput(1); ChatMessageDisplay::ShowInput(u"hi", 0xFFDFDF20);
#pragma once

#include <cstdint>

class ChatMessageDisplay {
public:
    static void OpenInput(int mode);
    static void ShowInput(const char16_t* text, uint32_t argb);
    static void HideInput();
    // What the display shows (tests): the open mode (0 hidden) and the text.
    static int InputMode();
    static const char16_t* InputText();
};
