-- Test mission "tstend": the sample battlefield with two small sides; three
-- seconds in, a timer gives team 2 the victory and the mission ends. Its
-- in-game screens let a player leave the end statistics for the front end.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)   -- the local player and a bot
    SetUnitCount(2, 3)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, -1)
    SetReinforcementCount(2, 25)
end

function ScriptPostLoad()
    local over = CreateTimer("tstend_over")
    SetTimerValue(over, 3.0)
    OnTimerElapse(function()
        print("tstend: team 2 wins")
        MissionVictory(2)
    end, over)
    StartTimer(over)
end
