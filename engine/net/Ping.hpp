#pragma once
#include <cstdint>
#include <string>

namespace engine {

// One ICMP echo request to an IPv4 address, sent at construction; isDone() checks for the
// reply without blocking. Where the system allows no ICMP socket, or the address is not an
// IPv4 literal, the ping never completes and error() says why.
class Ping {
public:
    explicit Ping(const std::string& address);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool isDone();
    const std::string& error() const { return _error; }

private:
    int _socket = -1;
    bool _raw = false;
    bool _done = false;
    uint16_t _id = 0;
    uint16_t _sequence = 1;
    uint32_t _address = 0;
    std::string _error;
};

}  // namespace engine
