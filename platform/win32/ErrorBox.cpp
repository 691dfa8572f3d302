#include "platform/win32/ErrorBox.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/win32/PlatformAllocScope.h"
#include "platform/win32/Win32.h"

namespace {

bool ShowSdlBox(const char* caption, const char* text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
}

std::atomic<PlatformErrorBoxFn> s_show{ShowSdlBox};

// What the box's thread and the waiting caller share; the thread may outlive the wait.
struct BoxState {
    std::string caption;
    std::string text;
    std::atomic<bool> done{false};
    std::atomic<bool> shown{false};
};

}  // namespace

void PlatformSetErrorBoxFunction(PlatformErrorBoxFn show) { s_show.store(show != nullptr ? show : ShowSdlBox); }

bool PlatformShowErrorBox(const char* caption, const char* text) {
    if (PlatformCloseRequested()) return false;
    std::shared_ptr<BoxState> state;
    {
        PlatformAllocScope scope;
        state = std::make_shared<BoxState>();
        state->caption = caption ? caption : "";
        state->text = text ? text : "";
        const PlatformErrorBoxFn show = s_show.load();
        std::thread([state, show] {
            state->shown = show(state->caption.c_str(), state->text.c_str());
            state->done = true;
        }).detach();
    }
    while (!state->done.load()) {
        if (PlatformCloseRequested()) return false;
        SDL_Delay(10);
    }
    return state->shown.load();
}
