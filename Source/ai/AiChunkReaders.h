// Level-chunk readers of the AI: the connectivity graph and its closable groups.
//
//   ReadPlanningGraph(chunk);        // a "plan" chunk replaces the graph
//   ReadPlanningGraphBlocks(chunk);  // a "plnp" chunk adds its groups
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "plan": a bad chunk leaves no graph (INFORM "planning graph rejected: <reason>").
bool ReadPlanningGraph(FileChunk& chunk);
// "plnp": read only when a graph exists; a bad chunk leaves the graph without groups.
bool ReadPlanningGraphBlocks(FileChunk& chunk);
