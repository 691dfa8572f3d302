-- The sample add-on's registration: one mission, "tst_addon1" (its map name is
-- the mission's), offered on the front end's start screen.
AddDownloadableContent("tst_addon1", "tst_addon1", 4)
gAddOnStartMissions = gAddOnStartMissions or {}
local listed = false
for _, m in ipairs(gAddOnStartMissions) do listed = listed or m.name == "tst_addon1" end
if not listed then
    table.insert(gAddOnStartMissions, {name = "tst_addon1", label = "Add-on mission: the cell"})
end
