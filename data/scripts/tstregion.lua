-- Test mission "tstregion": the regions that act. A death region the script
-- makes kills the trooper inside it, a damage region for persons kills the
-- next one, a damage region for no category spares the third; a bot spawned
-- in an activated region raises "EnterRegion". Every kill is printed, and
-- the troopers' health after three seconds.

local names = {}
local placed = {"doomed", "burnt", "spared"}

function ScriptInit()
    ReadDataFile("tstregion.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)
    SetUnitCount(2, 1)   -- the bot
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
end

function ScriptPostLoad()
    for _, name in ipairs(placed) do
        local object = GetEntityPtr(name)
        if object then
            names[object] = name
        end
        print("placed", name, object and "yes" or "missing")
    end
    OnObjectKill(function(object)
        print("ObjectKill", names[object] or "?")
    end)
    AddDeathRegion("tst_doom")
    ActivateRegion("tst_arrival")
    OnEnterRegion(function(region, character)
        print("EnterRegion", GetRegionName(region), character)
    end, "tst_arrival")
    SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 0, 0, 40))
    print("tstregion spawned")
    local over = CreateTimer("tstregion_over")
    SetTimerValue(over, 3.0)
    OnTimerElapse(function()
        for _, name in ipairs(placed) do
            print("after three seconds", name, "health", GetObjectHealth(name))
        end
        print("regions over")
    end, over)
    StartTimer(over)
end
