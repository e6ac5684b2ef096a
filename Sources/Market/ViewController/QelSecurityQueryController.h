#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/SearchResultController.h"

class QueryView;

// Screen 40, "查询列表": the rows of a security-query answer; it opens itself when one arrives.
// A tapped futures row opens the futures chart above the browsing history at once; any other
// row is looked up so the registry opens its chart.
class QelSecurityQueryController : public SearchResultController {
public:
    static constexpr int kScreenId = screens::kSecurityQuery;

    QelSecurityQueryController();

    void responseSecurityQuery(void* data) override;

    QueryView* m_View() const;
    ui::TableView* m_TV() const { return m_table; }

protected:
    size_t rowCount() const override;
    const std::string& codeAt(size_t row) const override;
    const std::string& nameAt(size_t row) const override;
    void openRow(size_t row) override;
    std::unique_ptr<ViewBase> makeView(const gfx::Rect& frame) override;
};
