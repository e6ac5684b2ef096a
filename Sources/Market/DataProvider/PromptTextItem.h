#pragma once

#include <cstdint>
#include <string>

// One entry of a prompt-text answer (2947).
class PromptTextItem {
public:
    int32_t prmpt_infoid { 0 };
    std::string prmpt_data;
};
