/*
 * Sends one ICMP echo request and watches for its answer. The constructor parses the address,
 * opens a non-blocking socket, fills the packet and sends it; isDone() then drains whatever has
 * arrived until a reply matches or nothing can be read. The kind of socket opened decides how
 * replies are read and matched. Without a socket isDone() stays false.
 */
#include "engine/net/Ping.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {
// The Internet checksum: the inverted ones' complement sum of big-endian 16-bit words, an odd last
// byte counting as the high half of a word.
uint16_t checksum(const uint8_t* data, std::size_t size) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>((data[i] << 8) | data[i + 1]);
    if (size & 1) sum += static_cast<uint32_t>(data[size - 1] << 8);
    // Carries are added back in at the low end: 0x1F00F becomes 0xF00F + 1 = 0xF010, and the
    // result is 0x0FEF.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
}  // namespace

Ping::Ping(const std::string& address) {
    in_addr target{};
    if (::inet_pton(AF_INET, address.c_str(), &target) != 1) {
        _error = "not an IPv4 address: " + address;
        return;
    }
    _address = target.s_addr;
    // Unprivileged ICMP sockets where the system grants them, raw ones otherwise.
    _socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (_socket < 0) {
        _socket = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        _raw = _socket >= 0;
    }
    if (_socket < 0) {
        _error = std::string("no ICMP socket: ") + std::strerror(errno);
        return;
    }
    // Mixes process and object, so that pings running side by side tend to differ.
    _id = static_cast<uint16_t>(::getpid() ^ reinterpret_cast<uintptr_t>(this));
    uint8_t packet[16] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = static_cast<uint8_t>(_id >> 8);
    packet[5] = static_cast<uint8_t>(_id);
    packet[6] = static_cast<uint8_t>(_sequence >> 8);
    packet[7] = static_cast<uint8_t>(_sequence);
    std::memcpy(packet + 8, "wumpet!!", 8);
    // Must run while the checksum bytes are still zero and after all the others are set.
    const uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = static_cast<uint8_t>(sum >> 8);
    packet[3] = static_cast<uint8_t>(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(_socket, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        _error = std::string("ping not sent: ") + std::strerror(errno);
}

Ping::~Ping() {
    if (_socket >= 0) ::close(_socket);
}

bool Ping::isDone() {
    if (_done || _socket < 0) return _done;
    uint8_t buffer[1500];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n =
            ::recvfrom(_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n < 0) return false;  // nothing yet (EAGAIN), or an error that a later reply may still follow
        std::size_t offset = 0;
        // The low four bits give the header's length in 32-bit words: 5 means the ICMP part starts
        // at byte 20.
        if (_raw)
            offset = static_cast<std::size_t>(buffer[0] & 0x0f) * 4;  // a raw socket includes the IP header
        // Packets too short for an ICMP header or from another host are skipped, and the loop
        // reads on.
        if (static_cast<std::size_t>(n) < offset + 8 || from.sin_addr.s_addr != _address) continue;
        const uint8_t* icmp = buffer + offset;
        const uint16_t id = static_cast<uint16_t>((icmp[4] << 8) | icmp[5]);
        const uint16_t sequence = static_cast<uint16_t>((icmp[6] << 8) | icmp[7]);
        // A datagram socket rewrites the id itself; a raw one sees every echo, ours included.
        if (icmp[0] == ICMP_ECHOREPLY && sequence == _sequence && (!_raw || id == _id)) {
            _done = true;
            return true;
        }
    }
}

}  // namespace engine
