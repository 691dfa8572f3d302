-- Sample mission "tst1": the three start-up hooks, a user event, and what
-- happens to the mission's game objects.

-- Names of the watched game objects by their script value.
local objectNames = {}

local function ObjectName(object)
    return objectNames[object] or "?"
end

function ScriptPreInit()
    print("ScriptPreInit")
end

function ScriptInit()
    print("ScriptInit")
    -- The in-game HUD: a framed panel at the bottom left.
    ReadDataFile("ingame.lvl")
    -- The battlefield: the mission's own class and its placed objects.
    ReadDataFile("tst1.lvl")
    ReadDataFile("tst1_targets.lvl")

    -- Two sides of three bots each, spawning at their command posts.
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetTeamIcon(1, "tst_oru_icon")
    SetTeamIcon(2, "tst_ulm_icon")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 4)   -- the local player and three bots
    SetUnitCount(2, 3)
    -- At least one and at most eight troopers on each side.
    print("unit class", AddUnitClass(1, "tst_oru_trooper", 1, 8), AddUnitClass(2, "tst_ulm_trooper", 1, 8))
    -- Team 1 offers three more classes on the spawn screen. The sapper's one
    -- place is the player's: bots leave a class's last place to the side's
    -- players (for the first minute, and while one is on the side).
    print("unit class", AddUnitClass(1, "tst_oru_scout", 0, 4))
    print("unit class", AddUnitClass(1, "tst_oru_sapper", 0, 1))
    print("unit class", AddUnitClass(1, "tst_oru_fencer", 0, 2))
    -- The engineer (repair tool, mine layer, robot remote) and the infiltrator
    -- (shock emitter, disguise, cloak), one place each on their sides.
    print("unit class", AddUnitClass(1, "tst_oru_engineer", 0, 1))
    print("unit class", AddUnitClass(2, "tst_ulm_infiltrator", 0, 1))
    SetReinforcementCount(1, 20)
    SetReinforcementCount(2, 12)
    -- Team 2 runs low first as its bots die: once at 2 left, it gets 2 more.
    ActivateBonus(2, "team_bonus_garrison")
    SetSpawnDelay(1.0, 0.25)
    SetSpawnDelayTeam(1.0, 0.25, 2)
    -- Points by action code (from 0): an enemy bot, an enemy player, -, a death without a killer.
    ScriptCB_SetPlayerStatsPoints({{point_gain = 2}, {point_gain = 5}, {point_gain = 0}, {point_gain = -1}})
end

