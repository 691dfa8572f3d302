-- Test mission "tsthover": on flat ground the script makes a tst_hover 4 m
-- up and spawns the local player beside it; a second later it prints the
-- ground under the player's feet and puts the player in the hover's driver
-- seat. The hover's position is printed every half second; at the first
-- print, so are the health and maximum of the console console1 and of the
-- drone drone1 it drives (the console mirrors the drone).

local hover

function ScriptInit()
    ReadDataFile("tsthover.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    hover = CreateEntity("tst_hover", CreateMatrix(0, 0, 1, 0, 0, 4, 10), "hover1")
    print("tsthover made", hover ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 3, 0, 6))
    local board = CreateTimer("tsthover_board")
    SetTimerValue(board, 1.0)
    OnTimerElapse(function()
        local _, y = GetWorldPosition(GetCharacterUnit(0))
        print("tsthover ground", y)
        EnterVehicle(0, hover)
        print("tsthover entered", GetCharacterVehicle(0) == hover)
        local health, most = GetObjectHealth("console1")
        local droneHealth, droneMost = GetObjectHealth("drone1")
        print("tsthover console", health, most, droneHealth, droneMost)
    end, board)
    StartTimer(board)
    local tick = CreateTimer("tsthover_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local x, y, z = GetWorldPosition(hover)
        print("tsthover at", x, y, z)
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tsthover spawned")
end
