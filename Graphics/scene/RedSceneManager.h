// RedSceneManager: the scene tree of world objects, culled against the view
// volume and the portal visibility, handed to the level-of-detail bins and the
// far-scene fading, translucent ones drawn far to near from a depth heap of
// 1,024 entries. The frame hands it each view's camera and asks it to draw in
// the near-scene and far passes.
//
//   RedSceneManager::SetCamera(&viewCamera);       // the portal visibility update
//   RedSceneManager::DrawScene(0, nullptr);        // nullptr: the current camera
//   RedSceneManager::DrawScene(0x60000, nullptr);  // far-scene objects
//   BuildSceneTree();                              // a mission load or the shell entry ends
//
// One instance (the game's OstrelSceneManager) registers itself; its two hooks
// run around every DrawScene. The tree itself is module state. Main thread only.
#pragma once

#include <cstdint>

class FileChunk;
class RedCamera;
class RedSceneObject;

class RedSceneManager {
public:
    static constexpr uint32_t kDepthHeapCapacity = 1024;

    // Registers itself as the scene manager.
    RedSceneManager();
    virtual ~RedSceneManager();
    RedSceneManager(const RedSceneManager&) = delete;
    RedSceneManager& operator=(const RedSceneManager&) = delete;

    // Hooks around DrawScene (empty here).
    virtual void OnDrawSceneBegin(uint32_t passFlags);
    virtual void OnDrawSceneEnd(uint32_t passFlags);

    static RedSceneManager* Get();
    static void SetCamera(RedCamera* camera);
    static void DrawScene(uint32_t passFlags, RedCamera* camera);
    // 0 idle, 1 near scene, 2 far scene.
    static int GetPassMode();
};

// Splits the tree over the filed objects and makes the far-scene heap.
void BuildSceneTree();
// Pushes the object into the depth heap (key: its centre's depth minus its
// radius); dropped when the heap is full.
void QueueDepthSorted(RedSceneObject* object);
// True while the depth-sorted pass draws its objects (an object queued there draws instead of queuing again).
bool IsDrawingSortedObjects();
// The level's "port" chunk is handed here first; the world's reader builds its sectors.
void ReadPortChunk(FileChunk& chunk);
// Start-up: the visibility manager exists; shutdown: tree, far heap and
// visibility released, objects accepted again.
void ResetSceneManager();
void ClearSceneManager();
// While false, AddToScene does not file objects into the tree.
void SetSceneAcceptsObjects(bool accept);
bool SceneAcceptsObjects();

// Filing (RedSceneObject): into the tree, out of it, re-filed after a move.
void FileSceneObject(RedSceneObject* object);
void UnfileSceneObject(RedSceneObject* object);
void RefileSceneObject(RedSceneObject* object);
// The object leaves the tree and every heap (its destructor).
void ForgetSceneObject(RedSceneObject* object);

// What tests and tools read of the tree.
struct SceneTreeStats {
    int nodes = 0;
    int depth = 0;
    int filed = 0;
    int inRoot = 0;
};
SceneTreeStats GetSceneTreeStats();
bool IsFiledInSceneRoot(const RedSceneObject* object);
// The tree depth first, children in their order: each node as (nullptr, its depth), then its objects in
// list order (the order the walks meet them).
using SceneTreeVisit = void (*)(const RedSceneObject* object, int depth, void* user);
void WalkSceneTree(SceneTreeVisit visit, void* user);
