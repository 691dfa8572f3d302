-- Test mission "tstbarfx4": the local player alone on flat ground, spawned at
-- the origin facing +z, with the level's magenta lens flare 25 m ahead and
-- 2 m up. Three seconds after the spawn it prints "flare check: ready".

function ScriptInit()
    ReadDataFile("tstbarfx4.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 1)   -- the local player
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    local ready = CreateTimer("tstbarfx4_ready")
    local begun = false
    OnCharacterSpawn(function(character)
        if character == 0 and not begun then
            begun = true
            SetTimerValue(ready, 3.0)
            StartTimer(ready)
        end
    end)
    OnTimerElapse(function()
        print("flare check: ready")
    end, ready)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
end
