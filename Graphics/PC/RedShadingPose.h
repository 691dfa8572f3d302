// RedShadingPose: one object's shading states for the segments of its model,
// kept by segment name or, for unnamed segments, by shader type. Embedded in
// its owner (soldiers, vehicles, interface model displays); the model hands
// each segment its state when it draws (RedModel::Render).
//
//   RedShadingPose pose;
//   pose.SetModel(model);                                   // releases the old model's states
//   if (RedShadingState* s = pose.GetState(HashName("body")))
//       if (uint32_t* t = s->FindParameter(kShadingTexture)) *t = HashName("tst_trooper_blue");
//   pose.Clear();                                           // the owner goes away
//
// Entries come from the pool "RedShadingPose::Entry"; FreeShadingPoseEntries
// gives them back (Clear, and every drawing code that drops a pose's states
// while keeping its model). At level unload every
// live pose releases its states and forgets its model (ClearModelTable), so
// none keeps a pointer into the level across loads. Main thread only.
#pragma once

#include <cstdint>

class RedModel;
class RedShadingState;

class RedShadingPose {
public:
    RedShadingPose();
    ~RedShadingPose();
    RedShadingPose(const RedShadingPose&) = delete;
    RedShadingPose& operator=(const RedShadingPose&) = delete;

    // Clear, then the pose belongs to the model (null: none).
    void SetModel(RedModel* model);
    RedModel* GetModel() const { return model_; }
    // Releases every entry's state; the list is empty (FreeShadingPoseEntries).
    void Clear();
    // The state of that segment name anywhere in the list; null for name 0 or none.
    RedShadingState* FindState(uint32_t segmentName) const;
    // FindState, else a new state made by the model's first segment of that
    // name, appended; null when the model has none.
    RedShadingState* GetState(uint32_t segmentName);
    // The state of that shader type among the unnamed entries at the front,
    // else a new one from the model's first segment of that shader, pushed
    // at the front; null when the model has none.
    RedShadingState* GetStateForShader(uint32_t shaderTypeHash);
    // Entries in the list (tests).
    uint32_t CountEntries() const;

    // The live-pose list the unload walks.
    RedShadingPose* nextLive_ = nullptr;
    RedShadingPose* prevLive_ = nullptr;

private:
    friend void FreeShadingPoseEntries(RedShadingPose& pose);

    struct Entry {
        uint32_t name;
        RedShadingState* state;   // one reference
        Entry* next;
    };
    Entry* NewEntry(uint32_t name, RedShadingState* state);

    Entry* head_ = nullptr;
    RedModel* model_ = nullptr;
};

// Drops the state reference of every entry of the pose's list and returns each
// entry to the "RedShadingPose::Entry" pool; the list is empty, the model kept.
void FreeShadingPoseEntries(RedShadingPose& pose);
