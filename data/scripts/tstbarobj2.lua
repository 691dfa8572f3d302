-- Test mission "tstbarobj2": a second in, the script prints where the crate
-- crate1 stands and the health and maximum of the bunker bunker1 and of the
-- console console1 linked to it; then it destroys the bunker and, a second
-- later, prints both again.

function ScriptInit()
    ReadDataFile("tstbarobj2.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

local function PrintHealth(when)
    local health, most = GetObjectHealth("bunker1")
    print("tstbarobj2", when, "bunker", string.format("%.1f %.1f", health, most))
    health, most = GetObjectHealth("console1")
    print("tstbarobj2", when, "console", string.format("%.1f %.1f", health, most),
          "alive", tostring(IsObjectAlive("console1")))
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, -4))
    local look = CreateTimer("tstbarobj2_look")
    local after = CreateTimer("tstbarobj2_after")
    SetTimerValue(look, 1.0)
    OnTimerElapse(function()
        local crate = GetEntityPtr("crate1")
        if crate then
            local x, y, z = GetWorldPosition(crate)
            print("tstbarobj2 crate", string.format("%.2f %.2f %.2f", x, y, z))
        else
            print("tstbarobj2 crate none")
        end
        PrintHealth("before")
        KillObject("bunker1")
        SetTimerValue(after, 1.0)
        StartTimer(after)
    end, look)
    OnTimerElapse(function()
        PrintHealth("after")
        print("tstbarobj2 over")
    end, after)
    StartTimer(look)
end
