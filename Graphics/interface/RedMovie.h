// RedMovie: the movie the game plays. Adds to RedMoviePlayer what a menu or a
// mission asks for: playlists (MovieDefinition) whose entries are chosen by
// weight or in order and repeated up to a limit, cross-fades between
// segments, a rectangle on screen, a volume from a sound bus and subtitles
// (SubtitleSet) in a text element shown while subtitles are enabled.
//
//   RedMovie m;
//   m.Open("data\\_lvl_pc\\movies\\tst_shell.mvs", heap, heap, -1, -1);
//   m.SetRect(0, 0, 640, 480, true);
//   m.PlayDefinition(MovieDefinition::Find(HashName("tst_shell")), false);
//   every frame: m.Update(dt);  m.PrepareFrame();  ... draw ...  m.BeginSprites();
//   m.Stop(true);  m.Close();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedMoviePlayer.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "base/RandomGenerator.h"

class MovieDefinition;
class RedTextElement;
class SubtitleSet;
namespace Snd {
class Bus;
}

class RedMovie : public RedMoviePlayer {
public:
    static constexpr uint32_t kQueueSlots = 11;
    static constexpr uint32_t kDefaultRing = 262144;
    static constexpr uint32_t kDefaultReadUnit = 131072;
    static constexpr uint32_t kFrames = 3;
    static constexpr uint32_t kSprites = 2;
    enum MovieFlag : uint32_t { kDefinitionPlaying = 1u << 0, kKeepPlaying = 1u << 1, kFramesFlowing = 1u << 2 };

    struct PlayRequest {
        MovieDefinition* definition = nullptr;
        int entry = -1;
    };

    RedMovie();
    ~RedMovie() override;

    // Ring size and read unit -1 take the defaults (262,144 and 131,072 bytes).
    bool Open(const char* path, int frameHeap, int bufferHeap, int ringSize, int readUnit);
    void Close();
    void SetRect(float x, float y, float w, float h, bool screenRelative);
    void PlayDefinition(MovieDefinition* definition, bool queued);
    void SetKeepPlaying(bool on);
    void SetBus(Snd::Bus* bus) { bus_ = bus; }
    void Stop(bool update);
    void Update(float dt);
    void PrepareFrame();
    bool IsPlaying() const { return (movieFlags_ & kDefinitionPlaying) != 0; }
    bool IsDefinitionQueued(const MovieDefinition* definition) const;

    MovieDefinition* GetCurrentDefinition() const { return currentDefinition_; }
    const PlayRequest& GetCurrentRequest() const { return currentRequest_; }
    uint32_t GetPlayCount() const { return playCount_; }
    float GetElapsed() const { return elapsed_; }
    uint32_t GetMovieFlags() const { return movieFlags_; }
    uint32_t GetQueuedDefinitions() const { return queueCount_; }
    bool IsSubtitleShown() const;
    int GetSubtitleLine() const { return subtitleLine_; }
    RedTextElement* GetSubtitleText() const { return subtitleText_; }
    RandomGenerator& Generator() { return generator_; }
    const float* GetRect() const { return rect_; }

private:
    static void OnStreamEvent(RedMoviePlayerBase* player, int event, void* user);
    void HandleEvent(int event);
    void PlayEntry(MovieDefinition* definition, int entry, bool restart, bool queued);
    void RefreshCurrent();
    void HandleRepeat();
    void RetireFrames();
    void PushRequest(const PlayRequest& r);
    void PopRequest();
    void UpdateSubtitles();
    void ShowLine(int line);

    float elapsed_ = 0.0f;
    uint32_t playCount_ = 0;
    void* shownFrame_ = nullptr;       // the last frame shown of the current segment
    void* previousFrame_ = nullptr;    // the last frame shown of the segment before
    MovieDefinition* definitionQueue_[kQueueSlots] = {};
    PlayRequest requestQueue_[kQueueSlots];
    uint32_t queueHead_ = 0;
    uint32_t queueCount_ = 0;
    MovieDefinition* currentDefinition_ = nullptr;
    PlayRequest currentRequest_;
    MovieDefinition* fadingDefinition_ = nullptr;   // whose frames fade out
    PlayRequest pendingRepeat_;
    float rect_[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    Snd::Bus* bus_ = nullptr;
    RedScreenGroupElement subtitleGroup_;
    RedTextElement* subtitleText_ = nullptr;
    const SubtitleSet* subtitles_ = nullptr;
    int subtitleLine_ = -1;
    uint32_t movieFlags_ = 0;
    RandomGenerator generator_;
};
