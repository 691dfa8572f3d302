-- Test mission "tstgrenade": the local player with grenades in hand and, ahead
-- of it and facing it, two bots of team 2, one at 7 m and one at 30 m, all
-- spawned by the script on flat ground; every hit and every kill is printed
-- with the attacking character, a hit on the player once more.

function ScriptInit()
    ReadDataFile("tstgrenade.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 2)   -- the bots
    AddUnitClass(1, "tst_grenadier")
    AddUnitClass(2, "tst_ulm_trooper")
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        print("ObjectDamage", attacker)
        if object == GetCharacterUnit(0) then
            print("PlayerDamaged", attacker)
        end
    end)
    OnObjectKill(function(object, killer)
        print("ObjectKill", killer)
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 7))
    SpawnCharacter(2, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 30))
    print("tstgrenade spawned")
end
