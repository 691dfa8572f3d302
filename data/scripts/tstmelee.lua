-- Test mission "tstmelee": the local player as the fencer (the saber in hand,
-- the beam projector on its second trigger) and, ahead of it and facing it,
-- two bots of team 2 at 1.3 m and 6 m, all spawned by the script on flat
-- ground; every hit is printed with the character hit and the attacking character.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tstmelee.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 2)   -- the bots
    AddUnitClass(1, "tst_oru_fencer")
    AddUnitClass(2, "tst_ulm_trooper")
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        for character = 0, 2 do
            if object == GetCharacterUnit(character) then
                print("CharacterDamage", character, attacker)
            end
        end
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 1.3))
    SpawnCharacter(2, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 6))
    print("tstmelee spawned")
end
