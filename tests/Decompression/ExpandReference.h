#pragma once

#include <cstddef>
#include <cstdint>

// The expanders as they were before the register reader (test-only reference).
namespace reference {

uint16_t ExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
uint16_t NewExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
uint16_t NewExpandKLineData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);

} // namespace reference
