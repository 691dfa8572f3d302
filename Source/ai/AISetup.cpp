/*
 * Brings the AI up for a mission, tears it down again and holds the mission's AI settings. SetupAI
 * resets settings and limits, lays out the memory pools and then starts the services; CleanupAI
 * stops them and resets the pools. The float setters ignore numbers that are not finite. SetupAI
 * puts the settings back to their defaults, so a mission has to apply its own values after that
 * call.
 */
#include "Source/ai/AIChatterHooks.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIGoal.h"
#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/NavigatorPools.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "base/MemoryPool.h"

namespace {

bool s_uberMode = false;
AIMissionSettings s_settings;
bool s_setUp = false;

// A pool that cannot be found by name is skipped without notice, which is why SetupAI touches the
// movement pools first.
void LayOut(const char* name, uint32_t capacity, uint32_t elementSize) {
    MemoryPool* pool = MemoryPool::Find(name);
    if (pool == nullptr) return;
    pool->SetLayout(capacity, elementSize != 0 ? elementSize : pool->GetElementSize(), pool->GetGrowth());
}

uint32_t SizeOf(const char* name) {
    const std::string_view n(name);
    if (n == "UnitController") return UnitController::GetPool().GetElementSize();
    // The largest agent size, so that each kind of agent fits an element of the shared pool.
    if (n == "UnitAgent") return static_cast<uint32_t>(UnitAgent::GetLargestSize());
    if (n == "BaseHint") return static_cast<uint32_t>(sizeof(BaseHint));
    if (n == "AIGoal") return AI::AIGoal::GetPool().GetElementSize();
    return 0;   // the pool's own size
}

}  // namespace

bool GetUberMode() { return s_uberMode; }
void SetUberMode(bool on) { s_uberMode = on; }

const AIMissionSettings& GetAIMissionSettings() { return s_settings; }
void SetDenseEnvironment(bool on) {
    s_settings.denseEnvironment = on;
    // Tells an explicit choice of false from the default.
    s_settings.denseEnvironmentSet = true;
}
void SetAllowBlindJetJumps(bool on) { s_settings.allowBlindJetJumps = on; }
void SetStationaryWaitTime(float seconds) {
    if (std::isfinite(seconds)) s_settings.stationaryWaitTime = seconds;
}
void SetStayInTurrets(bool on) { s_settings.stayInTurrets = on; }
void SetSnipeSuitabilityDistance(float metres) {
    if (std::isfinite(metres)) s_settings.snipeSuitabilityDistance = metres;
}
void SetAIViewMultiplier(float factor) {
    if (!std::isfinite(factor)) return;
    // Kept within 0.1 to 1, so 0 becomes 0.1 and 2 becomes 1; the clamped value is also what gets
    // handed on.
    s_settings.viewMultiplier = factor < 0.1f ? 0.1f : (factor > 1.0f ? 1.0f : factor);
    SetAIViewMultiplierValue(s_settings.viewMultiplier);
}
void SetAIVehicleNotifyRadius(float radius) {
    if (std::isfinite(radius))
        s_settings.vehicleNotifyRadius = std::clamp(radius, 0.0f, AIVehicleRegistry::kMaxNotifyRadius);
}
void ResetAIMissionSettings() {
    s_settings = AIMissionSettings();
    s_uberMode = false;
}

bool IsAISetUp() { return s_setUp; }

namespace {
float s_levelRandom = 0.0f;
}

float GetAILevelRandom() { return s_levelRandom; }

void SetupAI() {
    s_levelRandom = AIRandomRange(0.0f, 1.0f);
    GetNavigatorPool();   // the movement pools exist before they are laid out
    GetPathFollowerPool();
    AIDifficulty::Setup();
    ResetAIMissionSettings();
    ResetFlyHeightLimits();   // with the ground-flyer flag
    ResetMaxPlayerFlyHeight();
    // Layout comes before the services start, so that they find the pools at their mission size.
    for (const AIPoolLayout& p : kAIPoolLayouts) LayOut(p.name, p.capacity, SizeOf(p.name));
    SetupObstacles();
    SetupPathRequests();
    SetupHints();
    AI::AIGoalManager::Create();
    SetupClaims();
    AIVehicleRegistry::Reset();
    SetupAIVision();
    CharacterPairMask::ClearAll();
    ResetChatter();
    InstallAIChatterHooks();
    s_setUp = true;
}

void CleanupAI() {
    AI::AIGoalManager::Destroy();
    CleanupClaims();
    CleanupAIVision();
    ForgetPlanningGraph();
    CleanupPathRequests();
    CleanupHints();
    CleanupObstacles();
    // Comes after the services above have let go of what they hold; resetting the blocks earlier
    // would pull memory from under them.
    for (const AIPoolLayout& p : kAIPoolLayouts)
        if (MemoryPool* pool = MemoryPool::Find(p.name)) pool->ResetBlocks();
    s_setUp = false;
}