function ScriptPostLoad()
    print("ScriptPostLoad")
    -- Camera shots over the battlefield (rotation w, x, y, z, then the
    -- position): the spawn screen shows one of them; the view before the
    -- first spawn stands at the last, behind team 1's end looking north.
    AddCameraShot(0.9841, -0.1208, -0.1296, -0.0159, -12, 16, 112)   -- over team 2's end, looking south
    AddCameraShot(0.6964, -0.1228, 0.6964, 0.1228, 60, 18, 0)      -- from the east, looking west
    AddCameraShot(0.1296, -0.0159, 0.9841, 0.1208, 18, 14, -112)   -- over team 1's end, looking north
    -- Each side's bots go for the command posts, on foot: no parked vehicle is
    -- offered to them, so the hover and the flyer wait for the player.
    AddAIGoal(1, "Conquest", 100)
    AddAIGoal(2, "Conquest", 100)
    SetAIVehicleNotifyRadius(0)
    -- The start chime (sounds/tst1.sounds).
    ScriptCB_SndPlaySound("tst_start")

    -- Music and announcer: the stream files open on two stream channels
    -- (_lvl_pc/sound/); the tracks of sounds/tst1.music play their loops.
    print("audio streams", OpenAudioStream("sound\\tst1_music.lvl", "tst1_music"),
          OpenAudioStream("sound\\tst1_vo.lvl", "tst1_vo"))
    -- Three seconds in (after the barrel's blast) the music begins: each
    -- side hears the calm loop while both keep more than half of their
    -- reinforcements, the battle loop once one side is down to half.
    local musicTimer = CreateTimer("tst1_music")
    SetTimerValue(musicTimer, 3.0)
    OnTimerElapse(function()
        for team = 1, 2 do
            SetAmbientMusic(team, 1.0, "tst_music_a", 0, 1)
            SetAmbientMusic(team, 0.5, "tst_music_b", 1, 1)
        end
        print("music cues set")
    end, musicTimer)
    StartTimer(musicTimer)
    -- The mission end's music: the battle loop for the winning side, the calm one for the losing side.
    for team = 1, 2 do
        SetVictoryMusic(team, "tst_music_b")
        SetDefeatMusic(team, "tst_music_a")
    end
    -- The announcer: a side bleeding reinforcements, and the first side
    -- down to a quarter of them.
    SetBleedingVoiceOver(1, 2, "tst_vo_bleed", 1)
    SetBleedingVoiceOver(2, 1, "tst_vo_bleed", 1)
    SetLowReinforcementsVoiceOver(1, 2, "tst_vo_low", 0.25, 1)
    SetLowReinforcementsVoiceOver(2, 1, "tst_vo_low", 0.25, 1)

    -- The game objects that the world placed; every hit and every kill is
    -- printed with the attacking character's number (nil for none).
    for _, name in ipairs({"bunker1", "generator1", "barrel1", "barrel2", "trooper1"}) do
        local object = GetEntityPtr(name)
        if object then
            objectNames[object] = name
        end
        print("object", name, GetObjectPtr(name) and "game object" or "missing")
    end
    -- Smoke rising from the bunker's roof, 3.3 m over its base (effects/tst1.fx).
    local smoke = CreateEffect("tst_smoke")
    if smoke then
        AttachEffectToObject(smoke, GetEntityPtr("bunker1"), nil, CreateMatrix(0, 0, 1, 0, 0, 3.3, 0))
    end
    -- A shield bubble round the generator (effects/common.fx); it moves and goes with the generator.
    local shield = CreateEffect("tst_shield")
    print("shield", shield and "made" or "none")
    if shield then
        AttachEffectToObject(shield, GetEntityPtr("generator1"))
        SetEffectActive(shield, 1)   -- a shield shows once activated
    end
    OnObjectDamage(function(object, attacker)
        print("ObjectDamage", ObjectName(object), attacker)
    end)
    OnObjectKill(function(object, killer)
        print("ObjectKill", ObjectName(object), killer)
    end)
    -- The posts changing hands (a post's script value is its name).
    OnFinishCapture(function(post)
        print("FinishCapture", post)
    end)
    OnFinishNeutralize(function(post)
        print("FinishNeutralize", post)
    end)

    -- One handler per group of game events; each registration gives a handle.
    local groups = {
        {"post", OnBeginCaptureTeam, 1},
        {"flag", OnFlagPickUp},
        {"character", OnCharacterDeathTeam, 2},
        {"region", OnEnterRegion, "tst1_bunker_zone"},
        {"team", OnTicketCountChange},
        {"timer", OnTimerElapse, "tst1_clock"},
    }
    for _, g in ipairs(groups) do
        local register, key = g[2], g[3]
        local handle = register and register(function(...) print("event", g[1], ...) end, key)
        print("event handler", g[1], handle and "registered" or "missing")
    end

    -- The characters' lives: every death costs its side one reinforcement;
    -- the side that runs out loses.
    OnCharacterSpawn(function(character)
        print("CharacterSpawn", character, GetCharacterTeam(character))
    end)
    OnCharacterDeath(function(character, killer)
        local team = GetCharacterTeam(character)
        if team == 1 or team == 2 then
            AddReinforcements(team, -1)
            print("CharacterDeath", character, killer, "team", team, "reinforcements", GetReinforcementCount(team))
            if GetReinforcementCount(team) <= 0 then
                print("team", team, "is out of reinforcements")
                MissionDefeat(team)
            end
        end
    end)

    -- Every two seconds a timer kills a bot of team 2 that is in play (a
    -- player who joined that team is spared).
    local function UnitOfTeam(team)
        for i = 0, GetTeamSize(team) - 1 do
            local member = GetTeamMember(team, i)
            local unit = GetCharacterUnit(member)
            if unit and not IsCharacterHuman(member) then
                return member, unit
            end
        end
    end
    local killTimer = CreateTimer("tst1_kill")
    SetTimerValue(killTimer, 2.0)
    local barrelDone = false
    OnTimerElapse(function(timer)
        local victim, unit = UnitOfTeam(2)
        print("TimerElapse", victim)
        if unit then
            KillObject(unit)
        end
        if not barrelDone then
            -- The barrel goes up; its blast reaches the one beside it.
            KillObject("barrel1")
            barrelDone = true
        end
        SetTimerValue(killTimer, 2.0)
        StartTimer(killTimer)
    end, killTimer)
    StartTimer(killTimer)

    -- Three seconds in, a bot of team 1 is wounded to 40 and a medkit is
    -- dropped at its feet; once it has walked over it, its health is printed.
    local medkitTimer = CreateTimer("tst1_medkit")
    SetTimerValue(medkitTimer, 3.0)
    local patient = nil
    OnTimerElapse(function()
        if patient then
            print("medkit patient health", GetObjectHealth(patient))
            return
        end
        local _, unit = UnitOfTeam(1)
        if not unit then
            return
        end
        patient = unit
        SetProperty(unit, "CurHealth", 40)
        print("medkit patient wounded", GetObjectHealth(unit))
        CreateEntity("tst_medkit", GetEntityMatrix(unit), "tst1_medkit")
        SetTimerValue(medkitTimer, 1.0)
        StartTimer(medkitTimer)
    end, medkitTimer)
    StartTimer(medkitTimer)

    -- Team 1's objectives: two, the first active from the start, each with a word to the side
    -- (the large map's objective details; with an active one the hint control opens the hint page).
    AddMissionObjective(1, "level.tst1.objectives.1", "level.tst1.objectives.1.popup")
    AddMissionObjective(1, "level.tst1.objectives.2", "level.tst1.objectives.2.popup")
    ActivateObjective("level.tst1.objectives.1")
    ShowMessageText("level.tst1.welcome", 1)
    -- One page of hints for the hint pop-up over the paused game.
    AddMissionHint("level.tst1.hint1")
    -- Ten minutes on the mission clock, shown on the HUD.
    local clock = CreateTimer("tst1_clock")
    SetTimerValue(clock, 600)
    SetMissionTimer(clock)
    ShowTimer(clock)
    StartTimer(clock)
    print("mission clock", GetTimerName(clock), GetTimerValue(clock))

    -- Team 2's two robot units hover beside cp2, facing south down the valley.
    for i, x in ipairs({-6, 6}) do
        local robot = CreateEntity("tst_automek", CreateMatrix(0, 0, 1, 0, x, 2, 76), "tst1_automek" .. i)
        SetObjectTeam(robot, 2)
        print("robot", GetEntityName(robot), GetEntityClassName(robot), GetObjectTeam(robot))
    end
    -- And its two rolling robots, standing between them.
    for i, x in ipairs({-2, 2}) do
        local roller = CreateEntity("tst_rollgard", CreateMatrix(0, 0, 1, 0, x, 1, 74), "tst1_rollgard" .. i)
        SetObjectTeam(roller, 2)
        print("rolling robot", GetEntityName(roller), GetEntityClassName(roller), GetObjectTeam(roller))
    end
    -- The first robot's place 1.5 and 2.5 seconds in (resting at its hover height before it sets off).
    local robotTimer = CreateTimer("tst1_robot")
    local robotPrints = 0
    SetTimerValue(robotTimer, 1.5)
    OnTimerElapse(function()
        local robot = GetEntityPtr("tst1_automek1")
        if robot then print(robotPrints == 0 and "robot at" or "robot still at", GetWorldPosition(robot)) end
        local roller = GetEntityPtr("tst1_rollgard1")
        if roller and robotPrints == 1 then print("rolling robot at", GetWorldPosition(roller)) end
        robotPrints = robotPrints + 1
        if robotPrints < 2 then
            SetTimerValue(robotTimer, 1.0)
            StartTimer(robotTimer)
        end
    end, robotTimer)
    StartTimer(robotTimer)

    -- A supply crate from the script beside the path, taken away after four seconds.
    local crate = CreateEntity("tst_crate_supply", CreateMatrix(0, 0, 1, 0, 5, 0, 7), "tst1_crate")
    print("crate", GetEntityName(crate), GetEntityClassName(crate), IsObjectAlive(crate))
    print("crate at", GetWorldPosition(crate))
    -- The neutral post in front of team 1's spawn, marked on team 1's map.
    MapAddEntityMarker("cp3", "hud_objective_icon", 3.0, 1, "green", false, true, false)
    local crateTimer = CreateTimer("tst1_crate_timer")
    SetTimerValue(crateTimer, 4.0)
    OnTimerElapse(function()
        DeleteEntity("tst1_crate")
        print("crate deleted", GetEntityPtr("tst1_crate"))
    end, crateTimer)
    StartTimer(crateTimer)

    -- The crate lift beside bunker2 (worlds/tst1.wld) rises and sinks on
    -- its own; its place is printed now and every second, and so is the
    -- path flyer's (it loops round the valley 40 m up).
    print("lift at", GetWorldPosition(GetEntityPtr("lift1")))
    local liftTimer = CreateTimer("tst1_lift")
    SetTimerValue(liftTimer, 1.0)
    OnTimerElapse(function()
        print("lift at", GetWorldPosition(GetEntityPtr("lift1")))
        local flyer = GetEntityPtr("pathflyer1")
        if flyer then print("pathflyer1 at", GetWorldPosition(flyer)) end
        SetTimerValue(liftTimer, 1.0)
        StartTimer(liftTimer)
    end, liftTimer)
    StartTimer(liftTimer)

    -- A user event "E": CreateUserEvent defines OnE, OnEMatch, ReleaseE and TriggerE.
    CreateUserEvent("E")
    if not OnE or not TriggerE then
        print("user event E: not available")
        return
    end
    local handler = OnE(function(a, b)
        print("E handled", a, b)
    end)
    print("E registered")
    TriggerE(1, "crate")
    ReleaseE(handler)
    print("E released")
    TriggerE(2, "nobody listens")
end
