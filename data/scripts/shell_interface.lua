-- The front end: a placeholder until the interface screens exist.
-- It names the sample mission so a screen can offer it.

gSampleMissions = { "tst1" }

print("shell_interface: placeholder front end, missions:", table.concat(gSampleMissions, " "))
