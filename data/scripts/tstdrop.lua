-- Test mission "tstdrop": troopers dropped from several heights onto flat
-- ground; every kill is printed, and the survivors after six seconds.

local names = {}
local placed = {"drop1", "drop4", "drop8", "drop60"}

function ScriptInit()
    ReadDataFile("tstdrop.lvl")
end

function ScriptPostLoad()
    for _, name in ipairs(placed) do
        local object = GetEntityPtr(name)
        if object then
            names[object] = name
        end
        print("dropped", name, object and "placed" or "missing")
    end
    OnObjectKill(function(object)
        print("ObjectKill", names[object] or "?")
    end)
    local landed = CreateTimer("tstdrop_landed")
    SetTimerValue(landed, 6.0)
    OnTimerElapse(function()
        for _, name in ipairs(placed) do
            print("after the drop", name, GetEntityPtr(name) and "lies in the world" or "gone")
        end
        print("drop over")
    end, landed)
    StartTimer(landed)
end
