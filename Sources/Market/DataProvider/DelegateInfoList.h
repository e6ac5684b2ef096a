#pragma once

#include <cstdint>
#include <string>

// One order-entry server of a broker: an address (or telephone number) and its port.
class DelegateInfoList {
public:
    std::string Addr;
    uint16_t port { 0 };  // the wire's 16 bits, unsigned: ports above 32767 stay valid

    const std::string& getAddrString() const { return Addr; }
};
