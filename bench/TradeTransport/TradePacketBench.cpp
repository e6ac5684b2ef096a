/*
 * Measures the packet layer of the trade connection without a socket. A command text is sealed in
 * place, framed with a header, then read back, checked and opened again, all in one buffer; a
 * second benchmark times the checksum alone.
 */
#include "Trade/DataProvider/TradePacket.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sealing and opening must use the same key, or the round trip would not give the text back.
const uint8_t kKey[16] = { 0xFA, 0xA5, 0x51, 0x4B, 0x11, 0x99, 0x0B, 0x8C, 0x8F, 0xCA, 0x1E, 0xE7, 0x40, 0xB6, 0x81, 0x4B };

std::string commandText(size_t size)
{
    // The literal is split because a hex escape would otherwise swallow the digits that follow it.
    std::string text = "8=QEL1.0\x01" "21004=11116\x01";
    for (int tag = 1000; text.size() < size; ++tag)
        text += std::to_string(tag) + "=600000\x01";
    // Whole fields overshoot the size and are cut back: for 200, the 21-byte head and 15 fields of
    // 12 bytes make 201, so the last separator goes.
    text.resize(size);
    return text;
}

// One command packet built, encrypted and framed, then checked (CRC), decrypted and verified
// (MD5, lengths) back into its text: the work of one request and one reply of that size.
void RoundTrip(benchmark::State& state)
{
    const std::string text = commandText(size_t(state.range(0)));
    std::vector<uint8_t> packet(kCommPackHeaderSize + kCommandBufferSize);
    std::vector<uint8_t> scratch;
    std::string opened;
    uint32_t sequence = 0;
    for (auto _ : state) {
        uint8_t* body = packet.data() + kCommPackHeaderSize;
        // Copied again on every pass, since sealing overwrites the body. The gap of kCHeaderSize
        // is left for the inner header.
        std::memcpy(body + kCHeaderSize, text.data(), text.size());
        uint32_t padded = sealCommand(body, kCommandBufferSize, sequence++, 0, uint32_t(text.size()), kKey);
        CommPackHeader header;
        header.type = TRADE_PACK_COMMAND;
        header.rawLength = padded;
        header.bodyLength = padded;
        writeCommPackHeader(packet.data(), header);

        CommPackHeader in;
        readCommPackHeader(packet.data(), packet.size(), in);
        // A checksum mismatch ends the test before decryption, so opening runs only on a frame
        // that checks out.
        bool ok = commPackCrc(packet.data(), in.bodyLength) == in.crc
            && openCommand(body, in.bodyLength, kKey, scratch, opened);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(RoundTrip)->Arg(200)->Arg(1000)->Arg(5091);

void Crc32(benchmark::State& state)
{
    std::vector<uint8_t> bytes(size_t(state.range(0)), 0x5A);
    // The length passed is that of the body, so the header size is taken off; the argument must
    // not be smaller than the header, or the unsigned subtraction wraps.
    for (auto _ : state)
        benchmark::DoNotOptimize(commPackCrc(bytes.data(), bytes.size() - kCommPackHeaderSize));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(Crc32)->Arg(4096);

} // namespace
