// Listeners of keyboard events: a handler registers itself into one global
// chain and gets every key event (kind 2: key down or repeat) in chain order;
// its destructor unregisters it. Dispatch stays safe when a handler removes
// itself or another during its call. Main thread only.
//
//   struct Grabber : RedInputEventHandler { void OnKeyboardEvent(...) override; };
//   grabber.Register(); DispatchKeyboardEvent(2, keyboard, 0x11, 'w', 0);
#pragma once

#include <cstdint>

class RedKeyboard;

class RedInputEventHandler {
public:
    RedInputEventHandler() = default;
    RedInputEventHandler(const RedInputEventHandler&) = delete;
    RedInputEventHandler& operator=(const RedInputEventHandler&) = delete;
    virtual ~RedInputEventHandler();
    virtual void OnEvent1(int, int) {}
    virtual void OnKeyboardEvent(int kind, RedKeyboard* keyboard, int keyCode, int character, uint32_t modifiers);
    virtual void OnEvent3(int, int) {}
    virtual void OnEvent4(int, int) {}

    // Unlinks the handler when linked, then appends it at the end of the chain.
    void Register();
    void Unregister();
    bool IsRegistered() const { return owner_ != nullptr; }

    static int Count();

private:
    friend void DispatchKeyboardEvent(int, RedKeyboard*, int, int, uint32_t);
    RedInputEventHandler* next_ = nullptr;
    RedInputEventHandler* previous_ = nullptr;
    void* owner_ = nullptr;   // the chain, null when not registered
};

void DispatchKeyboardEvent(int kind, RedKeyboard* keyboard, int keyCode, int character, uint32_t modifiers);
