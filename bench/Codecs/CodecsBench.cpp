/*
 * Times the stream expanders and the AES, MD5 and DES routines on inputs built before the timed
 * loop, so that just the codec calls count. The expander benches decode generated answers, check
 * the record count of the last pass and hand their totals to one shared reporting function; a
 * plain memcpy of the same output sizes gives the scale. With QEL_BENCH_OPENSSL defined, OpenSSL
 * runs the same key and input fill at the same sizes for comparison, after the process has
 * restarted itself with its processor mask set.
 */
#include "CompressedAnswers.h"

#include "Decompression/Expand.h"
#include "Encryption/Des/Des.h"
#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#ifdef QEL_BENCH_OPENSSL
#include <openssl/evp.h>

// The reference is OpenSSL's software AES: AES-NI (and carry-less multiply) masked off. The mask
// is read when libcrypto loads, so the program starts itself again with it set.
__attribute__((constructor)) static void maskAesInstructions(int, char** argv, char**)
{
    // Ends the restart after one round: the second run finds the variable and returns here. A mask
    // already set by the caller is kept as well.
    if (std::getenv("OPENSSL_ia32cap"))
        return;
    setenv("OPENSSL_ia32cap", "~0x200000200000000", 1);
    // The new image inherits the environment just changed and gets the same argv, so benchmark
    // flags survive the restart. execv returns only on failure.
    execv("/proc/self/exe", argv);
}
#endif

namespace {

// Reports throughput by decoded output, not by packet size. The inverted rate is time per record:
// 240 records in a pass of 2.4 µs show as 10 ns.
void Records(benchmark::State& state, size_t records, size_t outputBytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outputBytes));
    state.counters["ns_per_record"] = benchmark::Counter(static_cast<double>(records),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_ExpandMinData_FullDay(benchmark::State& state)
{
    const std::vector<uint8_t> packet = MakeMinuteAnswer(240);
    // Larger than the 240 * 16 + 27 = 3867 bytes expected.
    std::vector<uint8_t> out(10240);
    uint16_t records = 0;
    for (auto _ : state) {
        // Set anew in each pass, so each call starts with the full 10240.
        uint16_t capacity = 10240;
        records = ExpandMinData(packet.data(), packet.size(), out.data(), capacity);
        benchmark::DoNotOptimize(out.data());
    }
    // Checked after the loop to keep it out of the timing; it sees the count of the last pass.
    if (records != 240)
        state.SkipWithError("expansion failed");
    state.counters["input_bytes"] = static_cast<double>(packet.size());
    // Each minute expands to four 32-bit values, 16 bytes, behind a head of 27 bytes.
    Records(state, records, 240 * 16 + 27);
}
BENCHMARK(BM_ExpandMinData_FullDay);

void BM_NewExpandKLineData_1000Bars(benchmark::State& state)
{
    const std::vector<uint8_t> packet = MakeKLineAnswer(1000);
    // Seven 32-bit values a bar behind a head of 10 bytes: 28010 in all, which still fits the
    // 16-bit capacity below.
    std::vector<uint8_t> out(1000 * 28 + 10);
    uint16_t bars = 0;
    for (auto _ : state) {
        uint16_t capacity = static_cast<uint16_t>(out.size());
        bars = NewExpandKLineData(packet.data(), packet.size(), out.data(), capacity);
        benchmark::DoNotOptimize(out.data());
    }
    if (bars != 1000)
        state.SkipWithError("expansion failed");
    state.counters["input_bytes"] = static_cast<double>(packet.size());
    Records(state, bars, 1000 * 28 + 10);
}
BENCHMARK(BM_NewExpandKLineData_1000Bars);

// The same output sizes copied, as the yardstick of the expanders.
void BM_Memcpy(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(n, 1), to(n);
    for (auto _ : state) {
        // Lets the source pointer escape, so the compiler can't treat the copied bytes as known
        // and drop the copy.
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
// 3867 and 28010 bytes, the output sizes of the two expander benches above.
BENCHMARK(BM_Memcpy)->Arg(240 * 16 + 27)->Arg(1000 * 28 + 10);

// Shared with the OpenSSL benches, so both sides set up the same 128-bit key.
const uint8_t kKey[16] = { 0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                           0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C };

void BM_enc_aes(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> in(n, 0x5A), out(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(enc_aes(in.data(), static_cast<uint32_t>(n), kKey, 16, out.data(), n));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
// 4 and 256 blocks of 16 bytes: the short size shows the cost of key setup, the long one that of
// the blocks.
BENCHMARK(BM_enc_aes)->Arg(64)->Arg(4096);

void BM_dec_aes(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    // A constant fill, not the output of enc_aes; the decrypted bytes aren't compared with
    // anything.
    std::vector<uint8_t> in(n, 0x5A), out(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dec_aes(in.data(), static_cast<uint32_t>(n), kKey, 16, out.data(), n));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_dec_aes)->Arg(64)->Arg(4096);

void BM_md5(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> in(n, 0x5A);
    uint8_t digest[16];
    for (auto _ : state) {
        md5(in.data(), static_cast<int>(n), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_md5)->Arg(64)->Arg(4096);

void BM_des_SavedPassword(benchmark::State& state)
{
    // The 12 characters are followed by zeros up to 64 bytes. The buffer is filled once, so each
    // pass works on what the pass before left in it.
    uint8_t buffer[64] = "password1234";
    for (auto _ : state) {
        des(buffer, sizeof buffer, defaultDesKey(), 12);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_des_SavedPassword);

#ifdef QEL_BENCH_OPENSSL
// Like enc_aes and dec_aes, each call sets the key before its blocks.
void OpenSslAes(benchmark::State& state, bool encrypt)
{
    const size_t n = static_cast<size_t>(state.range(0));
    // One block more than the input, the room EVP_CipherUpdate may need in general.
    std::vector<uint8_t> in(n, 0x5A), out(n + 16);
    // Fetched once outside the loop, since the lookup by name would otherwise be timed with each
    // call.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int len = 0;
        EVP_CipherInit_ex2(ctx, cipher, kKey, nullptr, encrypt ? 1 : 0, nullptr);
        // With padding on, decryption would hold back the last block for a final call, which isn't
        // made here. Both sizes are multiples of 16, so the update alone puts out all n bytes.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(n));
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
void BM_OpenSSL_aes128_ecb_encrypt(benchmark::State& state) { OpenSslAes(state, true); }
void BM_OpenSSL_aes128_ecb_decrypt(benchmark::State& state) { OpenSslAes(state, false); }
BENCHMARK(BM_OpenSSL_aes128_ecb_encrypt)->Arg(64)->Arg(4096);
BENCHMARK(BM_OpenSSL_aes128_ecb_decrypt)->Arg(64)->Arg(4096);

void BM_OpenSSL_md5(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> in(n, 0x5A);
    EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char digest[16];
    for (auto _ : state) {
        unsigned int len = 0;
        // Needed in each pass, because the final call ends the digest; the context itself is
        // reused.
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, in.data(), n);
        EVP_DigestFinal_ex(ctx, digest, &len);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_OpenSSL_md5)->Arg(64)->Arg(4096);
#endif

} // namespace
