-- Test mission "tstskirmish": the sample battlefield as a skirmish of bots,
-- 32 a side (the session's bots per team must allow it: "+bots 32"; the
-- default keeps 16 alive a side), going for the command posts; team 1's bots
-- man its gun tower beside cp3 (tstskirmish.lvl) when an enemy comes within
-- its reach. Every spawn, death, vehicle entry and leaving of the tower is
-- printed, the first team-1 bots that walk out of their cell through its door,
-- the hovers the posts' vehicle spawns made 5 s in with the placed
-- guns and the tower's console, and the mission clock's 180th second.

function ScriptInit()
    -- The sides first: the vehicle spawns of tstskirmish.lvl choose their classes by side.
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    -- Room for the two walkers of the walker spawns (one leg pair each).
    AddWalkerType(1, 2)
    ReadDataFile("tst1.lvl")
    ReadDataFile("tstskirmish.lvl")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 32)
    SetUnitCount(2, 32)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 1000)
    SetReinforcementCount(2, 1000)
    SetSpawnDelay(1.0, 0.25)
    SetSpawnDelayTeam(1.0, 0.25, 2)
    -- Ambient life over the valley: one kind of bird (1 m across) and one of fish (0.6 m long).
    SetNumBirdTypes(1)
    SetBirdType(0, 1.0, "tst_bird")
    SetNumFishTypes(1)
    SetFishType(0, 0.6, "tst_fish")
end

function ScriptPostLoad()
    print("ScriptPostLoad")
    -- Camera shots over the battlefield (rotation w, x, y, z, then the
    -- position): the spawn screen shows one of them; the view before the
    -- first spawn stands at the last, behind team 1's end looking north.
    AddCameraShot(0.9841, -0.1208, -0.1296, -0.0159, -12, 16, 112)   -- over team 2's end, looking south
    AddCameraShot(0.6964, -0.1228, 0.6964, 0.1228, 60, 18, 0)      -- from the east, looking west
    AddCameraShot(0.1296, -0.0159, 0.9841, 0.1208, 18, 14, -112)   -- over team 1's end, looking north
    AddAIGoal(1, "Conquest", 100)
    AddAIGoal(2, "Conquest", 100)
    -- Team 1's bots spawn in their cell (cp1_room of tst1) and leave it through its door: a bot seen in the
    -- cell within 7 m of the doorway one second and past the doorway, between its posts, the next has walked
    -- through the door ("DoorPassed C door1", the first five).
    local inCell = {}
    local doorPasses = 0
    OnCharacterSpawn(function(character)
        print("CharacterSpawn", character, GetCharacterTeam(character))
        if GetCharacterTeam(character) == 1 then inCell[character] = false end
    end)
    local function WatchDoor()
        for character, was in pairs(inCell) do
            local unit = GetCharacterUnit(character)
            if unit == nil then
                inCell[character] = false
            else
                local x, _, z = GetWorldPosition(unit)
                if was and z >= -63 and z < -58 and math.abs(x) < 4.5 and doorPasses < 5 then
                    doorPasses = doorPasses + 1
                    print("DoorPassed", character, "door1")
                end
                inCell[character] = z < -63 and z > -70 and math.abs(x) < 10
            end
        end
    end
    OnCharacterDeath(function(character, killer)
        print("CharacterDeath", character, killer, "team", GetCharacterTeam(character),
              "killer team", killer and GetCharacterTeam(killer) or "nil")
    end)
    -- The tower's gunners, checked each second: a gunner that is no longer in it has left, after the
    -- seconds it sat there.
    local gunners = {}
    OnCharacterEnterVehicle(function(character, vehicle)
        local name = GetEntityName(vehicle)
        print("CharacterEnterVehicle", character, name)
        if name == "tower1" then gunners[character] = 0 end
    end)
    local watch = CreateTimer("tstskirmish_tower")
    SetTimerValue(watch, 1)
    OnTimerElapse(function()
        WatchDoor()
        for character, seconds in pairs(gunners) do
            local vehicle = GetCharacterVehicle(character)
            if vehicle == nil or GetEntityName(vehicle) ~= "tower1" then
                print("CharacterLeaveVehicle", character, "tower1", "after", seconds)
                gunners[character] = nil
            else
                gunners[character] = seconds + 1
            end
        end
        SetTimerValue(watch, 1)
        StartTimer(watch)
    end, watch)
    StartTimer(watch)
    -- The vehicle spawns beside cp1 and cp2 (tstskirmish.lvl) have each made a hover, named after the
    -- spawn with the first free number: printed 5 s in with its team (0 while empty) and health.
    local vehicles = CreateTimer("tstskirmish_vehicles")
    SetTimerValue(vehicles, 5)
    OnTimerElapse(function()
        for _, name in ipairs({"spawn11", "spawn21", "spawn31", "spawn41"}) do
            local vehicle = GetEntityPtr(name)
            if vehicle == nil then
                print("SpawnedVehicle", name, "none")
            else
                print("SpawnedVehicle", name, "team", GetObjectTeam(vehicle), "health", GetObjectHealth(vehicle))
            end
        end
        -- The placed guns: where each stands (the portable one has fallen and settled) and its health; the
        -- console beside the tower shows the tower's.
        for _, name in ipairs({"portable1", "grid1", "tower1", "console1"}) do
            local object = GetEntityPtr(name)
            if object == nil then
                print("PlacedGun", name, "none")
            else
                local x, y, z = GetWorldPosition(object)
                local health, most = GetObjectHealth(object)
                print("PlacedGun", name, "at", string.format("%.2f %.2f %.2f", x, y, z), "health",
                      string.format("%.1f %.1f", health, most))
            end
        end
    end, vehicles)
    StartTimer(vehicles)
    local clock = CreateTimer("tstskirmish_clock")
    SetTimerValue(clock, 180)
    OnTimerElapse(function()
        print("tstskirmish: 180 s")
    end, clock)
    StartTimer(clock)
end
