/*
 * Keeps one list of running text elements and advances them all once per frame. An element joins
 * and leaves through the link it carries itself, so Add and Remove need no search by value. The
 * free functions at the end only forward to the single instance.
 */
#include "Source/hud/FlashyTextManager.h"

#include "Source/hud/FlashyTextElement.h"
#include "Source/hud/HudLevelServices.h"

FlashyTextManager& FlashyTextManager::Instance() {
    static FlashyTextManager s_instance;
    return s_instance;
}

bool FlashyTextManager::Add(FlashyTextElement* element) {
    // The IsListed test comes before the insert, so a link is never inserted twice; null and
    // repeats give false.
    return element != nullptr && !element->managerLink_.IsListed() && running_.InsertTail(&element->managerLink_, element);
}

void FlashyTextManager::Remove(FlashyTextElement* element) {
    // An element that is not on this list is ignored.
    if (element != nullptr && running_.IsMember(&element->managerLink_)) running_.Remove(&element->managerLink_);
}

void FlashyTextManager::Clear() {
    while (!running_.IsEmpty()) running_.Remove(running_.First());
}

bool FlashyTextManager::Run(float timeStep) {
    for (List::Iterator it(running_); it.Get() != nullptr;) {
        FlashyTextElement* element = it.Get();
        it.Next();   // the step may take the element out of the list
        element->Step(timeStep);
    }
    return true;
}

// Kind 1 is a mission load (group 0), 0 the shell's (group 2).
void StartFlashyTextManager(int kind) { FlashyTextManager::Instance().Start(0, kind == 1 ? 0 : 2); }

void UpdateFlashyTextManager(float dt) { FlashyTextManager::Instance().Run(dt); }

void ClearFlashyTextElements() { FlashyTextManager::Instance().Clear(); }
