-- Test mission "tstprops": troopers dropped over a solid bunker prop and
-- far from it; after four seconds the height each one stands at is printed.

local placed = {"onroof", "onground"}

function ScriptInit()
    ReadDataFile("tstprops.lvl")
end

function ScriptPostLoad()
    local landed = CreateTimer("tstprops_landed")
    SetTimerValue(landed, 4.0)
    OnTimerElapse(function()
        for _, name in ipairs(placed) do
            local object = GetEntityPtr(name)
            if object then
                local x, y, z = GetWorldPosition(object)
                print("stands", name, string.format("%.2f", y))
            else
                print("stands", name, "gone")
            end
        end
        print("props over")
    end, landed)
    StartTimer(landed)
end
