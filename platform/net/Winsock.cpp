/*
 * Gives BSD sockets the Winsock calls and error codes that the callers expect. Failures leave
 * their cause in errno, and WSAGetLastError translates it on request, so it must be read before
 * another call changes errno.
 */
#include "platform/net/Winsock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int WSAStartup(uint16_t version, WSADATA* data) {
    if (data != nullptr) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = version;
        data->wHighVersion = 0x0202;
        std::strncpy(data->szDescription, "BSD sockets", sizeof data->szDescription - 1);
        std::strncpy(data->szSystemStatus, "Running", sizeof data->szSystemStatus - 1);
    }
    return 0;
}

int WSACleanup() { return 0; }

int closesocket(SOCKET s) { return close(s); }

int ioctlsocket(SOCKET s, unsigned long cmd, u_long* argp) {
    if (cmd != static_cast<unsigned long>(FIONBIO) || argp == nullptr) {
        // Makes WSAGetLastError report WSAEINVAL for this refusal.
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    // The current flags are read first so that only O_NONBLOCK changes.
    const int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0) return SOCKET_ERROR;
    const int wanted = *argp != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, wanted) < 0 ? SOCKET_ERROR : 0;
}

int WSAErrorFromErrno(int error) {
    switch (error) {
    case 0: return 0;
    case EAGAIN: return WSAEWOULDBLOCK;
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two values differ, as duplicate case labels are an error.
    case EWOULDBLOCK: return WSAEWOULDBLOCK;
#endif
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: return WSAEMFILE;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // Other values are offset by 10000, so an unlisted errno of 110 gives 10110.
    default: return 10000 + error;
    }
}

int WSAGetLastError() { return WSAErrorFromErrno(errno); }
