-- Test mission "tstarea": the area-effect weapon and the beacon in play.
-- Character 0 (team 1, the local player's slot) is a beacon thrower facing
-- character 4 (team 2, a shocker) 3 m ahead; 80 m off, character 3 (team 2,
-- a shocker) faces characters 1 and 2 (team 1, menders) a metre and a half
-- in front of it. No goals are given. Every hit on a character is printed
-- with the character hit, the attacking character and the weapon class.

function ScriptInit()
    ReadDataFile("tstarea.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 3)   -- the beacon thrower and two menders
    SetUnitCount(2, 2)   -- two shockers
    AddUnitClass(1, "tst_mender")
    AddUnitClass(1, "tst_beacon_thrower")
    AddUnitClass(2, "tst_shocker")
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        for character = 0, 4 do
            if object == GetCharacterUnit(character) then
                print("CharacterDamage", character, attacker, GetObjectLastHitWeaponClass(object))
            end
        end
    end)
    SelectCharacterClass(0, "tst_beacon_thrower")
    SelectCharacterClass(1, "tst_mender")
    SelectCharacterClass(2, "tst_mender")
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(4, CreateMatrix(3.1415927, 0, 1, 0, 0, 0, 3))
    SpawnCharacter(1, CreateMatrix(1.5707963, 0, 1, 0, 78.5, 0, 1))
    SpawnCharacter(2, CreateMatrix(1.5707963, 0, 1, 0, 78.5, 0, -1))
    SpawnCharacter(3, CreateMatrix(-1.5707963, 0, 1, 0, 80, 0, 0))
    print("tstarea spawned")
end
