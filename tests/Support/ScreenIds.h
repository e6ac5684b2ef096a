#pragma once

#include "QelViewControllerMgr.h"
#include "UI/ViewController.h"

#include <vector>

namespace testing_support {

// The market screen ids of a navigation stack, root first; -1 for a controller outside the
// registry's table.
inline std::vector<int> screenIds(const std::vector<ui::ViewController*>& stack)
{
    const std::vector<ui::ViewController*>& table = QelViewControllerMgr::Instance().view_array;
    std::vector<int> ids;
    for (ui::ViewController* controller : stack) {
        int id = -1;
        for (int i = 0; i < QelViewControllerMgr::kScreenCount; ++i)
            if (table[size_t(i)] == controller)
                id = i;
        ids.push_back(id);
    }
    return ids;
}

} // namespace testing_support
