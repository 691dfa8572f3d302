-- Test mission "tstgrapple": the local player with the grappling hook on flat
-- ground and, 15 m ahead, the back wall of a bunker the script places; every
-- half second the player's distance along the way is printed.

function ScriptInit()
    ReadDataFile("tstgrapple.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 1)   -- the local player
    AddUnitClass(1, "tst_grappler")
end

function ScriptPostLoad()
    CreateEntity("tst_bunker", CreateMatrix(0, 0, 1, 0, 0, 0, 18), "tstgrapple_wall")
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    local tick = CreateTimer("tstgrapple_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local unit = GetCharacterUnit(0)
        if unit then
            local x, y, z = GetWorldPosition(unit)
            print("grappler z", string.format("%.2f", z))
        end
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tstgrapple spawned")
end
