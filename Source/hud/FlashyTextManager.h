// FlashyTextManager: the one task that advances every running flashy-text
// animation (FlashyTextElement.h) once a frame. The start-up registration
// constructs the instance; each load starts it and each unload empties its list.
//
//   FlashyTextManager& task = FlashyTextManager::Instance();
//   StartFlashyTextManager(kind);      // HudLevelServices.h: priority 0, group 0 (mission) or 2 (shell)
//   element.StartFlashiness();         // appended to the running list
//
// Main thread only.
#pragma once

#include "base/KtlList.h"
#include "base/Thread.h"

class FlashyTextElement;

class FlashyTextManager : public Thread {
public:
    using List = KtlList<FlashyTextElement>;

    // The process-wide instance, constructed at its first use.
    static FlashyTextManager& Instance();

    // Steps every running element; stays alive.
    bool Run(float timeStep) override;

    // Appends a running element (false when it is in the list already).
    bool Add(FlashyTextElement* element);
    void Remove(FlashyTextElement* element);
    // Unlinks every element (unload).
    void Clear();
    uint32_t GetCount() const { return running_.Count(); }

private:
    List running_;
};
