-- Test mission "tsthud": the sample battlefield with the HUD of its own
-- layout beside tst1's: both teams' reinforcements (team 1 at 37 of 50),
-- the player's statistics, the objective list with one objective active
-- and one done, and the transformed health bar.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    ReadDataFile("tsthud.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)
    SetUnitCount(2, 2)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 50)
    SetReinforcementCount(2, 40)
end

function ScriptPostLoad()
    AddReinforcements(1, -13)
    AddMissionObjective(1, "level.tst1.objectives.1")
    AddMissionObjective(1, "level.tst1.objectives.2", "level.tst1.objectives.2.popup")
    ActivateObjective("level.tst1.objectives.1")
    ActivateObjective("level.tst1.objectives.2")
    CompleteObjective("level.tst1.objectives.1")
    print("tsthud: team 1 reinforcements " .. GetReinforcementCount(1))
end
