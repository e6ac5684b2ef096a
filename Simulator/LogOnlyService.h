#pragma once

#include "Simulator/Service.h"

namespace sim {

// A service that speaks nothing yet: it logs who connects and drops every byte. Stands in for a
// protocol until its handler exists.
class LogOnlyService final : public Service {
public:
    explicit LogOnlyService(const char* name) : m_name(name) {}

    const char* name() const override { return m_name; }
    void onConnect(Connection& connection) override;
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override;
    void onClose(Connection& connection) override;

private:
    const char* m_name;
};

} // namespace sim
