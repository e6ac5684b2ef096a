// Amount texts of any content, summed as the collection form sums them: no crash, no overflow,
// and the written sum is always digits with three decimals.
#include "Trade/View/FundsLists.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    wt::DecimalSum sum;
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = std::min(all.find('|', start), all.size());
        sum.add(all.substr(start, end - start));
        start = end + 1;
    }
    const std::string text = sum.text3();
    const size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point != 4)
        std::abort();
    for (size_t i = 0; i < text.size(); ++i)
        if (i != point && !(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-'))
            std::abort();
    return 0;
}
