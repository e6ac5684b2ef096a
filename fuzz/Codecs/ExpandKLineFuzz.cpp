/*
 * Feeds fuzzer input to NewExpandKLineData, forcing type 2944 into packets of seven bytes or more.
 */
#include "ExpandFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzExpander(NewExpandKLineData, 2944, data, size);
    return 0;
}
