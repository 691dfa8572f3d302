-- Test mission "tstcell": the local player spawned by the script inside the
-- world's visibility cell, 15 m ahead of the start camera.

function ScriptInit()
    ReadDataFile("tstcell.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 1)   -- the local player
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, -15))
    print("tstcell spawned")
end
