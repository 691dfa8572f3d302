-- Test mission "tstbonus": the sample battlefield with two small sides of
-- 100 reinforcements; team 1 holds the garrison bonus. A second in, both
-- sides lose 80; a second later team 1 loses 30 more. Each step prints both
-- counts.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)
    SetUnitCount(2, 2)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 100)
    SetReinforcementCount(2, 100)
    ActivateBonus(1, "team_bonus_garrison")
end

function ScriptPostLoad()
    local step = CreateTimer("tstbonus_step")
    local stage = 0
    OnTimerElapse(function()
        stage = stage + 1
        print("tstbonus: stage " .. stage .. " team 1 " .. GetReinforcementCount(1) ..
              " team 2 " .. GetReinforcementCount(2))
        if stage == 1 then
            AddReinforcements(1, -80)
            AddReinforcements(2, -80)
            print("tstbonus: dropped team 1 " .. GetReinforcementCount(1) .. " team 2 " .. GetReinforcementCount(2))
        elseif stage == 2 then
            AddReinforcements(1, -30)
        end
        if stage < 4 then
            SetTimerValue(step, 1.0)
            StartTimer(step)
        end
    end, step)
    SetTimerValue(step, 1.0)
    StartTimer(step)
end
