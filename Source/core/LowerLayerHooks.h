// The hooks the game installs in the layers below it at process start: the
// file layer's files (served by the sound library) and its debug-heap
// choice, the scheduler's network-role questions and default poll, the
// renderer's in-game movie hooks and its level loader's section question
// (the model reader's duplicate-name message), and the network's way back to
// the shell with an error message. Tests of the game install them the same
// way (tests/support/Source/).
//
//   InstallLowerLayerHooks();   // first thing in GameMain
#pragma once

void InstallLowerLayerHooks();
