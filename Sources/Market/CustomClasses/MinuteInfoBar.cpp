/*
 * Shows a security's price, its change figures and up to two buttons in one bar, with variants for
 * stocks, futures and funds. The parts are made once and then move between two owners: m_parked
 * while unused and infoBarView while shown. Each drawRect parks them all again and places the ones
 * its layout wants. Data responses run apart from this, reading the shared DataEngine and writing
 * to the parts through plain pointers, which works whether a part is parked or shown.
 */
#include "Market/CustomClasses/MinuteInfoBar.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/OpenFundList_Stock.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"

#include <algorithm>

namespace {

constexpr int kFigureSize = 15;

std::unique_ptr<ui::Label> figureLabel()
{
    auto label = std::make_unique<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(*ColorConstant::grayColor());
    label->setFont(gfx::Font::boldSystemFont(kFigureSize));
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

} // namespace

MinuteInfoBar::MinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    infoBarView = addSubview(std::make_unique<ui::View>(frame));

    // Kept across redraws: a new one each time would be a new surface each frame.
    auto backdrop = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    m_backdrop = backdrop.get();
    m_parked.push_back(std::move(backdrop));

    auto price = std::make_unique<MinuteInfoPriceLabel>();
    price->setBackgroundColor(gfx::Color::clear());
    price->setTextColor(gfx::Color::whiteColor());
    price->setFont(gfx::Font::boldSystemFont(MinuteInfoPriceLabel::kPriceFontSize));
    price->setTextAlignment(gfx::TextAlignment::Center);
    newPrice = price.get();
    m_parked.push_back(std::move(price));

    auto zd = figureLabel();
    zdVal = zd.get();
    m_parked.push_back(std::move(zd));
    auto zf = figureLabel();
    zfVal = zf.get();
    m_parked.push_back(std::move(zf));

    // The tag tells the receiver which button was tapped, and it also picks the divider slot and
    // the member pointer.
    for (int tag : { 0, 1 }) {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setTag(tag);
        button->setFont(gfx::Font::boldSystemFont(kFigureSize));
        button->setTitleColor(gfx::Color::whiteColor());
        button->setTitleColor(*ColorConstant::grayColor(), ui::ControlStateHighlighted);
        button->addTarget(this, [this](ui::Control& sender) { infoBarAction(static_cast<ui::Button*>(&sender)); },
                          ui::ControlEventTouchUpInside);
        // Its one divider, at the left edge.
        auto divider = std::make_unique<ui::ImageView>(gfx::Image::named("BG_ScrollView.png"));
        divider->setFrame({ 0, 0, 1, frame.height() });
        m_dividers[tag] = button->addSubview(std::move(divider));
        (tag == 0 ? BTN1 : BTN2) = button.get();
        m_parked.push_back(std::move(button));
    }
    // The default is one button; StockMinuteInfoBar shows the second again in its own constructor.
    BTN2->setHidden(true);
}

MinuteInfoBar::~MinuteInfoBar() = default;

void MinuteInfoBar::setBtnTitle(const std::string& title, int index)
{
    // The title is kept because placeButtons writes it to the button again on each layout; the
    // index is kept for infoBarAction.
    btnTitle = title;
    btnIndex = index;
    BTN1->setTitle(title);
}

void MinuteInfoBar::setBtn2Title(const std::string& title, int index)
{
    btn2Title = title;
    btn2Index = index;
    BTN2->setTitle(title);
}

void MinuteInfoBar::setBtnHidden(bool hidden)
{
    BTN1->setHidden(hidden);
}

void MinuteInfoBar::setBtn2Hidden(bool hidden)
{
    BTN2->setHidden(hidden);
}

void MinuteInfoBar::infoBarAction(ui::Button* sender)
{
    // Both indexes go out whichever button was tapped, so the receiver has to tell the buttons
    // apart by the sender.
    if (operation)
        operation->InfoBarClick(sender, btnIndex, btn2Index);
}

void MinuteInfoBar::setPriceBox(const gfx::Color& background, const std::string& text, int32_t zf)
{
    newPrice->setBackgroundColor(background);
    newPrice->setText(text);
    newPrice->setZFVal(zf);
    newPrice->setNeedsDisplay();
}

void MinuteInfoBar::clearViewData()
{
    setPriceBox(*ColorConstant::grayColor(), {}, 0);
    zdVal->setText({});
    zfVal->setText({});
}

// Works for any record with these getters, which lets the stock and futures records share it. It
// does not ask for a redraw of the price label; both callers do that afterwards.
template <class Record>
void MinuteInfoBar::showQuote(Record& quote)
{
    // The colour may be null, in which case the price gets a clear background.
    const gfx::Color* box = quote.getNewPriceColorEx();
    newPrice->setBackgroundColor(box ? *box : gfx::Color::clear());
    newPrice->setText(quote.getNewPriceStringEx());
    setColoredText(zdVal, quote.getZDStringEx(), quote.getZDColorEx());
    setColoredText(zfVal, quote.getZFStringEx(), quote.getZFColorEx());
    newPrice->setZFVal(quote.getZFVal());
}

void MinuteInfoBar::showNoQuote()
{
    const gfx::Color& grey = *ColorConstant::grayColor();
    setPriceBox(grey, "--", 0);
    setColoredText(zdVal, "--", &grey);
    setColoredText(zfVal, "--", &grey);
}

void MinuteInfoBar::responseDynamic(void*)
{
    if (!ownerController)
        return;
    DataEngine& engine = DataEngine::Instance();
    // Three outcomes: static and dynamic data show the quote; no dynamic data shows dashes if
    // showsStockQuote agrees; otherwise just the ZF value is zeroed and the texts stay as they
    // were.
    if (engine.securitystaticlist && engine.stk_dynamic)
        showQuote(*engine.stk_dynamic);
    else if (!engine.stk_dynamic && showsStockQuote())
        showNoQuote();  // the server had none for this security: another's must not stay
    else
        newPrice->setZFVal(0);
    newPrice->setNeedsDisplay();
}

