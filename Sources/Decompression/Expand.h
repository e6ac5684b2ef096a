#pragma once

#include <cstddef>
#include <cstdint>

// Expanders of the compressed market answers 2201 (minutes), 2942 (security minute values) and
// 2944 (K-lines). `packet` is the whole answer, header included, `length` the bytes received;
// `out` holds `capacity` bytes and receives a plain packet of the same data type. The result is
// the number of records written, 0 on failure. A capacity too small gets the needed size
// (at most 65535) and the result 0. Nothing is ever read past `length` or written past `capacity`.
// The data types of the answers that can come compressed. The market engine's names for them
// (MarketCommands.h) are these, so each number is written once.
namespace expand {
constexpr uint16_t kMinuteType = 2201;
constexpr uint16_t kMinuteValueType = 2942;
constexpr uint16_t kKlineType = 2944;
} // namespace expand

uint16_t ExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
uint16_t NewExpandMinData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
uint16_t NewExpandKLineData(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);

// Any of the three by the packet's data type, telling an answer of no records from a failure,
// which the count above cannot: the records written (0 for an answer that carries none, whose
// plain packet is written too), or -1 when no plain packet could be made (the capacity then
// tells the size needed when that was the cause).
int32_t ExpandAnswer(const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
