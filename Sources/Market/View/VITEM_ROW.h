#pragma once

#include "Graphics/Geometry.h"
#include "Market/DataProvider/SPoolPoolInfoSubItem.h"
#include "Market/DataProvider/SPoolPoolKlineInfo.h"

#include <string>
#include <vector>

namespace gfx {
struct Color;
}

// One security of a stock pool panel page, every text and colour worked out when the answer is
// applied, with its chart points and pool entries. Colours come from the shared colour table.
struct VITEM_ROW {
    std::string code;  // with its market prefix
    int stk_type { 0 };
    int attachType { 0 };  // 1 intraday minutes, else daily K-lines
    int rowId { 0 };       // index within the page
    int lastclose { 0 };
    int median { 0 };

    std::string name, strcode, strcurprice, strInTime, strInPrice, strZF, strSY, strDate, strTime;
    const gfx::Color* crname { nullptr };
    const gfx::Color* crcode { nullptr };
    const gfx::Color* crcurprice { nullptr };
    const gfx::Color* crintime { nullptr };
    const gfx::Color* crinprice { nullptr };
    const gfx::Color* crzf { nullptr };
    const gfx::Color* crsy { nullptr };

    std::vector<SPoolPoolKlineInfo> data;
    std::vector<SPoolPoolInfoSubItem> poolInfo;
};

// One entry mark of a mini chart between its placement and its drawing.
struct markTag {
    int alignment { 0 };  // 0 left, 2 right
    gfx::Rect rt;
    std::string strText;
};
