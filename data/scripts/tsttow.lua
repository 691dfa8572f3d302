-- Test mission "tsttow": on flat ground a landed tst_tow_flyer faces a
-- tst_tow_walker whose left shin stands 24 m ahead of its gun; a second in
-- the local player takes the pilot seat. A press of the fire button shoots
-- the tow cable into the shin (logged "tow cable sticks to body ..."); taking
-- off (the jump key) and circling the walker wraps it. The walker's health
-- is printed every half second.

local flyer, walker

function ScriptInit()
    ReadDataFile("tsttow.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    flyer = CreateEntity("tst_tow_flyer", CreateMatrix(0, 0, 1, 0, 0, 0, 0), "towflyer")
    walker = CreateEntity("tst_tow_walker", CreateMatrix(0, 0, 1, 0, 0.8, 0, 27.2), "towwalker")
    print("tsttow made", flyer ~= nil, walker ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 6, 0, -4))
    local board = CreateTimer("tsttow_board")
    SetTimerValue(board, 1.0)
    OnTimerElapse(function()
        EnterVehicle(0, flyer)
        print("tsttow entered", GetCharacterVehicle(0) == flyer)
    end, board)
    StartTimer(board)
    local tick = CreateTimer("tsttow_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        print("tsttow walker health", GetObjectHealth(walker))
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
end
