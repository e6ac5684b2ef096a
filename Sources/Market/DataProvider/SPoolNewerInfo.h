#pragma once

#include <cstdint>
#include <string>

// The newest pool entry notice (answer 2952).
class SPoolNewerInfo {
public:
    int32_t status { 0 };  // id of the notice
    int16_t poolId { 0 };
    std::string code;
    std::string prompt;

    void setCode(std::string text) { code = std::move(text); }
    void setPrompt(std::string text) { prompt = std::move(text); }
};
