#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradePacket.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const uint8_t kKey[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

void frameInto(std::vector<uint8_t>& packet, uint8_t type, const uint8_t* body, size_t size)
{
    packet.assign(kCommPackHeaderSize + size, 0);
    if (size)
        std::memcpy(packet.data() + kCommPackHeaderSize, body, size);
    CommPackHeader header;
    header.type = type;
    header.rawLength = uint32_t(size);
    header.bodyLength = uint32_t(size);
    writeCommPackHeader(packet.data(), header);
}

} // namespace

// Byte 0 picks the road: 0 raw received bytes (headers, CRC, outer zlib, key-exchange replies,
// plain replies); 1 the rest taken as a decrypted command body (CHeader lengths, inner zlib),
// digested, encrypted and framed here so that the checks behind the digest are reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TradeDataEngine engine;
    engine.requestD("QEL", 0, "13800138000", 0);
    engine.requestQueue.clear();
    std::memcpy(engine.privatepws, kKey, 16);
    engine.Judgekey = 1;
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    if (data[0] % 2 == 0) {
        engine.procResponse(body, length, nullptr);
        return 0;
    }
    std::vector<uint8_t> plain(body, body + length);
    size_t padded = std::max(plain.size(), kCHeaderSize);
    plain.resize((padded + 15) / 16 * 16, 0);
    md5(plain.data() + 16, int(plain.size() - 16), plain.data());
    std::vector<uint8_t> sealed(plain.size());
    enc_aes(plain.data(), uint32_t(plain.size()), kKey, 16, sealed.data(), sealed.size());
    std::vector<uint8_t> packet;
    frameInto(packet, TRADE_PACK_COMMAND, sealed.data(), sealed.size());
    engine.procResponse(packet.data(), packet.size(), nullptr);
    return 0;
}
