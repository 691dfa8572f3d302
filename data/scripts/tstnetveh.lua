-- Test mission "tstnetveh": vehicles and a flag shared by a host and its
-- clients (tstnetveh.lvl). On the host only: three seconds in a mine falls
-- from 4 m onto the hover hov1 and sticks to it; once the first player's
-- character (character 0) is there it spawns 4 m from team 2's flag flag1 and,
-- past the spawn's grace, is put 2.5 m over the flag: it falls onto it and
-- takes it. Six seconds after the spawn it boards the flyer fly1, which takes
-- off two seconds later, flies for eight seconds and lands; twelve seconds
-- after the spawn the host destroys the walker walk1. Each step is printed.
-- Until the spawn host and client look from one camera shot over the hover at
-- the flyer; then a client's view follows its player.

local started = false

function ScriptInit()
    ReadDataFile("tstnetveh.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    AddWalkerType(1, 1)
    SetUnitCount(1, 1)
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

-- Runs `step` once, `seconds` from now.
local function After(name, seconds, step)
    local timer = CreateTimer(name)
    SetTimerValue(timer, seconds)
    OnTimerElapse(step, timer)
    StartTimer(timer)
end

local function Fly()
    local flyer = GetEntityPtr("fly1")
    EnterVehicle(0, flyer)
    print("tstnetveh: character 0 boards fly1", GetCharacterVehicle(0) == flyer)
    After("tstnetveh_lift", 2.0, function()
        EntityFlyerTakeOff(flyer)
        print("tstnetveh: fly1 takes off")
        After("tstnetveh_aloft", 3.5, function()
            print("tstnetveh: fly1 aloft at", GetWorldPosition(flyer))
        end)
        After("tstnetveh_land", 8.0, function()
            EntityFlyerLand(flyer)
            local x, y, z = GetWorldPosition(flyer)
            print("tstnetveh: fly1 lands from", x, y, z)
        end)
    end)
end

local function Start()
    if started or not IsCharacterHuman(0) then return false end
    started = true
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0.5, 4))
    print("tstnetveh: character 0 spawned beside flag1")
    -- Past the spawn's grace (a flag refuses a carrier for its first 2 s) it falls onto the flag.
    After("tstnetveh_drop", 2.5, function()
        SetEntityMatrix(GetCharacterUnit(0), CreateMatrix(0, 0, 1, 0, 0, 2.5, 8))
        After("tstnetveh_flag", 2.0, function()
            print("tstnetveh: flag1 carried by character", GetFlagCarrier(GetEntityPtr("flag1")))
        end)
    end)
    After("tstnetveh_board", 6.0, Fly)
    After("tstnetveh_walker", 12.0, function()
        print("tstnetveh: KillObject walk1")
        KillObject("walk1")
    end)
    return true
end

function ScriptPostLoad()
    print("tstnetveh spawned")
    -- The view before a spawn (rotation w, x, y, z, then the position): 30 m
    -- behind the hover, looking down the flyer's course, tilted 8 degrees down.
    AddCameraShot(0.9976, -0.0698, 0, 0, -8, 6, 30)
    if not ScriptCB_GetAmHost() then return end
    After("tstnetveh_mine", 3.0, function()
        local mine = CreateEntity("tst_mine", CreateMatrix(0, 0, 1, 0, -14, 4, 0), nil)
        print("tstnetveh: mine dropped over hov1")
        After("tstnetveh_mine_at", 2.0, function()
            local _, y = GetWorldPosition(mine)
            local _, h = GetWorldPosition("hov1")
            print("tstnetveh: the mine at height", y, "hov1 at", h)
        end)
    end)
    local wait = CreateTimer("tstnetveh_wait")
    SetTimerValue(wait, 1.0)
    OnTimerElapse(function()
        if not Start() and not started then
            SetTimerValue(wait, 1.0)
            StartTimer(wait)
        end
    end, wait)
    StartTimer(wait)
end
