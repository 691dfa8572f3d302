// LoadProgressIndicator: the loading screen's row of segments. Setup lays
// out n segments dimmed; Update lights the current segment in step with the
// fill speed (segments per second), moves on once it is full and stays on
// the last one; Complete lights them all. It fills over n / speed seconds
// whatever the load's real progress.
//
//   indicator.SetSegmentSize(5, 10);
//   indicator.Setup(20, HashName("white"), 0xFFC8C8C8, 5, 20 / 10.0f, 0.5f);
//   indicator.Update(dt);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedGroupElement.h"

class LoadProgressIndicator : public RedGroupElement {
public:
    static constexpr float kFullBrightness = 0.99f;

    LoadProgressIndicator() = default;
    ~LoadProgressIndicator() override;
    LoadProgressIndicator(const LoadProgressIndicator&) = delete;
    LoadProgressIndicator& operator=(const LoadProgressIndicator&) = delete;

    void SetSegmentSize(float width, float height) {
        segmentWidth_ = width;
        segmentHeight_ = height;
    }
    // Frees the old segments and makes `count` (0..256) dim segments of the
    // texture and colour, `gap` pixels apart.
    void Setup(int count, uint32_t texture, uint32_t colour, float gap, float speed, float dim);
    void Update(float dt);
    // Every segment at full brightness.
    void Complete();

    int GetSegmentCount() const { return count_; }
    int GetCurrentIndex() const { return index_; }
    float GetTotalWidth() const { return totalWidth_; }
    float GetBrightness(int i) const { return i >= 0 && i < count_ ? brightness_[i] : 0.0f; }
    // Segments at full brightness.
    int CountLit() const;
    const RedBitmapElement* GetSegment(int i) const { return i >= 0 && i < count_ ? &segments_[i] : nullptr; }

    static constexpr int kMaxSegments = 256;

private:
    void FreeSegments();
    void ApplyColour(int i);

    RedBitmapElement* segments_ = nullptr;
    float* brightness_ = nullptr;
    uint32_t* colours_ = nullptr;
    int index_ = 0;
    int direction_ = 1;
    float totalWidth_ = 0.0f;
    int count_ = 0;
    float phase_ = 0.0f;
    float speed_ = 30.0f;
    float segmentWidth_ = 5.0f;
    float segmentHeight_ = 10.0f;
    int fillMode_ = 0;
    float dim_ = 0.5f;
};
