#include "Source/shell/KeyGrabber.h"

#include <new>

KeyGrabber& KeyGrabber::Instance() {
    // In static storage and never destroyed: it stays in the handler chain
    // until the process ends, outside every heap.
    alignas(KeyGrabber) static unsigned char s_storage[sizeof(KeyGrabber)];
    static KeyGrabber* s_grabber = new (s_storage) KeyGrabber;
    return *s_grabber;
}

void KeyGrabber::OnKeyboardEvent(int, RedKeyboard*, int keyCode, int character, uint32_t modifiers) {
    keyCode_ = static_cast<uint8_t>(keyCode);
    character_ = static_cast<uint8_t>(character);
    modifiers_ = static_cast<uint8_t>(modifiers);
}

bool KeyGrabber::Take(uint8_t* keyCode, uint8_t* character) {
    if (keyCode_ == 0) return false;
    *keyCode = keyCode_;
    *character = character_;
    keyCode_ = character_ = modifiers_ = 0;
    return true;
}
