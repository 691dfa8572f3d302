-- Sample mission "tst1": the three start-up hooks, a user event, and what
-- happens to the mission's game objects.

-- Names of the watched game objects by their script value.
local objectNames = {}

local function ObjectName(object)
    return objectNames[object] or "?"
end

function ScriptPreInit()
    print("ScriptPreInit")
end

function ScriptInit()
    print("ScriptInit")
    -- The battlefield: the mission's own class and its placed objects.
    ReadDataFile("tst1.lvl")
    ReadDataFile("tst1_targets.lvl")
end

function ScriptPostLoad()
    print("ScriptPostLoad")

    -- The game objects that the world placed; every hit and every kill is
    -- printed with the attacking character's number (nil for none).
    for _, name in ipairs({"bunker1", "generator1", "barrel1", "barrel2"}) do
        local object = GetEntityPtr(name)
        if object then
            objectNames[object] = name
        end
        print("object", name, GetObjectPtr(name) and "game object" or "missing")
    end
    OnObjectDamage(function(object, attacker)
        print("ObjectDamage", ObjectName(object), attacker)
    end)
    OnObjectKill(function(object, killer)
        print("ObjectKill", ObjectName(object), killer)
    end)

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
