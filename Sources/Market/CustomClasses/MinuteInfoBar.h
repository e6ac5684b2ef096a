#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <cstdint>
#include <string>
#include <vector>

class InfoBarOperation;
class MinuteInfoPriceLabel;
namespace ui {
class Button;
class ImageView;
class Label;
}

// The strip over an intraday or K-line chart: the last price in a coloured box with a rise or
// fall arrow, the change and the change in percent, and up to two text buttons at its right
// end. It fills itself from the market engine's broadcasts.
class MinuteInfoBar : public ViewBase {
public:
    MinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller);
    ~MinuteInfoBar() override;

    void setBtnTitle(const std::string& title, int index);
    void setBtn2Title(const std::string& title, int index);
    void setBtnHidden(bool hidden);
    virtual void setBtn2Hidden(bool hidden);
    void attach(InfoBarOperation* receiver) { operation = receiver; }
    void infoBarAction(ui::Button* sender);

    void clearViewData() override;
    void responseDynamic(void*) override;

    ui::View* infoBarView { nullptr };  // owned by the bar
    MinuteInfoPriceLabel* newPrice { nullptr };
    ui::Label* zdVal { nullptr };
    ui::Label* zfVal { nullptr };
    ui::Button* BTN1 { nullptr };
    ui::Button* BTN2 { nullptr };

protected:
    void drawRect(const gfx::Rect& rect) override;
    // Takes every part back from the container, empties it and lays the stretched backdrop.
    void resetContainer(const gfx::Rect& rect);
    void place(ui::View* part, const gfx::Rect& frame);
    // The first button, and the second unless the bar never shows it.
    void placeButtons(const gfx::Rect& rect, bool withSecond);
    template <class Record>
    void showQuote(Record& quote);
    void setPriceBox(const gfx::Color& background, const std::string& text, int32_t zf);
    // "--" in grey: the state of a security without a quote.
    void showNoQuote();
    // Whether the stock quote's figures are this bar's own, so that its absence empties the bar.
    virtual bool showsStockQuote() const { return true; }

    std::string btnTitle;
    int btnIndex { 0 };
    std::string btn2Title;
    int btn2Index { 0 };
    InfoBarOperation* operation { nullptr };

private:
    std::vector<ui::ViewPtr> m_parked;  // the parts that are not in the container now
    ui::ImageView* m_backdrop { nullptr };  // the stretched strip under the parts
    ui::ImageView* m_dividers[2] { nullptr, nullptr };  // one per button, at its left edge
};

// The K-line page's bar: the second button shows from creation.
class StockMinuteInfoBar : public MinuteInfoBar {
public:
    StockMinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller);
};

// The futures bar: the figures of the product quote, against the previous settlement.
class FutureMinuteInfoBar : public MinuteInfoBar {
public:
    FutureMinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller);
    void setBtn2Hidden(bool hidden) override;
    void responseSecurityDynamic(void*) override;
    void displayInfoCnts();

protected:
    bool showsStockQuote() const override { return false; }
};

// The open-fund bar: the net value alone in a plain box, and the first button.
class FundMinuteInfoBar : public MinuteInfoBar {
public:
    using MinuteInfoBar::MinuteInfoBar;
    void clearViewData() override;
    void responseOpenFundTrend(void*) override;

protected:
    void drawRect(const gfx::Rect& rect) override;
    bool showsStockQuote() const override { return false; }
};
