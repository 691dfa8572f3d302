-- Test mission "tstbarwalk2": on the world of "tst1" a bot of team 1 is
-- spawned beside the placed walker walker1 and put in its pilot seat two
-- seconds in (EnterVehicle); the neutral posts cp3 and cp4 are given to team
-- 1, so the side's conquest goal sends it on towards team 2's cp2. Every half second the script prints whether the bot
-- still drives the walker, how far the walker has gone from where it stood
-- when the bot took it, and its distance to team 2's cp2.

local walker
local start

local function Distance(ax, az, bx, bz)
    return math.sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz))
end

function ScriptInit()
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    AddWalkerType(1, 1)
    ReadDataFile("tst1.lvl")
    ReadDataFile("tstbarwalk2.lvl")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 2)   -- the local player and the bot that drives the walker
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SetObjectTeam("cp3", 1)
    SetObjectTeam("cp4", 1)
    AddAIGoal(1, "Conquest", 100)
    walker = GetEntityPtr("walker1")
    print("tstbarwalk2 placed", walker ~= nil)
    SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 2, 1, 40))
    local board = CreateTimer("tstbarwalk2_board")
    SetTimerValue(board, 2.0)
    OnTimerElapse(function()
        EnterVehicle(1, walker)
        local x, _, z = GetWorldPosition(walker)
        start = {x, z}
        print("tstbarwalk2 entered", GetCharacterVehicle(1) == walker, "human", tostring(IsCharacterHuman(1)))
    end, board)
    StartTimer(board)
    local tick = CreateTimer("tstbarwalk2_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        if start then
            local x, y, z = GetWorldPosition(walker)
            local cx, _, cz = GetWorldPosition(GetEntityPtr("cp2"))
            print("tstbarwalk2 driving", tostring(GetCharacterVehicle(1) == walker),
                  "walked", string.format("%.2f", Distance(x, z, start[1], start[2])),
                  "to cp2", string.format("%.2f", Distance(x, z, cx, cz)),
                  "at", string.format("%.2f %.2f %.2f", x, y, z))
        end
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
end
