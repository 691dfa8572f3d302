-- Check mission "tstbarfx5": the local player alone on flat ground, spawned
-- at the origin facing north, 25 m short of a volume of magenta dust motes
-- that drift 0.5 to 4 m over the ground. Three seconds after the spawn the
-- script prints "bar: ready" (the motes have faded in by then).

function ScriptInit()
    ReadDataFile("tstbarfx5.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    local ready = CreateTimer("tstbarfx5_ready")
    local begun = false
    OnCharacterSpawn(function(character)
        if character == 0 and not begun then
            begun = true
            print("bar: spawned")
            SetTimerValue(ready, 3.0)
            StartTimer(ready)
        end
    end)
    OnTimerElapse(function()
        print("bar: ready")
    end, ready)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
end
