-- Test mission "tstarc": the local player with the arc caster in hand and the
-- beam laser on its second trigger and, ahead of it and facing it, three bots
-- of team 2 at 5 m, 9 m and 30 m, all spawned by the script on flat ground;
-- every hit is printed with the character hit and the attacking character.

function ScriptInit()
    ReadDataFile("tstarc.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 3)   -- the bots
    AddUnitClass(1, "tst_arc_scout")
    AddUnitClass(2, "tst_ulm_trooper")
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        for character = 0, 3 do
            if object == GetCharacterUnit(character) then
                print("CharacterDamage", character, attacker)
            end
        end
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 5))
    SpawnCharacter(2, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 9))
    SpawnCharacter(3, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 30))
    print("tstarc spawned")
end
