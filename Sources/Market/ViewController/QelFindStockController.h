#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/SearchResultController.h"

class FindView;

// Screen 1, "股票列表": the rows of a keyboard-search answer; it opens itself when one arrives,
// and a tapped row looks its code up so the registry opens the chart.
class QelFindStockController : public SearchResultController {
public:
    static constexpr int kScreenId = screens::kFindStock;

    QelFindStockController();

    void responseKeyQuery(void* data) override;

    FindView* findView() const;
    ui::TableView* findTV() const { return m_table; }

protected:
    size_t rowCount() const override;
    const std::string& codeAt(size_t row) const override;
    const std::string& nameAt(size_t row) const override;
    void openRow(size_t row) override;
    std::unique_ptr<ViewBase> makeView(const gfx::Rect& frame) override;
};
