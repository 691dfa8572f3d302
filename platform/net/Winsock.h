// The subset of Winsock 2 the network layer uses, over BSD sockets.
//
// Sockets are plain descriptors; the BSD calls socket, setsockopt, bind,
// connect, sendto, send, recvfrom, htons and ntohs are used as they stand.
// What Winsock adds is here under its own names:
//   WSADATA d; WSAStartup(0x0202, &d);
//   SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
//   u_long on = 1; ioctlsocket(s, FIONBIO, &on);
//   if (recvfrom(...) < 0 && WSAGetLastError() == WSAEWOULDBLOCK) { /* nothing waiting */ }
//   closesocket(s);
// WSAGetLastError reads the calling thread's errno and maps the values the
// program tests to Winsock's codes (EAGAIN/EWOULDBLOCK give 10035).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

typedef int SOCKET;
typedef unsigned long u_long;

constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;

#ifndef FIONBIO
constexpr unsigned long FIONBIO = 0x5421;
#endif

struct WSADATA {
    uint16_t wVersion;
    uint16_t wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};

// Always succeeds on this platform; records the version asked for.
int WSAStartup(uint16_t version, WSADATA* data);
int WSACleanup();
int closesocket(SOCKET s);
// FIONBIO only: *argp non-zero makes the socket non-blocking.
int ioctlsocket(SOCKET s, unsigned long cmd, u_long* argp);
int WSAGetLastError();
// Winsock code of an errno value.
int WSAErrorFromErrno(int error);
