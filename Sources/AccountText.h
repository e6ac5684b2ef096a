#pragma once

#include <cstddef>
#include <string>

// Mobile numbers and passwords of saved accounts cross into 100-byte text buffers.
constexpr size_t kAccountTextSize = 100;

// Copies text (UTF-8) into the zeroed buffer. A text that does not fit, or holds a NUL, counts
// as missing: the buffer stays empty and the answer is false. True for a non-empty text.
bool accountText(const std::string& text, char (&buffer)[kAccountTextSize]);
