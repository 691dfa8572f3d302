// KeyGrabber: the GUI manager's keyboard listener. It keeps the last key
// event of the input handler chain (key code, character, modifiers, a byte
// each) until the GUI takes it as a KeyDown event.
//
//   KeyGrabber& grabber = KeyGrabber::Instance();
//   grabber.Register();                        // once, at the first input pass
//   uint8_t code, character;
//   if (grabber.Take(&code, &character)) ...   // the event is cleared
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/control/RedInputEventHandler.h"

class KeyGrabber : public RedInputEventHandler {
public:
    static KeyGrabber& Instance();

    void OnKeyboardEvent(int kind, RedKeyboard* keyboard, int keyCode, int character, uint32_t modifiers) override;
    // False when no key event is held (key code 0).
    bool Take(uint8_t* keyCode, uint8_t* character);
    uint8_t GetModifiers() const { return modifiers_; }

private:
    uint8_t keyCode_ = 0;
    uint8_t character_ = 0;
    uint8_t modifiers_ = 0;
};
