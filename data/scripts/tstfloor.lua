-- Test mission "tstfloor": troopers dropped 3 m onto a mesh floor and onto
-- a slab of primitive boxes 60 m up, and one beside them; every kill is
-- printed, and who still stands after six seconds.

local names = {}
local placed = {"onmesh", "onslab", "beside"}

function ScriptInit()
    ReadDataFile("tstfloor.lvl")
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
    local landed = CreateTimer("tstfloor_landed")
    SetTimerValue(landed, 6.0)
    OnTimerElapse(function()
        for _, name in ipairs(placed) do
            print("after the drop", name, GetEntityPtr(name) and "lies in the world" or "gone")
        end
        print("drop over")
    end, landed)
    StartTimer(landed)
end
