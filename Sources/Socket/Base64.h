#pragma once

#include <cstddef>
#include <string>

// Base64 with the standard alphabet, "=" padding and no line breaks, for the proxy's Basic
// authorisation. A size of 0 takes the input's text length. The result is the length of out;
// out is replaced (reserved once, so a secret input leaves no stray copies) and is the caller's
// to wipe.
size_t Curl_base64_encode(const char* inputbuff, size_t insize, std::string& out);
