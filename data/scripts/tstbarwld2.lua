-- Test mission "tstbarwld2": the player alone over flat ground. Two seconds
-- after the start the script kills the box hanging 20 m up (its one piece
-- falls and comes to rest, "debris at rest" in the log); every second it
-- prints where the lift and the rock are.

function ScriptInit()
    ReadDataFile("tstbarwld2.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    print("bar: box at", GetWorldPosition(GetEntityPtr("box1")))
    local kill = CreateTimer("tstbarwld2_kill")
    SetTimerValue(kill, 2.0)
    OnTimerElapse(function()
        KillObject("box1")
        print("bar: box killed")
    end, kill)
    StartTimer(kill)
    local tick = CreateTimer("tstbarwld2_tick")
    local second = 0
    SetTimerValue(tick, 1.0)
    OnTimerElapse(function()
        second = second + 1
        print("bar: second", second, "lift at", GetWorldPosition(GetEntityPtr("lift1")))
        print("bar: second", second, "rock at", GetWorldPosition(GetObjectPtr("rock1")))
        SetTimerValue(tick, 1.0)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("bar: ready")
end
