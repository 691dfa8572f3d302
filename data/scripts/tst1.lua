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
    for _, name in ipairs({"bunker1", "generator1", "barrel1", "barrel2", "trooper1"}) do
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

    -- One handler per group of game events; each registration gives a handle.
    local groups = {
        {"post", OnBeginCaptureTeam, 1},
        {"flag", OnFlagPickUp},
        {"character", OnCharacterDeathTeam, 2},
        {"region", OnEnterRegion, "tst1_bunker_zone"},
        {"team", OnTicketCountChange},
        {"timer", OnTimerElapse, "tst1_clock"},
    }
    for _, g in ipairs(groups) do
        local register, key = g[2], g[3]
        local handle = register and register(function(...) print("event", g[1], ...) end, key)
        print("event handler", g[1], handle and "registered" or "missing")
    end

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
