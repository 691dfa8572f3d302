-- Test mission "tstcell": the local player spawned by the script at the
-- origin, outside the world's visibility cell, and a second trooper of the
-- team inside it, 15 m ahead of the player (the chase camera hangs behind the
-- player, outside the cell).

function ScriptInit()
    ReadDataFile("tstcell.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 2)   -- the local player and the trooper in the cell
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(3.1415927, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 0, 0, -15))
    print("tstcell spawned")
end
