#pragma once

// Preloaded only: each line the program prints (its log included), formatted, is shown to the
// faults that wait for one.
void failAllocationsSaw(const char* text);
void holdFontsSaw(const char* text);
