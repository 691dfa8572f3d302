// First-person view models: what sits before the camera while a local player
// looks through a soldier's or a vehicle's eyes. Soldier and vehicle classes
// register model names ("file;model": the level file "FPM\file.lvl" holds the
// model); one FirstPersonRenderable per camera view draws the arms holding the
// current weapon (animated from the shared "humanfp" arms skeleton) or the
// cockpit; a view motion per local player adds a short bob to the view.
// Everything works only while the renderer has exactly one view.
//
//   int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");   // class reading; -1 for none
//   LoadFirstPersonModels(&ReadLevel);               // mission start: each "FPM\<file>.lvl"
//   SetUpFirstPersonData();                          // after "ingame.lvl": the arms table, the renderables
//   SetFirstPersonModel(0, 0, index, soldier, 0);    // each frame in first person; -1 or -2 clear it
//   ResetFirstPersonModel(0, true);                  // shown (SoldierAnimationServices.h)
//   SetFirstPersonViewMatrix(0, eye);                // the view motion applied, the arms placed
//   DestroyFirstPersonRenderable();                  // unload
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Controllable;
class RedModel;

constexpr int32_t kMaxFirstPersonModels = 64;
constexpr int32_t kFirstPersonArmsEntries = 48;

// The first-person switch (on by default; the command line's option sets it).
void SetFirstPersonEnabled(bool on);
// One renderer view and the switch on.
bool IsFirstPersonAvailable();

// The name's index (compared without case), added when new; -1 when 64 are registered, the name is empty or
// first person is unavailable.
int32_t RegisterFirstPersonModel(const char* name);
int32_t GetFirstPersonModelCount();
// "FPM\" + the part of the registered name before its first ';' + ".lvl" into out (at most 255 characters);
// false for a name without ';' or whose file part is not a plain stem ('/', '\', "..", ':' or a leading '.').
bool GetFirstPersonModelFile(int32_t index, char* out, size_t size);
// The model the part after the first ';' names, from the renderer's model table; null when absent.
RedModel* FindFirstPersonModel(int32_t index);

// The arms animation entry (weapon kind x 11 + action; 44-47 the robot unit's); null when none.
const struct Animation* GetFirstPersonArmsAnimation(int32_t entry);

// View 0 or 1: the model of index `model` in `mode` (0 soldier, 1 and 3 vehicle, 2 robot) for its owner.
void SetFirstPersonModel(int32_t view, int32_t mode, int32_t model, Controllable* owner, int32_t argument);
// The model index view 0 or 1 shows (-1 none, -2 after a load or cleared by its soldier).
int32_t GetFirstPersonModel(int32_t view);
// The view's arms animation (0 idle, 1 run, 2 shoot, 5 reload, 9 hands down, ...; 11 none); a shoot
// animation turns back to idle.
int32_t TakeFirstPersonAnimation(int32_t view);
// The arms drop a shoot animation (the weapon changed hands).
void ResetFirstPersonShootAnimation(int32_t view);

// The view's first-person view matrix (the camera's: the view motion is applied) and model matrix.
void SetFirstPersonViewMatrix(int32_t view, const Matrix4& matrix);
void SetFirstPersonModelMatrix(int32_t view, const Matrix4& matrix);
// The first-person view matrix given last with its motion, and the arms' model matrix.
const Matrix4& GetFirstPersonViewMatrix(int32_t view);
const Matrix4& GetFirstPersonModelMatrix(int32_t view);
int32_t GetFirstPersonMatrixUpdates(int32_t view);

// The predefined view motions of the stance commands. Their key tables hold no keys: they start no motion
// (the stand-up ones still drop the arms to hands down at once).
enum class FirstPersonMotion : int32_t { kNone = -1, kStandUp = 0, kLanding = 1, kRollLeft = 2, kRollRight = 3 };
void StartFirstPersonMotion(int32_t view, FirstPersonMotion motion);
// The predefined motion asked for last on the view (kNone when none).
FirstPersonMotion GetFirstPersonMotion(int32_t view);
// The run bob (strength 1, 0.5 crouched) runs on the view; its position offset now.
bool IsFirstPersonMotionRunning(int32_t view);
Vector3 GetFirstPersonMotionOffset(int32_t view);

// The renderable of view 0 or 1 (tests): drawn, visible, the model missing, its weapon kind and animation.
struct FirstPersonViewState {
    bool exists = false;
    bool active = false;
    bool modelMissing = false;
    int32_t weaponKind = 4;
    int32_t animation = 11;
    float blend = 0.0f;
    float lightFade = 1.0f;   // the shadow-casting sun's weight while the model draws
    uint32_t draws = 0;
};
FirstPersonViewState GetFirstPersonViewState(int32_t view);
