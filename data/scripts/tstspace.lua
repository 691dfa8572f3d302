-- Test mission "tstspace": over flat ground the script fills the region
-- tst_belt with 24 rocks drifting sideways and the path tst_lane with 8
-- rocks flying up, spawns the local player at the origin and prints the
-- position of the world's rock rock1 at once and every half second.

function ScriptInit()
    ReadDataFile("tstspace.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    FillAsteroidRegion("tst_belt", "tst_asteroid", 24, -1, -0.2, -0.2, 1, 0.2, 0.2)
    FillAsteroidPath("tst_lane", 4, "tst_asteroid", 8, 0, 1, 0, 0, 1, 0)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    local tick = CreateTimer("tstspace_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local x, y, z = GetWorldPosition(GetObjectPtr("rock1"))
        print("tstspace rock1 at", x, y, z)
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tstspace spawned")
end
