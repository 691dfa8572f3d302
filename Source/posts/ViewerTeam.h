// The team a local viewer sees the world as: the team of the player in the
// viewer's slot (or in the slot it spectates), team 1 when that slot holds
// no valid player. Team tints and "aligned" holograms colour by it.
//
//   const Team* t = GetViewerTeam(GetLocalPlayerSlot(0));
//   uint32_t colour = t != nullptr ? t->GetTeamColor(objectTeam) : 0xFFFFFFFFu;
#pragma once

class Team;

const Team* GetViewerTeam(int viewerSlot);
