#pragma once

#include "Trade/View/OrderForm.h"

#include <array>

// Trade screen 60, the order form of the quoted share-transfer board. One form serves the six
// kinds (intention, fixed-price and deal-confirmation orders, each to buy or to sell): each
// appearance takes the kind, code, seat and agreement number its opener set and rebuilds title,
// captions, the kind's extra rows and the submit button. The order is function 12072.
class TransferEntrust : public OrderForm {
public:
    static constexpr const char* kNoKind = "  该意向行情的买卖类别无法成交，请选择其他行情。";
    static constexpr const char* kNoAccount = "  没有可用的股东账号，不能委托。";
    static constexpr const char* kBadCode = "  证券代码须为 6 位数字。";
    static constexpr const char* kBadSeat = "  对方席位只能由字母和数字组成。";
    static constexpr const char* kBadPromise = "  约定序号只能由字母和数字组成。";
    static constexpr int kLookupTag = 7;
    static constexpr int kBuyableTag = 3;
    static constexpr int kHoldingTag = 5;

    // Where a kind puts its extra rows and its submit button (y; -1 for a row it lacks).
    struct Layout {
        const char* code; // tag 1026
        bool buy;
        double funds, seat, promise, submit;
        double contentHeight; // 0: the scroll content keeps its height
    };
    static const std::array<Layout, 6> kLayouts;
    static const std::array<Kind, 6> kKinds;
    // An opening with a kind outside 1 to 6 (a quote the menu cannot map).
    static const Kind kNoKindShown;

    TransferEntrust();

    void setListType(int type) override { listType = type; }
    void setGpcode(const std::string& code) override { gpcode = code; }
    void setSeatCode(const std::string& code) override { seatCode = code; }
    void setPromiseCode(const std::string& code) override { promiseCode = code; }

    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The kind of the last appearance (1 to 6, else none).
    int kindNumber() const { return intvalue; }
    // The kind rows of this appearance; null when the kind has none.
    ui::TextField* fundsField() const { return tx8; }
    ui::TextField* seatField() const { return tx9; }
    ui::TextField* promiseField() const { return tx10; }

protected:
    void resetOnAppearance() override;
    void requestAvailable(const std::string& price) override;
    bool responseOwn(int function) override;
    std::string submitRefusal() const override;
    bool captureMore(Order& order) override;
    bool sendOrder(const Order& order) override;
    bool orderReply(int function) override;

private:
    const Layout* layout() const;
    void buildKindRows(const Layout& layout);
    void removeKindRows();

    int listType { 0 };
    std::string gpcode, seatCode, promiseCode;
    int intvalue { 0 };
    std::vector<ui::View*> arrayview;
    ui::TextField* tx8 { nullptr };
    ui::TextField* tx9 { nullptr };
    ui::TextField* tx10 { nullptr };
};
