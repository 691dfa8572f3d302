// Level-chunk readers of the AI: the connectivity graph and additions to it.
//
//   LoadConnectivityGraph(chunk);   // a "plan" chunk replaces the graph
//   AddConnectivityData(chunk);     // a "plnp" chunk adds to it
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "plan".
bool LoadConnectivityGraph(FileChunk& chunk);
// "plnp".
bool AddConnectivityData(FileChunk& chunk);
