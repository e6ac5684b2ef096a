#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Toolbar;
}

// Screen 45, "券商列表": "我的券商" and the brokers the market server lists. Picking one asks
// for its order-entry address; the answer points the trade engine there and, 0.5 s later, the
// broker entry decision runs (session start, mobile login or verification). It is the one
// handler of broker answers, also of the addresses trade screen 47 asks for. With a stored
// broker and listType not 1 the list stays hidden and the screen jumps straight on.
class SecuritiesTraderListController : public ViewBaseController,
                                       public ScreenSetters,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr int kScreenId = screens::kBrokerList;
    static constexpr double kJumpDelay = 0.5;
    static constexpr size_t kMaxHostBytes = 253;
    static constexpr const char* kMine = "我的券商";
    static constexpr const char* kEnded = "  券商业务终止。";

    SecuritiesTraderListController();
    ~SecuritiesTraderListController() override;

    void setListType(int value) override { listType = value; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void responseDelegateInfo(void* data) override;

    void JudgeJump();
    void JudgeMethod();
    void tbarAction(int tag);
    void btnAction(int tag);

    // A host name or IP literal of at most kMaxHostBytes, without blanks or control characters,
    // and a port 1-65535: the only addresses the trade engine is pointed at.
    static bool isUsableAddress(std::string_view host, int port);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::vector<std::string> setiTdLArray;
    int listCount { 0 };
    std::optional<int> listType;
    ui::TableView* listRowView { nullptr };
    ui::Toolbar* mtoolbar { nullptr };

private:
    bool brokerStored() const;
    void listAnswer();
    void addressAnswer();
    void chooseBroker(int index);
    void rebuildAccounts(const std::vector<std::string>& names);
    void showList();

    base::TimerHandle m_jump;
};
