-- Test mission "tstflyer": on flat ground the script makes a landed tst_flyer
-- and spawns the local player beside it; a second later it puts the player in
-- the pilot seat, and two seconds after that it takes the flyer off
-- (EntityFlyerTakeOff). The flyer's position is printed every half second:
-- it climbs, draws its gear up and flies north at its cruise speed until the
-- pilot's throttle, stick and keys take over (jump lands it again).

local flyer

function ScriptInit()
    ReadDataFile("tstflyer.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    flyer = CreateEntity("tst_flyer", CreateMatrix(0, 0, 1, 0, 0, 0, 10), "flyer1")
    print("tstflyer made", flyer ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 6, 0, 6))
    local board = CreateTimer("tstflyer_board")
    SetTimerValue(board, 1.0)
    OnTimerElapse(function()
        EnterVehicle(0, flyer)
        print("tstflyer entered", GetCharacterVehicle(0) == flyer)
        local lift = CreateTimer("tstflyer_lift")
        SetTimerValue(lift, 2.0)
        OnTimerElapse(function()
            EntityFlyerTakeOff(flyer)
            print("tstflyer take-off")
        end, lift)
        StartTimer(lift)
    end, board)
    StartTimer(board)
    local tick = CreateTimer("tstflyer_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local x, y, z = GetWorldPosition(flyer)
        print("tstflyer at", x, y, z)
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tstflyer spawned")
end
