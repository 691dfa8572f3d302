-- Sample mission "tst1": the three start-up hooks and a user event.

function ScriptPreInit()
    print("ScriptPreInit")
end

function ScriptInit()
    print("ScriptInit")
    -- The battlefield: the mission's own class and its placed objects.
    ReadDataFile("tst1.lvl")
end

function ScriptPostLoad()
    print("ScriptPostLoad")

    -- A user event "E": CreateUserEvent defines OnE, OnEMatch, ReleaseE and TriggerE.
    CreateUserEvent("E")
    if not OnE or not TriggerE then
        print("user event E: not available")
        return
    end
    local handler = OnE(function(a, b)
        print("E handled", a, b)
    end)
    print("E registered")
    TriggerE(1, "crate")
    ReleaseE(handler)
    print("E released")
    TriggerE(2, "nobody listens")
end
