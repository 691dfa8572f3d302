-- Test mission "tstwalker": on the world of "tst1" the script makes a
-- tst_walker 20 m over the road in front of team 1's spawn (it drops onto its
-- feet) and spawns the local player beside it; two seconds later it puts the
-- player in the walker's pilot seat. The walker's position and its height
-- above the ground under it are printed every half second.

local walker

function ScriptInit()
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    AddWalkerType(1, 1)
    ReadDataFile("tst1.lvl")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    walker = CreateEntity("tst_walker", CreateMatrix(0, 0, 1, 0, 8, 20, -56), "walker1")
    print("tstwalker made", walker ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 3, 1, -60))
    local board = CreateTimer("tstwalker_board")
    SetTimerValue(board, 2.0)
    OnTimerElapse(function()
        EnterVehicle(0, walker)
        print("tstwalker entered", GetCharacterVehicle(0) == walker)
    end, board)
    StartTimer(board)
    local tick = CreateTimer("tstwalker_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local x, y, z = GetWorldPosition(walker)
        print("tstwalker at", x, y, z)
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tstwalker spawned")
end
