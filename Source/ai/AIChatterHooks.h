// The AI's answers to the unit chatter's world questions (the random draw,
// local player 0's unit, whether a speaker is steered), installed at AI set-up.
//
//   InstallAIChatterHooks();   // SetupAI
#pragma once

void InstallAIChatterHooks();
