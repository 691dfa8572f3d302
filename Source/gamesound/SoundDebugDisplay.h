// SoundDebugDisplay: the developer overlay of the sound state, up to 28 text
// lines over the game, one page at a time: 1 the positional voices (those on
// the filter bus), 2 the voices with their display flag, 3 the engine inputs
// of the object view 0's chase camera follows, 4 the active music tracks, 5
// the voices of the selected bus, 6 voice chat, 8 listener 0's space.
//
//   SK_CONSOLE="snd_debugpage 4"         // or the console: the page, 0 hides
//   snd_debugfilter music                 // page 1: voices on that bus (0: all)
//   snd_debugbus 0x20fd0e45               // page 5: that bus (a name or a hash)
//   snd_debugvoice tst_hum                // page 2: voices of that sound
//
// The game makes it at mission start (CreateSoundDebugDisplay), sets its font
// again after the load (SetupSoundDebugDisplay) and deletes it at level
// unload (DeleteSoundDebugDisplay). The page, filter and bus are settings of
// the process that each display starts from. With page 0 the task stops at its
// first run and costs nothing until a page is chosen. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/Thread.h"

class GameObject;

class SoundDebugDisplay : public Thread {
public:
    static constexpr int kLines = 28;
    static constexpr float kLineHeight = 15.0f;
    static constexpr float kTextScale = 0.8f;

    SoundDebugDisplay();
    ~SoundDebugDisplay() override;

    // Null while none exists.
    static SoundDebugDisplay* Instance();

    bool Run(float timeStep) override;
    // The font and scale of every line again.
    void Setup();
    // A non-zero page shows the group and starts the task; page 0 lets it stop at its next run.
    void SetPage(int page);
    int GetPage() const { return page_; }
    void SetBusFilter(uint32_t busHash) { busFilter_ = busHash; }
    void SetSelectedBus(uint32_t busHash) { selectedBus_ = busHash; }
    uint32_t GetBusFilter() const { return busFilter_; }
    uint32_t GetSelectedBus() const { return selectedBus_; }

    int GetLineCount() const { return lineCount_; }
    const RedTextElement& GetLineElement(int index) const { return text_[index]; }
    const RedScreenGroupElement& GetGroup() const { return group_; }
    const RedBitmapElement& GetBackground() const { return background_; }

    // Formats one line (at most 255 characters, '-' written 'N'); nothing once 28 are written.
    void AddLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearLines();

private:
    void ShowVoices(int page);
    void ShowEngine(float timeStep);
    void ShowMusic();
    void ShowVoiceChat();
    void ShowSpace();

    RedScreenGroupElement group_;
    RedBitmapElement background_;
    RedTextElement text_[kLines];
    int lineCount_ = 0;
    int page_ = 0;
    const GameObject* lastObject_ = nullptr;
    float lastSpeed_ = 0.0f;
    uint32_t selectedBus_ = 0;
    uint32_t busFilter_ = 0;
};
