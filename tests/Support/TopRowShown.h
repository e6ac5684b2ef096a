#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "UI/Label.h"
#include "UI/ScrollView.h"

#include <string>

namespace testing_support {

// The name drawn in the row at the top of a quote list's grid; empty when no row is there.
inline std::string topRowShown(ScrollTableListViewBase& list)
{
    const gfx::Point top { 20, list.m_LScrollV->contentOffset().y + 1 };
    const auto path = list.m_LTableV->indexPathForRowAtPoint(list.m_LScrollV->convertPointTo(top, list.m_LTableV));
    if (!path)
        return {};
    auto* cell = dynamic_cast<hasDetailLabelCell*>(list.m_LTableV->cellForRowAtIndexPath(*path));
    return cell ? cell->subjectLabel()->text() : std::string();
}

} // namespace testing_support
