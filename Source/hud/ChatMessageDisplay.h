// ChatMessageDisplay: the on-screen input line of the text chat: a localized
// prompt ("say" to everyone, or to the team in green), the text being typed
// and a translucent bar behind them. One instance while a mission runs,
// made, laid out and started at its start; the keyboard input layer opens
// it on a chat key, feeds it the typed text and hides it when the line ends.
//
//   CreateChatMessageDisplay(); ChatMessageDisplay::Init(); ChatMessageDisplay::Start();
//   ChatMessageDisplay::HandleKey(2);                          // team chat
//   ChatMessageDisplay::SetInputText(u"hi", 0xFF20DF20);
//   ChatMessageDisplay::SetVisible(false);
//
// Every call does nothing without the instance. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/Thread.h"

class ChatMessageDisplay : public Thread {
public:
    static constexpr uint32_t kAllPromptKey = 0x3DFA66F3u;
    static constexpr uint32_t kTeamPromptKey = 0xAEBD5182u;
    static constexpr uint32_t kAllColour = 0xFFDFDF20u;
    static constexpr uint32_t kTeamColour = 0xFF20DF20u;
    static constexpr uint32_t kBarTexture = 0x298058FEu;
    static constexpr uint32_t kBarColour = 0xA0FFFFFFu;
    static constexpr uint32_t kLargeFont = 0x8F4B7122u;

    // Lays the line out on the interface root and adds it to the screen.
    static void Init();
    // Schedules the instance (priority 0, group 0).
    static void Start();
    // Opens the line for a chat mode (2 team, any other everyone).
    static void HandleKey(int chatMode);
    // The typed text and its colour, laid out at once.
    static void SetInputText(const char16_t* text, uint32_t colour);
    // Shows or hides the line; hiding empties the typed text.
    static void SetVisible(bool visible);
    static ChatMessageDisplay* GetInstance();

    // What the line shows (tests): the mode it was opened for (0 hidden), the texts and their colours.
    static int InputMode();
    static const char16_t* InputText();
    const RedTextElement& Prompt() const { return prompt_; }
    const RedTextElement& Input() const { return input_; }
    const RedBitmapElement& Background() const { return background_; }
    const RedScreenGroupElement& Group() const { return group_; }

    bool Run(float dt) override;

private:
    friend void CreateChatMessageDisplay();
    friend void DestroyChatMessageDisplay();
    ChatMessageDisplay();

    RedScreenGroupElement group_;
    RedBitmapElement background_;
    RedTextElement input_;
    RedTextElement prompt_;
    int mode_ = 0;
    float width_ = 0.0f;
};

// Mission start and unload (CreateChatMessageDisplay is in PlayerHudServices.h).
void DestroyChatMessageDisplay();
