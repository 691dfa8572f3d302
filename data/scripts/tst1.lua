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
    SetUnitCount(1, 4)   -- the local player and three bots
    SetUnitCount(2, 3)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 20)
    SetReinforcementCount(2, 20)
    SetSpawnDelay(1.0, 0.25)
    -- Points by action code (from 0): an enemy bot, an enemy player, -, a death without a killer.
    ScriptCB_SetPlayerStatsPoints({{point_gain = 2}, {point_gain = 5}, {point_gain = 0}, {point_gain = -1}})
end

function ScriptPostLoad()
    print("ScriptPostLoad")
    -- The start chime (sounds/tst1.sounds).
    ScriptCB_SndPlaySound("tst_start")

    -- The game objects that the world placed; every hit and every kill is
    -- printed with the attacking character's number (nil for none).
    for _, name in ipairs({"bunker1", "generator1", "barrel1", "barrel2", "trooper1"}) do
        local object = GetEntityPtr(name)
        if object then
            objectNames[object] = name
        end
        print("object", name, GetObjectPtr(name) and "game object" or "missing")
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

    -- The characters' lives, and a bot of team 2 killed by a timer.
    local victim = nil
    OnCharacterSpawn(function(character)
        print("CharacterSpawn", character, GetCharacterTeam(character))
        if victim == nil and GetCharacterTeam(character) == 2 then
            victim = character
        end
    end)
    OnCharacterDeath(function(character, killer)
        print("CharacterDeath", character, killer)
    end)
    local killTimer = CreateTimer("tst1_kill")
    SetTimerValue(killTimer, 2.0)
    OnTimerElapse(function(timer)
        print("TimerElapse", victim)
        if victim then
            KillObject(GetCharacterUnit(victim))
        end
        -- The barrel goes up; its blast reaches the one beside it.
        KillObject("barrel1")
    end, killTimer)
    StartTimer(killTimer)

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
