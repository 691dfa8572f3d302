// Network-condition simulator: delays, throttles, jitters and drops outgoing
// packets for testing. Three lanes (2 when not the host; 1 for the host
// endpoint 64; 0 for local player 0's slot; 2 otherwise) release packets at
// the simulated bit rate into a delay queue ordered by delivery time; each
// delivered packet then survives the loss draw or is freed.
//
//   NetGetSimulatorSettings().enabled = true; ...latencyMs = 200;
//   NetPacketSend(p);                // queued when NetSimulatorApplies(dest)
//   NetAdvanceClock(true);           // steps it
//
// Main thread only.
#pragma once

class NetPacket;

struct NetSimulatorSettings {
    bool enabled = false;
    int latencyMs = 0;
    int jitterPercent = 0;
    int lossPercent = 0;
    int bitRateKbit = 8000;
    bool simulateOwnTraffic = true;
};

NetSimulatorSettings& NetGetSimulatorSettings();
bool NetSimulatorApplies(int destination);
void NetSimulatorQueue(NetPacket* packet, int destination);
void NetSimulatorStep(float netTime);
// Packets held by lanes, delay queue and drop stage.
int NetSimulatorHeldCount();

void NetResetSimulator();
void NetShutdownSimulator();
void NetFreeSimulatorPackets();