void MinuteInfoBar::resetContainer(const gfx::Rect& rect)
{
    infoBarView->setFrame(rect);
    while (infoBarView->subviewCount() > 0) {
        // removeFromSuperview hands over ownership. The parts known here go back to m_parked, so
        // the member pointers stay valid; any other view is destroyed at the end of the pass.
        ui::ViewPtr view = infoBarView->subviewAt(infoBarView->subviewCount() - 1)->removeFromSuperview();
        ui::View* raw = view.get();
        if (raw == m_backdrop || raw == newPrice || raw == zdVal || raw == zfVal || raw == BTN1 || raw == BTN2)
            m_parked.push_back(std::move(view));
    }
    // Goes in first, so the parts placed after it lie above it.
    place(m_backdrop, rect);
}

void MinuteInfoBar::place(ui::View* part, const gfx::Rect& frame)
{
    part->setFrame(frame);
    // Takes the part out of m_parked and gives it to the bar. A part that is not parked just gets
    // the new frame, so a second call does not add it twice.
    auto it = std::find_if(m_parked.begin(), m_parked.end(), [part](const ui::ViewPtr& v) { return v.get() == part; });
    if (it == m_parked.end())
        return;
    ui::ViewPtr view = std::move(*it);
    m_parked.erase(it);
    infoBarView->addSubview(std::move(view));
}

void MinuteInfoBar::placeButtons(const gfx::Rect& rect, bool withSecond)
{
    const double x = rect.x(), w = rect.width(), h = rect.height();
    struct Placement {
        ui::Button* button;
        ui::ImageView* divider;
        gfx::Rect frame;
        const std::string& title;
    };
    // Measured from the right edge: in a bar 320 wide starting at 0, BTN1 spans 265 to 320 and
    // BTN2 205 to 265, so they meet without a gap.
    for (const Placement& p : { Placement { BTN1, m_dividers[0], { x + w - 55, 0, 55, h }, btnTitle },
                                Placement { BTN2, m_dividers[1], { x + w - 115, 0, 60, h }, btn2Title } }) {
        p.button->setTitle(p.title);
        p.divider->setFrame({ 0, 0, 1, h });
        // A skipped button stays in m_parked, yet its title and divider are already up to date for
        // a later layout.
        if (p.button->isHidden() || (p.button == BTN2 && !withSecond))
            continue;
        place(p.button, p.frame);
    }
}

void MinuteInfoBar::drawRect(const gfx::Rect& rect)
{
    const double x = rect.x(), y = rect.y(), h = rect.height();
    resetContainer(rect);
    place(newPrice, { x + 3, y + 2, 107, h - 3 });
    // With one button there is room for both figures. With two, zdVal stays parked and zfVal takes
    // its position with a wider frame; zdVal still receives its text from showQuote.
    if (BTN2->isHidden()) {
        place(zdVal, { x + 122, y, 70, h });
        place(zfVal, { x + 192, y, 76, h });
    } else {
        place(zfVal, { x + 122, y, 90, h });
    }
    placeButtons(rect, true);
}

StockMinuteInfoBar::StockMinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteInfoBar(frame, controller)
{
    BTN2->setHidden(false);
}

FutureMinuteInfoBar::FutureMinuteInfoBar(const gfx::Rect& frame, ui::ViewController* controller)
    : MinuteInfoBar(frame, controller)
{
    BTN2->setHidden(true);
}

void FutureMinuteInfoBar::setBtn2Hidden(bool hidden)
{
    BTN2->setHidden(hidden);
}

void FutureMinuteInfoBar::responseSecurityDynamic(void*)
{
    displayInfoCnts();
}

void FutureMinuteInfoBar::displayInfoCnts()
{
    DataEngine& engine = DataEngine::Instance();
    // Unlike responseDynamic, this asks neither for a controller nor for showsStockQuote: missing
    // dynamic data alone brings up the dashes.
    if (engine.securitystaticlist && engine.securitydynamiclist)
        showQuote(*engine.securitydynamiclist);
    else if (!engine.securitydynamiclist)
        showNoQuote();
    else
        newPrice->setZFVal(0);
    newPrice->setNeedsDisplay();
}

void FundMinuteInfoBar::drawRect(const gfx::Rect& rect)
{
    // Parks zdVal and zfVal along with the rest; this layout never places them, so a fund shows
    // its price and at most the first button.
    resetContainer(rect);
    newPrice->setBackgroundColor(gfx::Color::clear());
    place(newPrice, { rect.x() + 3, rect.y() + 2, 107, rect.height() - 3 });
    placeButtons(rect, false);
}

void FundMinuteInfoBar::clearViewData()
{
    // Passes the current ZF value back in, so clearing empties the text and background but leaves
    // that value alone.
    setPriceBox(gfx::Color::clear(), {}, newPrice->zfVal());
}

void FundMinuteInfoBar::responseOpenFundTrend(void*)
{
    DataEngine& engine = DataEngine::Instance();
    std::vector<OpenFundList_Stock>& funds = engine.openfundstocklist;
    const int32_t index = engine.stockfunc_curIndex;
    std::string text;
    // The index is shared engine state and may not fit the list. The sign is checked before the
    // cast, as -1 would turn into a huge size_t; an index out of range leaves the text empty.
    if (index >= 0 && static_cast<size_t>(index) < funds.size())
        text = funds[static_cast<size_t>(index)].getValueString();
    setPriceBox(gfx::Color::clear(), text, 0);
}
