// The main of a fuzz target built in the sanitized test tree, where there is no libFuzzer: it feeds
// the target the files named on its command line, then a fixed series of generated inputs (empty,
// one byte, constant runs, random bytes of many lengths, and cuts and flips of each given file).
// It finds little on its own; it keeps every target compiling against today's code and runs each
// over inputs it must survive, under the same sanitizers as the tests.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

void feed(const Bytes& input)
{
    // A copy of exactly the input's size, so a read past its end is caught.
    auto* copy = static_cast<uint8_t*>(std::malloc(input.empty() ? 1 : input.size()));
    std::copy(input.begin(), input.end(), copy);
    LLVMFuzzerTestOneInput(copy, input.size());
    std::free(copy);
}

Bytes readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Bytes> given;
    for (int i = 1; i < argc; ++i)
        given.push_back(readFile(argv[i]));

    std::mt19937 random(20261213);
    auto byte = [&] { return uint8_t(random() & 0xff); };

    size_t runs = 0;
    auto run = [&](const Bytes& input) { feed(input); ++runs; };

    run({});
    for (int value : { 0x00, 0x01, 0x7f, 0x80, 0xff })
        for (size_t size : { 1, 2, 3, 4, 7, 8, 16, 64, 1024 })
            run(Bytes(size, uint8_t(value)));
    const char* count = std::getenv("QEL_REPLAY_INPUTS");
    const int randomInputs = count ? std::atoi(count) : 200;
    for (int i = 0; i < randomInputs; ++i) {
        // Mostly short, now and then long: lengths spread over 0 … 8 KiB.
        size_t size = random() % (i % 10 == 0 ? 8192 : 96);
        Bytes input(size);
        for (uint8_t& b : input)
            b = byte();
        run(input);
    }
    for (const Bytes& file : given) {
        run(file);
        for (size_t cut = 0; cut < file.size(); cut += 1 + file.size() / 64)
            run(Bytes(file.begin(), file.begin() + cut));
        for (int i = 0; i < 64 && !file.empty(); ++i) {
            Bytes flipped = file;
            flipped[random() % flipped.size()] ^= uint8_t(1u << (random() % 8));
            run(flipped);
        }
    }
    std::fprintf(stderr, "%zu inputs survived\n", runs);
    return 0;
}
