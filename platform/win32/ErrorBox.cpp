#include "platform/win32/ErrorBox.h"

#include <SDL.h>

bool PlatformShowErrorBox(const char* caption, const char* text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", nullptr) == 0;
}
