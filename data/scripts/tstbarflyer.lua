-- Mission "tstbarflyer": on flat ground the script makes two landed
-- tst_bar_flyer (CreateEntity). Three seconds in it takes the first off with
-- no one aboard (EntityFlyerTakeOff; the class may fly empty), a second in it
-- seats the local player in the second (EnterVehicle). The first flyer's
-- place is printed every half second.

local lifted, boarded

function ScriptInit()
    ReadDataFile("tstbarflyer.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    lifted = CreateEntity("tst_bar_flyer", CreateMatrix(0, 0, 1, 0, 0, 0, 10), "barflyer1")
    boarded = CreateEntity("tst_bar_flyer", CreateMatrix(0, 0, 1, 0, 30, 0, 10), "barflyer2")
    print("bar: made", lifted ~= nil, boarded ~= nil)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 36, 0, 6))
    local board = CreateTimer("tstbarflyer_board")
    SetTimerValue(board, 1.0)
    OnTimerElapse(function()
        EnterVehicle(0, boarded)
        print("bar: seated", GetCharacterVehicle(0) == boarded)
    end, board)
    StartTimer(board)
    local lift = CreateTimer("tstbarflyer_lift")
    SetTimerValue(lift, 3.0)
    OnTimerElapse(function()
        EntityFlyerTakeOff(lifted)
        print("bar: take-off")
    end, lift)
    StartTimer(lift)
    local tick = CreateTimer("tstbarflyer_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        print("bar: flyer at", GetWorldPosition(lifted))
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("bar: ready")
end
