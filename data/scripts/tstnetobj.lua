-- Test mission "tstnetobj": the hover hov1 and the gun tower tur1 of its
-- world, seen by the host and its clients. Five seconds in the host destroys
-- the tower (KillObject); it is rebuilt 20 s later. The tower's health is
-- printed every five seconds.

function ScriptInit()
    ReadDataFile("tstnetobj.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    local kill = CreateTimer("tstnetobj_kill")
    SetTimerValue(kill, 5.0)
    OnTimerElapse(function()
        print("tstnetobj: KillObject tur1")
        KillObject("tur1")
    end, kill)
    StartTimer(kill)
    local tick = CreateTimer("tstnetobj_tick")
    SetTimerValue(tick, 5.0)
    OnTimerElapse(function()
        local health, most = GetObjectHealth("tur1")
        print("tstnetobj: tur1 health", health, most)
        SetTimerValue(tick, 5.0)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tstnetobj spawned")
end
