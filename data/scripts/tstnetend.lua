-- Test mission "tstnetend": the end test "tstend" for a host and its clients.
-- On the world of "tst1", two small sides; every three seconds a bot of team 2
-- falls (the statistics have kills and deaths to show), and 40 s in a timer
-- gives team 1 the victory. Timers run on the host only: a client's mission
-- ends when the host's game state says so.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 4)
    SetUnitCount(2, 4)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, -1)
    SetReinforcementCount(2, 200)
end

function ScriptPostLoad()
    local function BotOfTeam(team)
        for i = 0, GetTeamSize(team) - 1 do
            local member = GetTeamMember(team, i)
            local unit = GetCharacterUnit(member)
            if unit and not IsCharacterHuman(member) then
                return unit
            end
        end
    end
    local kill = CreateTimer("tstnetend_kill")
    SetTimerValue(kill, 3.0)
    OnTimerElapse(function()
        local unit = BotOfTeam(2)
        if unit then
            KillObject(unit)
        end
        SetTimerValue(kill, 3.0)
        StartTimer(kill)
    end, kill)
    StartTimer(kill)

    local over = CreateTimer("tstnetend_over")
    SetTimerValue(over, 40.0)
    OnTimerElapse(function()
        print("tstnetend: team 1 wins")
        MissionVictory(1)
    end, over)
    StartTimer(over)
end
