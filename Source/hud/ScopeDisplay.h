// The scope display of a view: the full-screen scope picture over the view
// while the player looks through a zooming weapon (four quads of one
// texture, mirrored into the screen's quarters), the scope sounds (entering
// and holding, zooming in, zooming out) that a mission script assigns
// ("SetSoundEffect"), the view's scope blur (ScopeBlurEffect.h: 255 while up,
// 0 otherwise), and the scope state the HUD's event feeders read.
//
//   CreateScopeDisplay(); ScopeDisplayThread::Get()->Reset(); ->InitView(0);   // mission start
//   ScopeDisplay::SetEnterSound("tst_scope_in");                              // a script
//   if (IsScopeDisplayOn(0)) ...                                              // the feeders
//   DestroyScopeDisplay();                                                    // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "base/Thread.h"

class Character;

class ScopeDisplay {
public:
    static void SetEnterSound(const char* name);
    static void SetZoomInSound(const char* name);
    static void SetZoomOutSound(const char* name);
    static const SoundRef& GetEnterSound();
    static const SoundRef& GetZoomInSound();
    static const SoundRef& GetZoomOutSound();
};

class ScopeDisplayThread : public Thread {
public:
    static constexpr int kQuads = 4;
    static constexpr uint32_t kDefaultTexture = 0xF6BCFA8Eu;

    // The quads are sized from the view 0's screen size at construction.
    ScopeDisplayThread();
    // The voices play on unowned.
    ~ScopeDisplayThread() override;
    static ScopeDisplayThread* Get();

    // Off without sounds (mission start, before InitView).
    void Reset();
    // Places the group at the view's centre and starts the thread (priority 0, group 0).
    void InitView(int viewIndex);
    void EnterScope();
    void ExitScope();
    bool Run(float dt) override;

    bool IsOn() const { return on_; }
    int GetViewIndex() const { return viewIndex_; }
    uint32_t GetTexture() const { return texture_; }
    const RedScreenGroupElement& Group() const { return group_; }
    const RedBitmapElement& Quad(int i) const { return quads_[i]; }

private:
    // The run's work for the view's character (out of line: a view without one costs only the look-up).
    void Follow(Character* c);

    int viewIndex_ = -1;
    RedScreenGroupElement group_;
    RedBitmapElement quads_[kQuads];
    uint32_t texture_ = 0;
    float lastZoom_ = 0.0f;
    bool on_ = false;
    bool latch_ = false;
    SoundInstance enter_, zoomIn_, zoomOut_;
};

// The scope of the view is up; false without a display or for another view.
bool IsScopeDisplayOn(int viewIndex);
void CreateScopeDisplay();
void DestroyScopeDisplay();
