#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The cipher of the saved subscriber password: DES in ECB mode with the quirks of the stored
// format (see DesCore.h). The key comes from the settings; its default is the built-in string.
std::string_view defaultDesKey();

// Encrypt (des) or decrypt (Ddes) in place the 8-byte blocks that start below `length`, so the
// bytes up to the next multiple of 8. Returns 0, or -1 with nothing changed when a negative
// length or those bytes do not fit in `capacity`. Round keys are made per call: calls may overlap.
int des(uint8_t* buffer, size_t capacity, std::string_view key, int length);
int Ddes(uint8_t* buffer, size_t capacity, std::string_view key, int length);

inline int des(char* buffer, size_t capacity, std::string_view key, int length)
{
    return des(reinterpret_cast<uint8_t*>(buffer), capacity, key, length);
}
inline int Ddes(char* buffer, size_t capacity, std::string_view key, int length)
{
    return Ddes(reinterpret_cast<uint8_t*>(buffer), capacity, key, length);
}
