/*
 * Keeps one text entry line on the screen and drives it through static calls on a shared instance.
 * The instance must exist before Init, which lays out the bar, prompt and input, and before Start,
 * which schedules it. HandleKey opens the line for a mode, SetInputText replaces the typed text,
 * and SetVisible(false) empties and closes it. Until Init has run, Run keeps the three parts
 * hidden.
 */
#include "Source/hud/ChatMessageDisplay.h"

#include <initializer_list>
#include <new>

#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/hud/PlayerHudServices.h"
#include "base/Localize.h"

namespace {
ChatMessageDisplay* s_chat = nullptr;
bool s_setUp = false;
bool s_closed = false;
}  // namespace

ChatMessageDisplay::ChatMessageDisplay() : group_("chatMessage") {}

void CreateChatMessageDisplay() {
    DestroyChatMessageDisplay();
    s_chat = new (std::nothrow) ChatMessageDisplay;
}

void DestroyChatMessageDisplay() {
    // The thread and the screen let go of the instance before it is deleted, so neither keeps a
    // pointer to it.
    if (s_chat != nullptr) {
        s_chat->Stop();
        s_chat->group_.RemoveFromScreen();
    }
    delete s_chat;
    s_chat = nullptr;
    s_setUp = false;
}

ChatMessageDisplay* ChatMessageDisplay::GetInstance() { return s_chat; }

void ChatMessageDisplay::Init() {
    ChatMessageDisplay* d = s_chat;
    if (d == nullptr) return;
    const RedInterface& root = RedInterface::Screen();
    // The width is the root's width times its viewport share: 1280 at 0.5 gives 640, which is
    // under 1024 and takes the small font.
    d->width_ = static_cast<float>(root.Width()) * root.ViewportWidth();
    RedFont* font = d->width_ < 1024.0f ? RedFont::Find("systemfont") : RedFont::FindByHash(kLargeFont);
    d->prompt_.SetFontObject(font);
    d->input_.SetFontObject(font);
    // Without a font the line height is 0 and the bar is just its 6 units of margin.
    const float lineHeight = font != nullptr ? static_cast<float>(font->GetHeight()) : 0.0f;

    d->background_.SetTexture(kBarTexture);
    d->background_.SetColor(kBarColour);
    d->background_.SetPositionXY(-3.0f, -13.0f);
    d->background_.SetSizeAligned(d->width_ + 6.0f, lineHeight + 6.0f, 0, 0);
    d->background_.SetZOrder(32);
    d->background_.SetVisible(false);   // the bar shows with the line
    d->group_.AddChild(&d->background_);

    d->prompt_.SetColor(kAllColour);
    if (const char16_t* say = Localize(kAllPromptKey)) d->prompt_.SetText(say, true);
    d->prompt_.SetIntercharacterSpacing(0);
    for (RedTextElement* t : {&d->prompt_, &d->input_}) {
        t->SetPositionXY(0.0f, -10.0f);
        t->SetZOrder(0);
        t->SetVisible(false);
        d->group_.AddChild(t);
    }
    s_setUp = true;
    s_closed = false;
    d->group_.SetVisible(true);
    d->group_.SetPositionXYZ(0.0f, -10.0f, 0.0f);
    d->group_.SetAnchor(0.0f, 0.0f);
    d->group_.AddToScreen();
}

void ChatMessageDisplay::Start() {
    // The qualified name is needed because this class's static Start hides the one of Thread.
    if (s_chat != nullptr) s_chat->Thread::Start(0, 0);
}

void ChatMessageDisplay::HandleKey(int chatMode) {
    ChatMessageDisplay* d = s_chat;
    if (d == nullptr) return;
    SetVisible(true);
    d->mode_ = chatMode;
    const bool team = chatMode == 2;
    const uint32_t colour = team ? kTeamColour : kAllColour;
    if (const char16_t* say = Localize(team ? kTeamPromptKey : kAllPromptKey)) d->prompt_.SetText(say, true);
    d->prompt_.SetColor(colour);
    d->input_.SetColor(colour);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // The prompt is measured after its text is set, since the two prompts can differ in length. A
    // prompt 60 wide at x 0 puts the input at 64, and with a width of 1280 its box gets the
    // remaining 1216.
    d->prompt_.GetDisplayRect(&left, &top, &right, &bottom);
    const Matrix4& m = d->prompt_.GetMatrix();
    const float x = m.m[3][0] + (right - left) + 4.0f;
    d->input_.SetPositionXY(x, m.m[3][1]);
    int boxW = 0, boxH = 0;
    d->input_.GetTextBox(&boxW, &boxH);
    d->input_.SetTextBox(static_cast<int>(d->width_ - x), boxH);
}

void ChatMessageDisplay::SetInputText(const char16_t* text, uint32_t colour) {
    ChatMessageDisplay* d = s_chat;
    if (d == nullptr) return;
    d->input_.SetColor(colour);
    d->input_.SetText(text != nullptr ? text : u"", true);
}

void ChatMessageDisplay::SetVisible(bool visible) {
    ChatMessageDisplay* d = s_chat;
    if (d == nullptr) return;
    d->prompt_.SetVisible(visible);
    d->input_.SetVisible(visible);
    d->background_.SetVisible(visible);
    // Closing also resets the mode, so InputMode reports 0 and the next opening starts with an
    // empty line.
    if (!visible) {
        d->input_.SetText(u"", true);
        d->mode_ = 0;
    }
}

bool ChatMessageDisplay::Run(float) {
    if (!group_.IsVisible() || !group_.IsEnabled()) group_.SetVisible(true);
    if (!s_setUp || s_closed) {
        if (input_.IsVisible()) input_.SetVisible(false);
        if (prompt_.IsVisible()) prompt_.SetVisible(false);
        if (background_.IsVisible()) background_.SetVisible(false);
    }
    return true;
}

int ChatMessageDisplay::InputMode() { return s_chat != nullptr ? s_chat->mode_ : 0; }
const char16_t* ChatMessageDisplay::InputText() {
    const char16_t* text = s_chat != nullptr ? s_chat->input_.GetText() : nullptr;
    return text != nullptr ? text : u"";
}
