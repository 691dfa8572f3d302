// Keyboard input device: key repeat and caps lock advance with Update.
#pragma once

class RedKeyboard {
public:
    // Advances the keyboard device by dt seconds.
    static void Update(RedKeyboard* keyboard, float dt);
};
