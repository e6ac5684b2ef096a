#pragma once

#include <algorithm>

// The window of num bars that ends offset bars before the last one. An empty series, a window
// reaching before the first bar, and a window of no bars (or a negative offset) answer no.
inline bool techWindow(int count, int num, int offset, int& first, int& last)
{
    if (count <= 0 || num <= 0 || offset < 0 || count < num + offset)
        return false;
    first = count - offset - num;
    last = count - offset - 1;
    return true;
}
