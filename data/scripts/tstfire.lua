-- Test mission "tstfire": the local player and, 15 m ahead and facing it, one
-- bot of team 2, both spawned by the script on flat ground; every hit and
-- every kill is printed with the attacking character.

function ScriptInit()
    ReadDataFile("tstfire.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 1)   -- the bot
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        print("ObjectDamage", attacker)
    end)
    OnObjectKill(function(object, killer)
        print("ObjectKill", killer)
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 15))
    print("tstfire spawned")
end
