/*
 * Builds a packet of a 22-byte header and a body for the transport tests; the caller may state a
 * false uncompressed length, while the carried length is the body's own.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <zlib.h>

// Frames a body the way the packet table says, with zlib's own CRC-32.
inline std::string frame(uint8_t type, uint32_t cookie, const std::string& body, uint8_t compressed = 0,
                         uint32_t rawLength = UINT32_MAX)
{
    std::string packet(22, '\0');
    uint32_t raw = rawLength == UINT32_MAX ? uint32_t(body.size()) : rawLength;
    uint32_t size = uint32_t(body.size());
    packet[4] = char(compressed);
    packet[5] = char(type);
    std::memcpy(&packet[6], &cookie, 4);
    std::memcpy(&packet[14], &raw, 4);
    std::memcpy(&packet[18], &size, 4);
    packet += body;
    // Runs last, over everything but its own four bytes.
    uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(packet.data()) + 4, uInt(packet.size() - 4)));
    std::memcpy(&packet[0], &crc, 4);
    return packet;
}
