#pragma once

#include "Market/DataProvider/ReportItem.h"

#include <cstdint>
#include <vector>

// A page of trade ticks.
class ReportData {
public:
    int32_t lastclose { 0 };
    int32_t pos { 0 };
    int32_t count { 0 };
    std::vector<ReportItem> reportlist;
};
