-- Test mission "tstctf": capture the flag on the world of "tst1". Each side's
-- flag stands on the road in front of its spawn (tstctf.lvl); an enemy's
-- touch takes it, its carrier's death drops it, and a dropped flag goes home
-- after 60 s or when its own side touches it and carries it home. A side
-- scores when its carrier brings the enemy flag within 6 m of its own flag's
-- home while its own flag is there; three captures win. Every pick-up, drop,
-- reset and capture is printed. Each side's bots go for the enemy flag (a
-- flag offence goal each) and carry it to their own flag's home region.

-- Each flag's home on the ground (x, z) by its team.
local homes = {[1] = {0, -62}, [2] = {0, 74}}
local carriers = {}     -- carrying character by flag
local away = {}         -- a team's flag is off its home
local captures = {0, 0}

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    ReadDataFile("tstctf.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 4)   -- the local player and three bots
    SetUnitCount(2, 4)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 1000)
    SetReinforcementCount(2, 1000)
    SetSpawnDelay(1.0, 0.25)
    SetSpawnDelayTeam(1.0, 0.25, 2)
    -- The two-flag game: its messages show.
    SetFlagGameplayType("2flag")
end

local function Near(character, team)
    local unit = GetCharacterUnit(character)
    if not unit then return false end
    local x, _, z = GetWorldPosition(unit)
    if not x then return false end
    local dx, dz = x - homes[team][1], z - homes[team][2]
    return dx * dx + dz * dz < 36, x, z
end

-- Twice a second: a carrier at its own flag's home captures the enemy flag,
-- or brings its own dropped flag back.
local function Watch()
    for flag, character in pairs(carriers) do
        local flagTeam = GetObjectTeam(flag)
        local team = GetCharacterTeam(character)
        if team == flagTeam and Near(character, team) then
            print("tstctf: flag of team", flagTeam, "brought home")
            KillObject(flag)
        elseif team ~= flagTeam and not away[team] and Near(character, team) then
            local _, x, z = Near(character, team)
            captures[team] = captures[team] + 1
            AddTeamPoints(team, 1)
            print("tstctf: team", team, "captures at", x, z, "captures", captures[1], captures[2])
            KillObject(flag)
            if captures[team] >= 3 then
                MissionVictory(team)
            end
        end
    end
end

function ScriptPostLoad()
    print("ScriptPostLoad")
    AddCameraShot(0.9841, -0.1208, -0.1296, -0.0159, -12, 16, 112)   -- over team 2's end, looking south
    AddCameraShot(0.1296, -0.0159, 0.9841, 0.1208, 18, 14, -112)   -- over team 1's end, looking north
    AddAIGoal(1, "ctfoffense", 1, "flag1_home")
    AddAIGoal(2, "ctfoffense", 1, "flag2_home")
    OnFlagPickUp(function(flag, character)
        carriers[flag] = character
        away[GetObjectTeam(flag)] = true
        print("FlagPickUp", "team", GetObjectTeam(flag), "carrier", character, "team", GetCharacterTeam(character))
    end)
    OnFlagDrop(function(flag, character)
        carriers[flag] = nil
        print("FlagDrop", "team", GetObjectTeam(flag), "carrier", character)
    end)
    OnFlagReset(function(flag)
        carriers[flag] = nil
        away[GetObjectTeam(flag)] = false
        print("FlagReset", "team", GetObjectTeam(flag))
    end)
    local watch = CreateTimer("tstctf_watch")
    SetTimerValue(watch, 0.5)
    OnTimerElapse(function()
        Watch()
        SetTimerValue(watch, 0.5)
        StartTimer(watch)
    end, watch)
    StartTimer(watch)
    -- The clock's 90th second.
    local clock = CreateTimer("tstctf_clock")
    SetTimerValue(clock, 90)
    OnTimerElapse(function() print("tstctf: 90 s") end, clock)
    StartTimer(clock)
end
