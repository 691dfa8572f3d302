// The loading screen: while a level loads the main loop stands still, so the
// loader redraws this screen between chunks and while scripts are read. It
// shows a background, the map and mode names, a loading line whose colour
// cycles, a segmented indicator filling over a set time, and a framed hint
// that changes every few seconds (or the mission's briefing). Its look is
// data: the level file "Load\load" (textures, models, skeletons, the "load"
// settings chunk), optionally a variant file of which one variant is drawn
// per load, and the localized texts. It has its own interface root, camera
// and light, and draws whole frames, at most one per 0.05 s.
//
//   CreateLoadDisplay();            // GameState::Load, at the start of every load
//   LoadDisplay::Show();            // reads the load files, lays out, draws
//   LoadDisplay::Update();          // between chunks (a no-op unless shown)
//   LoadDisplay::Hide();            // the mission starts / the shell is loaded
//   DestroyLoadDisplay();           // GameState::Unload
//
// With the headless renderer all of these do nothing past making the object.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/hud/LoadProgressIndicator.h"
#include "Source/hud/LoadShuffleBag.h"
#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class FileStream;
class ModelSkeleton;
class RedModel;
struct RedTexture;

class LoadDisplay {
public:
    using ProgressIndicator = LoadProgressIndicator;

    static constexpr int kMaxModels = 10;
    static constexpr int kMaxTextures = 50;
    static constexpr int kMaxSkeletons = 10;
    static constexpr int kMaxCycleColours = 16;
    static constexpr int kMaxVariants = 10;
    static constexpr int kMaxHintsPerPrefix = 50;
    static constexpr int kNameCapacity = 64;
    static constexpr float kFrameInterval = 0.05f;

    // Shell screen keys standing for the map.
    static constexpr uint32_t kShellScreenKey = 0x11E1FC01u;
    static constexpr uint32_t kCampaignKey = 0x906D4F8Bu;
    static constexpr uint32_t kCampaignNewKey = 0x20550DEEu;
    static constexpr uint32_t kMetagameKey = 0x91554C38u;
    static constexpr uint32_t kMetagameNewKey = 0xDFF3DE01u;

    // The record scopes of the "load" chunk.
    static constexpr uint32_t kGeneralScope = 0x8689C861u;
    static constexpr uint32_t kWorldScope = 0x37A3E893u;
    static constexpr uint32_t kMapScope = 0xDFA2EFB1u;

    // The service the loader calls; each does nothing without the display.
    static bool Exists();
    static bool IsShown();
    static void Show();
    static void Hide();
    static void Update();
    static void Create();
    // The display made by CreateLoadDisplay (null without one).
    static LoadDisplay* Get();

    LoadDisplay();
    ~LoadDisplay();
    LoadDisplay(const LoadDisplay&) = delete;
    LoadDisplay& operator=(const LoadDisplay&) = delete;

    void ShowNow();
    void HideNow();
    void UpdateNow();

    // Reads one load file: textures, models, skeletons and the settings chunk
    // at the top; with `variants`, also the "lvl_" chunks' children as
    // variants (the one whose tag is `variant` read like a load file).
    void ReadLoadFile(FileChunk& root, bool variants, uint32_t variant);
    // The settings of a "load" chunk.
    void ReadSettings(FileChunk& chunk);
    // Adds the variants of the file to the variant bag, draws one and reads
    // it; the drawn tag, 0 when the file is missing or has no variant.
    uint32_t LoadVariant(FileStream& stream, uint32_t fileHash);
    // The map and mode names of the current mission or shell.
    void ChooseNames();
    // Hint keys "<prefix>.1", "<prefix>.2", ... up to the first without a text.
    void AddHintLines(const char* prefix);
    void ClearHintBag();

    // The loading line's colour at a time, from the cycle colours.
    uint32_t CycleColourAt(float seconds) const;

