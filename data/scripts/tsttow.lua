-- Test mission "tsttow": on flat ground the world's landed tst_tow_flyer faces
-- its tst_tow_walker 120 m ahead; a second in the local player takes the
-- pilot seat and the flyer takes off toward the walker (its guns fire only in
-- flight). A held fire button sends cables out (each ends 50 m from the gun);
-- one sent into a leg sticks (logged "tow cable sticks to body ...") and
-- circling the walker wraps it. The walker's health is printed every half
-- second.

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
    flyer = GetEntityPtr("towflyer")
    walker = GetEntityPtr("towwalker")
    print("tsttow made", flyer ~= nil, walker ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 6, 0, -4))
    local board = CreateTimer("tsttow_board")
    SetTimerValue(board, 1.0)
    OnTimerElapse(function()
        EnterVehicle(0, flyer)
        print("tsttow entered", GetCharacterVehicle(0) == flyer)
        EntityFlyerTakeOff(flyer)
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
    print("tsttow spawned")
end
