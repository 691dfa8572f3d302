// Seed inputs of the "script" fuzz target (the data of a "scr_" chunk).
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/script/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "tests/Source/script/LuaBytecode.h"

namespace {

using Seed = FuzzSeed;

// Builds each seed in memory, in a fixed order, as a file name and the bytes of one script chunk:
// mostly a NAME followed by a BODY holding Lua source. Nothing here reads the clock, the
// environment or a random source, because the test compares the result with committed files.
// Changing one space inside a body therefore changes its seed.
std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    // Takes a plain function pointer, to which only a lambda without captures converts. So no
    // builder can lean on a local of this function or on an earlier seed, and each one must write
    // its whole input itself.
    auto add = [&seeds](const char* file, void (*build)(ChunkWriter&)) {
        // A fresh writer for each seed: one shared by all the builders would carry the chunks of
        // the earlier seeds into the later files.
        ChunkWriter w;
        build(w);
        // "script" is the corpus folder, the same for every seed, so the file names must differ
        // from each other.
        seeds.push_back({"script", file, w.Bytes()});
    };
    add("seed-source.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "tst1");
        // Ordinary Lua that should compile: a function that is defined but not called here, then a
        // loop over a table with both list entries and a named one. The two literals join into one
        // string, and the \n at the end of the first separates the statements.
        const char body[] = "function ScriptPreInit() ReadDataFile('core.lvl') end\n"
                            "local t = {1, 'a', x = 0.1} for k, v in pairs(t) do print(k, v) end";
        // sizeof counts the zero byte that ends the literal and the - 1 leaves it out, so BODY
        // holds the source text alone.
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-ai-goals.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "goals");
        // In Lua 0/0 is NaN and 1/0 is infinity. Every ordered comparison with NaN is false, so a
        // check written as "below the minimum or above the maximum" lets it through. The goal g is
        // deleted twice, the second time through a handle that is already stale. No call is
        // wrapped in pcall, so the first one to raise an error ends the script and the order
        // decides how much runs.
        const char body[] = "local g = AddAIGoal(1, 'Conquest', 0/0) print(g) g = AddAIGoal(255, 'Deathmatch', 1) "
                            "g = AddAIGoal(1, 'Destroy', 5, 'nothing') g = AddAIGoal(2, 'Follow', 1, 0) "
                            "g = AddAIGoal(1, 'Deathmatch', 3) DeleteAIGoal(g) DeleteAIGoal(g) DeleteAIGoal({}) "
                            "ClearAIGoals(1) ClearAIGoals(0/0) SetAIDifficulty(1, 2, 'medium') SetAIDifficulty(0/0, 1/0)";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-barriers.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "barriers");
        // Mixes names with a number, a nil, a table, a repeated name and a string of 5000
        // characters. The calls are not protected, so an error in one of them keeps the later ones
        // from running. 1e30 is finite but far beyond any 32-bit integer, which makes it a
        // different case from the NaN before it.
        const char body[] = "DisableBarriers('pond', 'cliff', 7, 'after') EnableBarriers() EnableBarriers(nil, 'pond') "
                            "ToggleBarriers('pond', 'pond', {}) ToggleBarriers(string.rep('x', 5000)) "
                            "DisableBarriers(0/0) SetWorldExtents(0/0) SetWorldExtents(1e30)";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-general.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "general");
        // Every function in calls is tried with every list in args, each call inside pcall so that
        // an error costs only that call. ipairs stops at the first nil, so a name that is not
        // defined in the game would also cut off the functions listed after it. In rows every
        // seventh Map is a number: row 7 holds 5 and row 8 holds 'm8'. The list {long, 301} pairs
        // a string of 300 characters with a number one past its length.
        const char body[] =
            "local long = string.rep('y', 300) local rows = {} for i = 1, 300 do rows[i] = {Map = i % 7 == 0 and 5 or "
            "'m' .. i, Team1 = long, Team2 = {}} end "
            "local calls = {ScriptCB_FormatTimeString, ScriptCB_GetVKeyboardCharacter, ScriptCB_IsLegalGamespyString, "
            "ScriptCB_tounicode, ScriptCB_ununicode, ScriptCB_UnicodeStrCat, ScriptCB_ustrupper, ScriptCB_getlocalizestr, "
            "ScriptCB_usprintf, ScriptCB_srand, ScriptCB_random, ScriptCB_GetTeamName, ScriptCB_IndexMultipageText, "
            "ScriptCB_ShowMultipageText, ScriptCB_ReadAllControllers, ScriptCB_UnbindController, ScriptCB_SetHotController, "
            "ScriptCB_IsControllerConnected, ScriptCB_ReadLeftstick, ScriptCB_SetMissionNames, ScriptCB_SetTeamNames, "
            "ScriptCB_LaunchDemo, ScriptCB_SetQuitPlayer, ScriptCB_SetDCMap, ScriptCB_GetSPProgress, ScriptCB_SetSPProgress, "
            "ScriptCB_UnlockableState, ScriptCB_UnlockUnlockable, ScriptCB_SetLastBattleVictoryValid, "
            "ScriptCB_MetagameSetSide, DrawBeamBetween, DrawParticleAt, ScriptCB_EnableScene, BeginScreenTransition} "
            "local args = {{}, {0/0}, {1/0, -1/0}, {long, long, long}, {rows, true}, {'x', 0/0, {}, 'y', 1e30, -1e30}, "
            "{-2}, {20, 300}, {'3'}, {nil, 'x'}, {1, 2, 3, 4, 5, 6}, {long, 301}} "
            "for _, f in ipairs(calls) do for _, a in ipairs(args) do pcall(f, unpack(a)) end end";
        // The adjacent literals join without line breaks, so the whole body is a single line of
        // Lua. Each piece needs its trailing space to keep the words apart, and a Lua "--" comment
        // in it would swallow everything behind it.
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-lua50.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "old");
        // The start of a precompiled chunk and nothing more: the escape byte and "Lua", then six
        // header bytes with no function behind them. A loader has to cope with the version byte
        // 0x50 as well as with the early end of the data.
        const char body[] = "\033Lua\x50\x01\x04\x04\x04\x04";
        // The array is 11 bytes with its closing zero, so 10 are written. The length is passed
        // explicitly because the data is binary and not text.
        w.Chunk("BODY", body, sizeof body - 1);
    });
    // Binary chunks of this library, which the game must refuse.
    add("seed-bytecode.bin", [](ChunkWriter& w) {
        // These bytes come from the helper and not from a literal here, so a change in what
        // LuaBytecode produces changes this seed too, even when this source text stays the same.
        const std::string code = LuaBytecode("x = 0 for i = 1, 3 do x = x + i end");
        w.StringChunk("NAME", "compiled");
        // Compiled code may contain zero bytes, so the chunk is written from data() and size();
        // treating it as a C string would cut it at the first zero.
        w.Chunk("BODY", code.data(), code.size());
    });
    add("seed-loaders.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "loaders");
        // Tries precompiled code from inside a script. The doubled backslashes reach Lua as its
        // own decimal escapes, so \27 there is the same byte as \033 in a C++ literal. The reader
        // given to load clears code after handing it out; its next call returns nil, which tells
        // load that the input has ended. 2^26 asks string.rep for 67108864 characters. The closing
        // loop must stay last because it never finishes by itself: an error raised inside the
        // inner loop is caught by pcall, and the outer loop starts it again.
        const char body[] =
            "local code = '\\27Lua\\81\\0\\1\\4\\8\\4\\8\\0' "
            "print(loadstring(code)) print(load(function() local c = code code = nil return c end)) "
            "print(string.dump, debug.sethook) "
            "print(pcall(string.rep, 'x', 2^26)) "
            "while true do pcall(function() while true do end end) end";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-children.bin", [](ChunkWriter& w) {
        // Puts a chunk with a number ahead of NAME, so a reader cannot count on NAME being the
        // first child.
        w.Begin("INFO").U32(7);
        // Closes INFO before NAME is written, so that NAME and both bodies are its siblings and
        // not its contents.
        w.End();
        w.StringChunk("NAME", "two_bodies");
        // A long string that is opened and never closed, so this body cannot compile. The 6 is the
        // length of the text without its closing zero and has to follow any edit of it.
        w.Chunk("BODY", "x = [[", 6);
        // A second BODY under the same parent, valid Lua this time, so a reader meets a good body
        // after a broken one. Its length, 5, is counted by hand as well.
        w.Chunk("BODY", "y = 2", 5);
    });
    // Interface screens, foreign pointers in element arguments, the screen stack and error box.
    add("seed-screens.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "fuzz");
        // Builds one screen from nested elements. Between an Add call and its End call the setters
        // name no element, so their order matters: GetCPointer must come before EndIFObj("title"),
        // and "edge" is closed before the "box" around it. The pointer kept in tst_a.title is what
        // Enter and Update pass later, when no element is being built, and Update sets the alpha
        // to NaN. Both handlers are defined before PushScreen, so they exist when the screen is
        // pushed.
        const std::string body = R"lua(
tst_a = {}
ScriptCB_AddIFScreen("tst_a")
ScriptCB_AddIFText("tst_a.title")
ScriptCB_IFText_SetFont("gamefont_large")
ScriptCB_IFText_SetJustify("HCenter", "Top")
ScriptCB_IFText_SetString("shell.title")
ScriptCB_IFObj_SetColor(223, 223, 32)
ScriptCB_IFObj_SetAlpha(0.995)
ScriptCB_IFObj_SetScreenPosition(0.5, 0.2)
tst_a.title = ScriptCB_IFObj_GetCPointer()
ScriptCB_IFObj_CreateHotSpot(tst_a.title, 4)
ScriptCB_EndIFObj("title")
ScriptCB_AddIFImage("tst_a.back")
ScriptCB_IFImage_SetTexture("shell_background")
ScriptCB_IFImage_SetRect(0, 0, 640, 480)
ScriptCB_IFObj_SendToBack()
ScriptCB_EndIFObj("back")
ScriptCB_AddIFContainer("tst_a.box")
ScriptCB_AddIFBorder("tst_a.box.edge")
ScriptCB_EndIFObj("edge")
ScriptCB_EndIFObj("box")
ScriptCB_AddIFModel("tst_a.model")
ScriptCB_IFModel_SetScale(2)
ScriptCB_EndIFObj("model")
ScriptCB_EndIFScreen("tst_a")
function tst_a:Enter(f) ScriptCB_IFObj_SetZOrder(self.title, 300) end
function tst_a:Update(dt) ScriptCB_IFObj_SetAlpha(self.title, 0 / 0) end
ScriptCB_PushScreen("tst_a")
)lua";
        // The raw literal begins with a line break, which is part of the seed like every other
        // character up to its closing mark.
        w.Chunk("BODY", body.data(), body.size());
    });
    add("seed-foreign-pointers.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "fuzz");
        // The table keep is a global that is reused if it already exists, so running this body
        // again in the same Lua state tries the pointers of earlier runs next to the new one. Each
        // pointer belongs to a text element, yet it also goes to the model and border functions.
        // After the loop a timer stands in for an element. The raw literal leaves "\65\0\66" for
        // Lua to read in decimal: three bytes with a zero in the middle.
        const std::string body = R"lua(
keep = keep or {}
tst_b = {}
ScriptCB_AddIFScreen("tst_b")
ScriptCB_AddIFText("tst_b.line")
keep[#keep + 1] = ScriptCB_IFObj_GetCPointer()
ScriptCB_EndIFObj("line")
ScriptCB_EndIFScreen("tst_b")
for _, p in ipairs(keep) do
  ScriptCB_IFObj_SetVis(p, true)
  ScriptCB_IFText_SetString(p, "common.ok")
  ScriptCB_IFObj_SetColor(p, 999, -4, 255)
  ScriptCB_IFModel_SetModel(p, "tst_trooper")
  ScriptCB_IFBorder_GetRect(p)
end
local t = CreateTimer("tst_timer")
ScriptCB_IFObj_SetVis(t, false)
ScriptCB_IFText_SetUString(keep[1], "\65\0\66")
ScriptCB_IFObj_SetPos(keep[1], 1)
)lua";
        w.Chunk("BODY", body.data(), body.size());
    });
    add("seed-screen-stack.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "fuzz");
        // Pushes 40 times while using only three names, since i % 3 gives 1, 2, 0 in turn. The
        // tables are created empty and no screen is ever added for them. The last push, with i =
        // 40, is "tst_s1", so the first PopScreen names the latest screen in a different letter
        // case and the second gives no name. The file checks at the end use a path that climbs
        // upwards, an absolute one and one with a drive letter.
        const std::string body = R"lua(
for i = 1, 40 do
  local n = "tst_s" .. (i % 3)
  _G[n] = _G[n] or {}
  ScriptCB_PushScreen(n)
end
ScriptCB_PopScreen("TST_S1")
ScriptCB_PopScreen()
ScriptCB_SetIFScreen("tst_s2")
ScriptCB_OpenErrorBox(7) ScriptCB_OpenErrorBox(9) ScriptCB_OpenErrorBox(99)
ScriptCB_CloseErrorBox(true)
ScriptCB_SetInputRepeat(false)
ScriptCB_IsFileExist("../etc/passwd")
ScriptCB_IsFileExist("/etc/passwd")
ScriptCB_IsFileExist("C:bad")
)lua";
        w.Chunk("BODY", body.data(), body.size());
    });
    // The mission's runtime functions: stale handles (a deleted crate, a removed effect, a deleted goal),
    // 33 names, NaN numbers, map modes -1, 3 and 9, and 17 camera shots.
    add("seed-mission-runtime.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "fuzz");
        // Here try drops any error, and pcall on a nil function merely returns false, so a missing
        // function passes unnoticed. Arguments are evaluated before try is entered: an error
        // inside a nested CreateMatrix or CreateTimer is not caught and ends the script. The
        // creating and deleting calls at the top are unprotected too, and must come first because
        // the loops need handles whose objects are already gone. A nil among the first entries of
        // stale would end the ipairs loop there.
        const std::string body = R"lua(
local function try(f, ...) pcall(f, ...) end
local nan, inf = 0 / 0, 1 / 0
local crate = CreateEntity("tst_crate", CreateMatrix(0, 0, 1, 0, 5, 0, 7), "fuzz_crate")
DeleteEntity(crate)
local fx = CreateEffect("tst_smoke") RemoveEffect(fx)
local goal = AddAIGoal(1, "Deathmatch", 1) DeleteAIGoal(goal)
local stale = {crate, fx, goal, "fuzz_crate", nan, {}, true}
for _, h in ipairs(stale) do
  for _, f in ipairs({GetObjectTeam, IsObjectAlive, GetObjectHealth, GetObjectShield, KillObject, RespawnObject,
                      GetEntityName, GetEntityClass, GetEntityClassName, DeleteEntity, GetEntityMatrix,
                      GetWorldPosition, GetScreenPosition, MoveCameraToEntity, MapRemoveEntityMarker,
                      EntityFlyerTakeOff, EntityFlyerLand, RemoveEffect, GetEffectMatrix, IsEffectActive,
                      DeleteAIGoal, GetTimerValue, GetTimerName, StopTimer, ShowTimer}) do
    try(f, h)
  end
  try(SetProperty, h, "MaxHealth", true) try(SetEntityMatrix, h, CreateMatrix(0, 0, 1, 0, 1, 2, 3))
  try(AddShieldStrength, h, nan) try(SetObjectTeam, h, 2) try(EnableBuildingLockOn, h, false)
  try(AttachEffectToObject, h, "fuzz_crate") try(AttachEffectToObject, fx, h) try(AttachEffectToMatrix, h, h)
  try(SetEffectMatrix, h, CreateMatrix(nan, 0, 1, 0, 0, 0, 0)) try(SetEffectActive, h, true)
  try(MapAddEntityMarker, h, "icon", 3, 0) try(SpaceAssaultAddCriticalSystem, h, 10, nan, inf)
end
local names = {}
for i = 1, 33 do names[i] = "fuzz_crate" end
try(SpaceAssaultLinkCriticalSystems, names) try(BlockPlanningGraphArcs, unpack(names))
local numbers = {}
for i = 1, 33 do numbers[i] = i % 8 + 1 end
try(TogglePlanningGraphArcs, unpack(numbers)) try(UnblockPlanningGraphArcs, 0, 9, nan, "x", {})
for _, mode in ipairs({-1, 3, 9, nan}) do
  try(SetMapCameraOffset, mode, 1, 2, 3) try(SetMapCameraPitch, mode, 1) try(SetMapCameraZoom, mode)
  try(SetMapCameraPitch, 1, mode) try(SetMapCameraOffset, 0, mode, inf, nan)
end
for i = 1, 17 do try(AddCameraShot, 1, 0, 0, 0, i, 0, 0) end
try(AddCameraShot, nan, inf, 0, 0, 0, 0, 0) try(SetCameraRotation, 0, 0, 0, 0) try(SetCameraRotation, nan, 1, 0, 0)
try(SetCameraPosition, inf, 0, 0) try(SetMapCameraPosition, nan, 0, 0) try(SetMapNorthAngle, nan, true)
try(CreateMatrix, nan, 0, 1, 0, 0, 0, 0) try(CreateMatrix, 1, 0, 0, 0, inf, 0, 0) try(GetPathPoint, "none", nan)
try(GetPathPoint, "none", 1e9) try(PlayAnimationFromTo, "door", nan, 2) try(PlayAnimationFromTo, "door", 5, 2)
try(SetTimerRate, CreateTimer("fuzz"), nan) try(SetTimerValue, "fuzz", inf) try(SetAIViewMultiplier, nan)
try(AISnipeSuitabilityDist, nan) try(SetAIVehicleNotifyRadius, inf) try(SetAIDifficulty, nan, inf, "easy")
try(AddAIGoal, 8, "Conquest", 1) try(AddAIGoal, 1, "CTFOffense", nan, "nowhere", crate)
try(ShowMessageText, "level.x", nan) try(BroadcastVoiceOver, "level.x", 1e30) try(TranslateAICommand, nan)
try(MapAddRegionMarker, "nowhere", "icon", nan, 1) try(MapAddClassMarker, "tst_crate", "icon", inf, -1)
)lua";
        // data() and size() give the text without a closing zero, the same form that sizeof body -
        // 1 gives for the array literals.
        w.Chunk("BODY", body.data(), body.size());
    });
    // The mission set-up functions with wrong types, teams outside 0..7, 300 arguments and huge sizes.
    add("seed-mission-setup.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "fuzz");
        // Each value of wrong goes to every function of the loop before the next value is taken,
        // so the ordinary teams 1 and 2, placed last, meet whatever state the bad values left
        // behind. false does not end ipairs, only nil does. The powers sit on integer limits: -2 ^
        // 31 is the lowest 32-bit integer, 2 ^ 31 is one above the highest, and 2 ^ 32 is one
        // above the highest unsigned one. In the second call with many, the leading string moves
        // every number one place along, which makes 301 arguments.
        const std::string body = R"lua(
local function try(f, ...) pcall(f, ...) end
local wrong = {-1, 8, 0 / 0, 1 / 0, 1e30, -2 ^ 31, "x", "2", {}, true, false, 1, 2}
for _, t in ipairs(wrong) do
  try(SetTeamIcon, t, "i", t, {}) try(SetTeamAsEnemy, t, t) try(SetTeamAsFriend, 1, t) try(SetTeamAsNeutral, t, 2)
  try(SetTeamAggressiveness, t, 0 / 0) try(GetTeamFactionId, t) try(GetUnitCount, t) try(SetUnitCount, t, 1e30)
  try(BatchChangeTeams, t, 2, 1e30) try(BatchChangeTeams, 1, t, -5) try(BatchChangeTeams, 2, 1, t)
  try(SetHeroClass, t, "tst_hero") try(SetCarrierClass, t, t) try(GetReinforcementCount, t)
  try(AddReinforcements, t, 2 ^ 31) try(SetReinforcementCount, t, 2e9) try(SetReinforcementCount, 1, t)
  try(SetBleedRate, t, 1 / 0) try(GetBleedRate, t) try(SetTeamPoints, t, -2 ^ 40) try(AddTeamPoints, t, 2 ^ 40)
  try(GetTeamPoints, t) try(ShowTeamPoints, t, t) try(SetSpawnDelay, t, t) try(SetSpawnDelayTeam, 0 / 0, 1, t)
  try(SetSpawnDelayTeam, 1, 1, t) try(AllowAISpawn, t, false) try(GetTeamSize, t) try(GetTeamClassCount, t)
  try(GetTeamMember, t, 0 / 0) try(GetTeamMember, 1, t) try(GetTeamMember, t, 1e9) try(GetNumTeamMembersAlive, t)
  try(AddUnitClass, t, "tst_trooper", 0 / 0, 1e30) try(AddUnitClass, 1, t, t, t) try(UnlockHeroForTeam, t)
  try(AddFlagCapturePoints, t) try(AddAssaultDestroyPoints, t) try(AddSpaceAssaultDestroyPoints, t, t)
  try(SelectCharacterTeam, t, t) try(SelectCharacterClass, t, t) try(SelectCharacterClass, 0, t)
  try(GetCharacterClass, t) try(IsCharacterHuman, t) try(AcceptHero, t) try(SpawnCharacter, t, t)
  try(SpawnCharacter, 0, CreateMatrix(0, 0, 1, 0, t, t, t)) try(GetCharacterVehicle, t) try(GetCharacterRemote, t)
  try(GetCharacterControllable, t) try(EnterVehicle, t, t) try(ExitVehicle, t) try(CanCharacterInteractWithFlag, t)
  try(GetFlagCarrier, t) try(ScriptCB_PlayerSuicide, t) try(SetHeroRespawnRule, t) try(SetHeroPlayerRule, t)
  try(SetHeroTeamRule, t) try(EnableSPScriptedHeroes, t)
  try(SetMemoryPoolSize, "Timer", t) try(SetMemoryPoolSize, t, t, t) try(SetMemoryPoolSize, "EntityLight", 1e30)
  try(AddWalkerType, t, t) try(AddWalkerType, 1e9, 1e9) try(SetupTempHeap, t) try(StealArtistHeap, t)
  try(SetWorldExtents, t) try(SetState, t) try(SetDenseEnvironment, t) try(SetUrbanEnvironment, t)
  try(SetMinFlyHeight, t) try(SetMaxFlyHeight, t) try(SetMinPlayerFlyHeight, t) try(SetMaxPlayerFlyHeight, t)
  try(SetUberMode, t) try(SetAllowBlindJetJumps, t) try(SetStationaryWaitTime, t) try(SetStayInTurrets, t)
  try(SetGroundFlyerMap, t) try(SetNumBirdTypes, t) try(SetBirdType, t, t, t) try(SetBirdFlockMinHeight, t)
  try(SetNumFishTypes, t) try(SetFishType, t, t, "tst_fish") try(FillAsteroidRegion, t, t, t, t, t, t, t, t, t)
  try(FillAsteroidPath, t, t, t, t, t, t, t, t, t, t) try(AddDeathRegion, t) try(AddLandingRegion, t)
  try(RemoveRegion, t) try(SetMaxCollisionDistance, t) try(SetParticleLODBias, t)
end
local many = {}
for i = 1, 300 do many[i] = i end
for _, f in ipairs({ReadDataFile, SetTeamIcon, AddUnitClass, SetMemoryPoolSize, FillAsteroidPath, SetWorldExtents,
                    SetHeroRespawnRule, ScriptCB_PlayerSuicide, BatchChangeTeams}) do
  try(f, unpack(many))
  try(f, "tst", unpack(many))
end
try(SetupTempHeap, 2 ^ 32) try(SetupTempHeap, 1e9) try(ClearTempHeap) try(SetupTempHeap, 65536) try(ClearTempHeap)
try(SetNumBirdTypes, 2) try(SetBirdType, -1, 1, "a") try(SetBirdType, 2, 1, "b") try(SetBirdType, 1, -5, "c")
try(SetBirdType, 0, 1e30, "d") try(SetBirdType, 2 ^ 31, 1, "e") try(SetNumFishTypes, 3) try(SetFishType, 3, 1, "f")
try(SetFishType, -2 ^ 31, 1, "g") try(SetFishType, 0, 0, "h") try(SetFishType, 1, 0 / 0, "i") try(SetFishType, 2, 1e9, "j")
try(StealArtistHeap, 2 ^ 31) try(SetNumBirdTypes, 1e12) try(SetNumFishTypes, -1e12) try(SetHeroRespawnRule, string.rep("9", 5000))
try(SetMemoryPoolSize, string.rep("p", 5000), 4) try(SetTeamIcon, 1, string.rep("i", 100000))
)lua";
        // The tail of this body depends on its order: the bird and fish counts are set before the
        // single types, so that indexes such as 2 of 2 and 3 of 3 are tried against a known count,
        // and the huge and negative counts come after them.
        w.Chunk("BODY", body.data(), body.size());
    });
    // The sound rows: wrong types, NaN, channels 0 and 7, records -1 and 2, paths leaving the data folder.
    add("seed-sound.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "sound");
        // This try also skips a function that is nil. Streams are opened, played and appended to
        // before the second loop stops and closes channels, so that loop may meet channels in use.
        // Lua turns each doubled backslash in the paths into a single one. In the closing print,
        // GetVolumes is not the last argument, so Lua keeps only its first result. That line is
        // not protected and therefore stands last, where an error costs nothing.
        const std::string body = R"lua(
local function try(f, ...) if f then pcall(f, ...) end end
local nan, big, t = 0/0, 1e30, {}
for _, path in ipairs({"sound\\x.lvl", "..\\sound\\tst1_music.lvl", "/etc/passwd", "dc:..\\x", "a;b;c",
                       string.rep("a", 300), "sound\\tst1_music.lvl;" .. string.rep("s", 80), "", t, nan}) do
  try(OpenAudioStream, path, "tst1_music") try(OpenAudioStream, path, "x")
  try(PlayAudioStream, path, "tst1_music", "tst_music_a", nan, "nobus")
  try(PlayAudioStreamUsingProperties, path, "tst_music_a", 1)
  try(AudioStreamAppendSegments, path, "tst1_music", 1)
end
for _, c in ipairs({0, 7, -1, nan, big, "1", t}) do
  try(StopAudioStream, c) try(StopAudioStream, c, 0) try(CloseAudioStream, c) try(AudioStreamComplete, c)
  try(PlayAudioStream, "", "", "", 1, "", c) try(AudioStreamAppendSegments, "x", "y", c)
end
for _, r in ipairs({-1, 2, nan, big, t}) do try(ScriptCB_ShellPlayDelayedStream, "tst_music_a", r, nan, "nobus", nan) end
try(ScriptCB_PlayInGameMusic, nan, nan) try(ScriptCB_PlayInGameMusic, "tst_music_a", nan) try(ScriptCB_StopInGameMusic)
try(ScriptCB_SetShellMusic, t) try(ScriptCB_SetShellMusicInterval, nan) try(ScriptCB_SetShellMusicInterval, 0)
try(ScriptCB_IsShellMusicPlaying, nan)
for _, team in ipairs({0, 1, 2, 3, nan, -big, t}) do
  try(SetBleedingVoiceOver, team, 2, "tst_vo_bleed", nan) try(SetLowReinforcementsVoiceOver, team, 1, t, nan, 1)
  try(SetAmbientMusic, team, big, "tst_music_a", 9, 1) try(SetAmbientMusic, team, nan, nan, -1)
  try(SetAttackingTeam, team) try(SetVictoryMusic, team, t) try(SetDefeatMusic, team, "tst_music_b")
end
try(ScriptCB_SetBleedingRepeatTime, nan) try(ScaleSoundParameter, "tst_start", "gain", nan)
try(ScaleSoundParameter, "tst_start", "nokey", 2) try(ScaleSoundParameter, t, t, t)
try(ScriptCB_SetVolumes, nan, nan, nan, nan, nan) try(ScriptCB_SetVolumes, 1, 2, 3, 4) try(ScriptCB_SetVolumes, big, -big, 3, t, "x")
for _, m in ipairs({nan, big, -big, 0, 9, t}) do try(ScriptCB_SetOutputMode, m) try(ScriptCB_SetMixConfig, m) end
try(ScriptCB_NextOutputMode) try(ScriptCB_PreviousOutputMode) try(ScriptCB_NextMixConfig) try(ScriptCB_PreviousMixConfig)
try(ScriptCB_ToggleEffects) try(ScriptCB_SetBassManagement, t) print(ScriptCB_GetVolumes(), ScriptCB_GetEAXVersion())
)lua";
        w.Chunk("BODY", body.data(), body.size());
    });
    add("seed-text-popups.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "popups");
        // The 200 hints all have different keys, "fuzz.hint1" to "fuzz.hint200", so they cannot be
        // merged as duplicates. The loop then passes the same odd value as key and as argument,
        // and afterwards beside a plain key, which tries the argument apart from a bad key. The
        // last line calls the functions with no arguments at all.
        const std::string body = R"lua(
local function try(f, ...) pcall(f, ...) end
local nan, inf = 0 / 0, 1 / 0
for i = 1, 200 do try(AddMissionHint, "fuzz.hint" .. i) end
for _, v in ipairs({1, nan, inf, -inf, {}, true, "", string.rep("k", 5000)}) do
  try(AddMissionHint, v) try(ShowSelectionTextPopup, v) try(ShowObjectiveTextPopup, v)
  try(ShowMessageText, v, v) try(ShowMessageText, "fuzz.unknown.key", v)
end
try(ShowSelectionTextPopup, "fuzz.no.such.key") try(ShowObjectiveTextPopup, "fuzz.no.such.key")
try(ShowMessageText, "fuzz.no.such.key", 1) try(ShowMessageText, "fuzz.no.such.key", -7)
try(ShowSelectionTextPopup) try(AddMissionHint) try(ShowMessageText)
)lua";
        w.Chunk("BODY", body.data(), body.size());
    });
    add("seed-network-shell.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "netshell");
        // One function receives all the argument lists before the next is called, and nothing is
        // reset in between, so the order of calls decides which state the later functions see. The
        // sizes pass common limits: 300 does not fit in a byte, 70000 does not fit in 16 bits, and
        // long has 600 characters. An empty list means a call without arguments, while {{}, {},
        // ...} passes empty tables. Lua allows the comma after the last name.
        const char body[] =
            "local long = string.rep('z', 600) "
            "local calls = {ScriptCB_GetOnlineService, ScriptCB_GetLobbyPlayerlist, ScriptCB_GetLobbyPlayerFlags, "
            "ScriptCB_InNetGame, ScriptCB_SetInNetGame, ScriptCB_InMultiplayer, ScriptCB_InNetSession, "
            "ScriptCB_NetWasHost, ScriptCB_NetWasDedicated, ScriptCB_NetWasDedicatedQuit, ScriptCB_NetWasClient, "
            "ScriptCB_OpenNetShell, ScriptCB_IsNetworkOn, ScriptCB_CloseNetShell, ScriptCB_IsBootInvitePending, "
            "ScriptCB_GetAutoAssignTeams, ScriptCB_EnableJournal, ScriptCB_EnablePlayback, ScriptCB_GetLatestError, "
            "ScriptCB_GetError, ScriptCB_ClearError, ScriptCB_GetGSProfileInfo, ScriptCB_SetGSProfileInfo, "
            "ScriptCB_IsLoginDone, ScriptCB_IsLoggedIn, ScriptCB_GetLoginName, ScriptCB_CancelLogin, "
            "ScriptCB_TrackLoginErrors, ScriptCB_IsGuest, ScriptCB_LobbyAction, ScriptCB_VoteKick, "
            "ScriptCB_VoteOrNominate, ScriptCB_ClearPrevSessionId, ScriptCB_PauseSessionList, "
            "ScriptCB_GetSessionListPercent, ScriptCB_GetExtraSessionInfo, ScriptCB_GetFilters, ScriptCB_SetFilters, "
            "ScriptCB_ApplyFilters, ScriptCB_GetSessionSortMode, ScriptCB_SetSessionSortMode, ScriptCB_SetAsFavorite, "
            "ScriptCB_IsGamespyArcadePasswordReady, ScriptCB_BeginJoinIP, ScriptCB_UpdateQuickmatch, "
            "ScriptCB_LaunchQuickmatch, ScriptCB_CancelQuickmatch, ScriptCB_IsQuickmatchDone, "
            "ScriptCB_IsQuickmatchPassworded, ScriptCB_IsBadNetworkConnection, ScriptCB_CanSupportMaxPlayers, "
            "ScriptCB_LaunchJoin, ScriptCB_BeginLeave, ScriptCB_UpdateLeave, ScriptCB_LaunchLeave, ScriptCB_CancelLeave, "
            "ScriptCB_IsLeaveDone, ScriptCB_IsNetHWPresent, ScriptCB_IsNetCableIn, ScriptCB_SetNoticeNoCable, "
            "ScriptCB_GetIPAddr, ScriptCB_BeginFriends, ScriptCB_CancelFriends, ScriptCB_UpdateFriends, "
            "ScriptCB_GetFriendStateStr, ScriptCB_GetFriendActions, ScriptCB_DoFriendAction, ScriptCB_GetFriendListIcon, "
            "ScriptCB_SkipToNTGUI, ScriptCB_GetSkipToNTGUIProfileName, ScriptCB_ResetSkipToNTGUI, ScriptCB_VoiceEnable, "
            "ScriptCB_GetVoiceEnable, ScriptCB_SetVoiceLocalEchoEnable, ScriptCB_SetVoiceSendPreset, "
            "ScriptCB_GetVoiceSendPreset, ScriptCB_SetVoiceReceivePreset, ScriptCB_GetVoiceReceivePreset, "
            "ScriptCB_SetVoiceSendEnable, ScriptCB_GetVoiceSendStatus, ScriptCB_SetVoiceReceiveEnable, "
            "ScriptCB_GetVoiceReceiveStatus, ScriptCB_GetVoiceRenderConnected, ScriptCB_GetVoiceCaptureConnected, "
            "ScriptCB_GetVoiceTVGain, ScriptCB_SearchStatsRank, ScriptCB_GetBandwidth, ScriptCB_SetBandwidth, "
            "ScriptCB_GetPlayerAwardsEnabled, ScriptCB_SetPlayerAwardsEnabled, ScriptCB_LastSignInError, "
            "ScriptCB_GetLeaderBoardPlayerData, ScriptCB_LeaderBoardDownloadDone, ScriptCB_DownloadLeaderBoardData, "
            "ScriptCB_CancelLeaderBoardPlayerData, ScriptCB_ResetLeaderBoardPlayerData, ScriptCB_SetLeaderBoardID, "
            "ScriptCB_EnumerateLeaderBoard, ScriptCB_EnumerateLeaderBoardDone, ScriptCB_GetEnumerateLeaderBoardData, "
            "ScriptCB_IsEnableLeaderBoard, } "
            "local args = {{}, {0/0}, {1/0, -1/0}, {long}, {long, 1e30}, {'team', 'x', 'team'}, {1, '', 'mute'}, "
            "{-1, '', 'team'}, {70000, long, 5, 'boot', 9}, {{}, {}, {}, {}, {}, {}, {}}, {true, false}, "
            "{'', '', '', '', '', '', ''}, {long, 1, 300, 3, 70000, 5}, {'a', 'b', 'c', '111', 7}, {-5}, {12}, {0}} "
            "for _, f in ipairs(calls) do for _, a in ipairs(args) do pcall(f, unpack(a)) end end";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-option-shell.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "optshell");
        // The table bad holds option fields with NaN, infinity, huge and negative numbers, and a
        // long string where a number could be expected. It is passed as a single argument and also
        // twice in one call. Several setters stand before their getters, as SetHUDScale does
        // before GetHUDScale, so those getters run after every odd value has been offered to the
        // setter.
        const char body[] =
            "local long = string.rep('z', 600) "
            "local calls = {ScriptCB_SetSplitscreen, ScriptCB_GetNumCameras, ScriptCB_IsSplitscreen, "
            "ScriptCB_WasSplitscreen, ScriptCB_SetPlayerSide, ScriptCB_SetDifficulty, ScriptCB_GetDifficulty, "
            "ScriptCB_GetCTFCaptureLimit, ScriptCB_GetHuntMaxTimeLimit, ScriptCB_GetHuntScoreLimit, "
            "ScriptCB_ShowHuntScoreLimit, ScriptCB_GetAssaultScoreLimit, ScriptCB_GetUberScoreLimit, "
            "ScriptCB_SetUberScoreLimit, ScriptCB_GetCTFMaxTimeLimit, ScriptCB_GetCONMaxTimeLimit, "
            "ScriptCB_GetCONNumBots, ScriptCB_GetCTFNumBots, ScriptCB_GetASSNumBots, "
            "ScriptCB_GetFunctionIdForButtonId, ScriptCB_SetFunctionIdForButtonId, ScriptCB_GetFunctionIdForAnalogId, "
            "ScriptCB_SetFunctionIdForAnalogId, ScriptCB_GetYAxisFlip, ScriptCB_SetYAxisFlip, "
            "ScriptCB_GetMouseTurnAssist, ScriptCB_SetMouseTurnAssist, ScriptCB_GetControlScale, "
            "ScriptCB_SetControlScale, ScriptCB_ResetControlsToDefault, ScriptCB_ResetGameOptionsToDefault, "
            "ScriptCB_ResetSoundToDefault, ScriptCB_ResetOnlineOptionsToDefault, ScriptCB_GetGeneralOptions, "
            "ScriptCB_SetGeneralOptions, ScriptCB_IsHorizontalSplitScreen, ScriptCB_SetHorizontalSplitScreen, "
            "ScriptCB_SetHUDScale, ScriptCB_GetHUDScale, ScriptCB_NextToolTipState, ScriptCB_PrevToolTipState, "
            "ScriptCB_SetToolTipState, ScriptCB_ResetToolTips, ScriptCB_SetControlMode, ScriptCB_GetControlMode, "
            "ScriptCB_IsMetaAllMapsOn, ScriptCB_SetMetaAllMapsOn, ScriptCB_SetCanSwitchSides, ScriptCB_SetGameRules, "
            "ScriptCB_GetGameRules, ScriptCB_SetAIDifficulty, ScriptCB_SetSpectatorMode, ScriptCB_GetSpectatorMode, "
            "ScriptCB_GetSideSelectButtonSetting, ScriptCB_SetOnlineOpts, ScriptCB_GetOnlineOpts, "
            "ScriptCB_GetNetGameDefaults, ScriptCB_SetNetGameDefaults, ScriptCB_GetNetHeroDefaults, "
            "ScriptCB_SetNetHeroDefaults} "
            "local bad = {iDifficulty = 0/0, iReticuleAlpha = 1/0, iFriendlyFire = long, iPlayersSupported = -1e30, "
            "iVote = 1e30, iNumBots = -7, PasswordStr = long, iHeroRespawnVal = 0/0, iTurnsPerSecond = 9999} "
            "local args = {{}, {0/0}, {1/0, -1/0}, {long}, {bad}, {bad, bad}, {-1, 0/0, 99}, {1e30, -1e30, 1e30}, "
            "{'mp'}, {'campaign'}, {'x', 2}, {true, false}, {{}, {}, {}}, {2, 9, 7}, {1, 2, 1}, {5}, {-1}} "
            "for _, f in ipairs(calls) do for _, a in ipairs(args) do pcall(f, unpack(a)) end end";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-statistics.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "statistics");
        // Many pairs look like a position and a count or index, on both sides of plausible limits:
        // 0, -1, 99, 999 and 1000. The last list passes one argument, a table of three rows in
        // which only the first has point_gain, the second is empty and the third is not a table at
        // all. The final print reads three globals; one that was never set prints as nil and
        // raises no error.
        const char body[] =
            "local calls = {ScriptCB_ClientGotStats, ScriptCB_GetTeamstats, ScriptCB_SetTeamStatsSortMode, "
            "ScriptCB_GetPersonalStats, ScriptCB_GetAwardStats, ScriptCB_GetMedalStats, ScriptCB_GetCareerPersonalStats, "
            "ScriptCB_GetCareerRank, ScriptCB_GetCareerMedals, ScriptCB_GetCareerMedalLevel, "
            "ScriptCB_TeamStatsValidatePos, ScriptCB_TeamStatsGetTeam1, ScriptCB_TeamStatsGetTeamColor, "
            "ScriptCB_TeamStatsSetTitles, ScriptCB_PersonalStatsSetTitles, ScriptCB_SetPlayerStatsPoints, "
            "ScriptCB_GetRank, ScriptCB_GetPlayerIDAtRank} "
            "local args = {{}, {0}, {1}, {2}, {-1}, {0/0}, {1/0}, {1e30}, {'x'}, {{}}, {1, -1}, {2, 999}, {1, 1000}, "
            "{0, 99}, {9, 0}, {1, 8}, {0, 9}, {-1, 0}, {599, 1}, {2^31, -2^31}, {{{point_gain = 5}, {}, 'x'}}} "
            "for _, f in ipairs(calls) do for _, a in ipairs(args) do pcall(f, unpack(a)) end end "
            "print(teamstats_listbox_contentsL, stats_listbox_contents, stats_medalbox_left_contents)";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    return seeds;
}

// Every edit to a builder above has to come with a rewritten corpus file, since the check is on
// the bytes produced and not on what the scripts do. No script is run here.
TEST(ScriptFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