    // State read by tests and the benchmark.
    bool IsDisplayShown() const { return shown_; }
    bool IsBriefingMode() const { return briefingMode_; }
    uint32_t GetMapKey() const { return mapKey_; }
    uint32_t GetMissionKey() const { return missionKey_; }
    uint32_t GetMapNameKey() const { return mapNameKey_; }
    uint32_t GetModeNameKey() const { return modeNameKey_; }
    uint32_t GetBriefingTitleKey() const { return briefingTitleKey_; }
    const char* GetMapName() const { return mapName_; }
    const char* GetMissionName() const { return missionName_; }
    const char* GetVariantFile() const { return variantFile_; }
    uint32_t GetBackgroundTexture() const { return backgroundTexture_; }
    uint32_t GetHintKey() const { return hintKey_; }
    float GetHintInterval() const { return hintInterval_; }
    float GetFillTime() const { return indicatorFillTime_; }
    int GetSegmentCount() const { return segmentCount_; }
    int GetCycleColourCount() const { return cycleColourCount_; }
    uint32_t GetLightColour() const { return lightColour_; }
    uint32_t GetAmbientColour() const { return ambientColour_; }
    uint32_t GetIndicatorColour() const { return indicatorColour_; }
    int GetEmblem(int team) const { return team == 0 ? emblemA_ : emblemB_; }
    int GetTextureCount() const { return textureCount_; }
    int GetModelCount() const { return modelCount_; }
    float GetTime() const { return time_; }
    uint32_t GetFramesDrawn() const { return framesDrawn_; }
    RedTextElement& LoadingText() { return loadingText_; }
    RedTextElement& HintText() { return hintText_; }
    RedTextElement& BriefingText() { return briefingText_; }
    RedTextElement& MapNameText() { return mapNameText_; }
    RedTextElement& ModeNameText() { return modeNameText_; }
    RedScreenGroupElement& HintGroup() { return hintGroup_; }
    RedScreenGroupElement& BriefingGroup() { return briefingGroup_; }
    ProgressIndicator& Indicator() { return indicator_; }
    RedInterface& Root() { return root_; }
    // Sets the cycle colours (tests).
    void SetCycleColours(const uint32_t* colours, int count);
    // The redraw clock in seconds (tests); null restores the performance counter.
    static void SetClockForTests(double (*now)());
    // The side emblem index of a side name hash: 0 oru, 1 arv, 2 tav, 3 ulm, else -1.
    static int GetSideEmblemIndex(uint32_t sideHash);

private:
    void SetupTextDefaults(RedTextElement& text);
    void SetupHintBox();
    void SetupBriefing();
    void ResetSettings();
    void LoadAssets();
    void ReadChunk(FileChunk& chunk);
    void ReadGeneralSettings(class ChunkCursor& scope);
    void ReadMapSettings(class ChunkCursor& scope);
    void Layout();
    void ShowNextHint();
    void FrameHint();
    void RenderScene();
    void ReleaseAssets();
    void TakeScreenSize();

    bool shown_ = false;
    bool briefingMode_ = false;
    uint32_t mapKey_ = 0;
    uint32_t missionKey_ = 0;
    uint32_t briefingTitleKey_ = 0;
    uint32_t mapNameKey_ = 0;
    uint32_t modeNameKey_ = 0;
    int32_t emblemA_ = -1;
    int32_t emblemB_ = -1;
    char missionName_[kNameCapacity] = {};
    char mapName_[kNameCapacity] = {};
    char variantFile_[kNameCapacity] = {};
    uint32_t ambientColour_ = 0xFF000000u;
    Vector3 lightDirection_{0.0f, -1.0f, 0.0f};
    uint32_t lightColour_ = 0xFFFFFFFFu;
    bool firstUpdate_ = true;
    float emblemSpin_ = 0.6f;
    float cycleRate_ = 1.0f;
    uint32_t cycleColours_[kMaxCycleColours] = {};
    int32_t cycleColourCount_ = 0;
    uint32_t indicatorColour_ = 0xFFC8C8C8u;
    uint32_t indicatorTexture_ = 0;
    float indicatorFillTime_ = 10.0f;
    float segmentHeight_ = 10.0f;
    float segmentWidth_ = 5.0f;
    float segmentGap_ = 5.0f;
    int32_t segmentCount_ = 20;
    RedCamera* camera_ = nullptr;
    Matrix4 cameraMatrix_ = Matrix4::Identity();
    RedInterface root_;
    RedTextElement loadingText_;
    RedTextElement mapNameText_;
    RedTextElement modeNameText_;
    Red3DModelElement emblems_[4];
    RedScreenGroupElement hintGroup_;
    RedTextElement hintText_;
    RedBorderElement hintBorder_;
    float borderX_ = 0.0f;
    float borderY_ = 0.0f;
    ProgressIndicator indicator_;
    RedScreenGroupElement mapNameGroup_;
    RedScreenGroupElement modeNameGroup_;
    RedScreenGroupElement loadingGroup_;
    RedScreenGroupElement emblemGroup_;
    RedTextElement briefingTitle_;
    RedTextElement briefingText_;
    RedScreenGroupElement briefingGroup_;
    uint32_t backgroundTexture_ = 0;
    float hintInterval_ = 3.4028235e38f;
    float hintTimer_ = 0.0f;
    uint32_t hintKey_ = 0;
    float time_ = 0.0f;
    float dimLevel_ = 0.5f;
    RedModel* models_[kMaxModels] = {};
    int modelCount_ = 0;
    RedTexture* textures_[kMaxTextures] = {};
    int textureCount_ = 0;
    ModelSkeleton* skeletons_[kMaxSkeletons] = {};
    int skeletonCount_ = 0;
    int variantsAdded_ = 0;
    uint32_t framesDrawn_ = 0;
    bool laidOut_ = false;
};

// Made at the start of every load (remembering the current heap); deleted at unload.
void CreateLoadDisplay();
void DestroyLoadDisplay();
