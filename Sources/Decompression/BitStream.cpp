/*
 * Sets up bit streams for the decoders and turns their status numbers into text.
 */
#include "Decompression/BitStream.h"

namespace {

const char* const StatusDesc[] = {
    "Run successfully",
    "Get Bit Len Error",
    "Get Pos Out of Range",
    "Move To Pos Out of Range",
    "Decode Cannot Find Match",
    "expand min date error",
    "expand min date error:no data",
    "expand day date error",
    "expand day date error:no data",
};

} // namespace

void InitialBitStream(BitStream& stream, const uint8_t* data, int32_t length)
{
    stream.data = data;
    // A length whose bit count would overflow is treated like null data: an empty stream, on which
    // the first read fails.
    stream.bitlen = data && length > 0 && length <= INT32_MAX / 8 ? length * 8 : 0;
    stream.pos = 0;
    stream.bitcode = nullptr;
    stream.codecount = 0;
    stream.status = kStatusOk;
}

const char* GetStatusDesc(int32_t status)
{
    // An unknown status gets the text of status 0.
    if (status < 0 || status >= static_cast<int32_t>(sizeof StatusDesc / sizeof StatusDesc[0]))
        return StatusDesc[0];
    return StatusDesc[status];
}
