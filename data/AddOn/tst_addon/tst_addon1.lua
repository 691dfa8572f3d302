-- Add-on mission "tst_addon1": the visibility test's world, with a script of
-- the add-on's own: the local player at the origin and a trooper of the team
-- 15 m ahead.
function ScriptInit()
    ReadDataFile("tstcell.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 2)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(3.1415927, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 0, 0, -15))
    print("tst_addon1: the add-on's mission script runs")
end
