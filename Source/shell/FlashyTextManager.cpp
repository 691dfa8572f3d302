// Stand-in for the flashing interface text task until the interface shell is built.
#include "Source/shell/FlashyTextManager.h"

FlashyTextManager& FlashyTextManager::Instance() {
    static FlashyTextManager s_instance;
    return s_instance;
}

bool FlashyTextManager::Run(float) { return true; }
