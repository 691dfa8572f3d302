// The UDP sockets of the loopback channel: non-blocking, bound to 127.0.0.1,
// taking datagrams only from this machine's loopback address.
//
//   uint16_t port = 0; int fd = OpenLoopbackSocket(0, &port);
//   SendLoopback(fd, hubPort, bytes);
//   uint16_t from; long n = ReceiveLoopback(fd, buffer, sizeof buffer, &from);   // -1: nothing waits
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::local {

// Port 0 takes a free one; -1 when the port is taken or no socket is had. *bound gets the port.
int OpenLoopbackSocket(uint16_t port, uint16_t* bound);
bool SendLoopback(int fd, uint16_t port, const std::vector<uint8_t>& bytes);
// The next datagram from 127.0.0.1 (others are skipped); -1 when none waits.
long ReceiveLoopback(int fd, uint8_t* buffer, size_t capacity, uint16_t* fromPort);
void CloseLoopbackSocket(int fd);

}  // namespace velmora::local
