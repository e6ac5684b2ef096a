/*
 * Fills a title band and three caption/value rows from the engine's stock series. The constructor
 * fixes the layout. An answer copies the title, and with a series also the rank, into the view's
 * own strings and asks for a redraw. drawRect then puts the title on the labels and reads
 * attention and price straight from the engine's last item, so those two follow the series at
 * drawing time while the copied strings date from the last answer.
 */
#include "Market/View/AttentionStockInfoView.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ThemeColour.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/SecurityCode.h"

#include <charconv>

namespace {

constexpr int kInfoFontSize = 14;
// Top to bottom, in the same order as cells 0 to 2 in drawDetailDynamicInfo; a change here needs
// the same change there.
constexpr const char* kInfoCaptions[] = { "排名", "关注度", "价格(元)" };

std::unique_ptr<ui::Label> titleLabel(const gfx::Rect& frame, int size, const gfx::Color& colour)
{
    auto label = std::make_unique<ui::Label>(frame);
    label->setTextColor(colour);
    label->setFont(gfx::Font::boldSystemFont(size));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

} // namespace

AttentionStockInfoView::AttentionStockInfoView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kInfoFontSize;
    const double W = frame.width(), H = frame.height();
    // With W 104 and H 100 the band is 35 high and ends at y 37; the two columns start there at x
    // 2 and x 52, each 50 wide and 63 high, ending at y 100.
    const double band = 0.35 * H;
    rtTitle = { 2, 2, W - 4, band };
    rtDetailStatic = { 2, band + 2, (W - 4) / 2, H - 2 - band };
    rtDetailDynamic = { 2 + (W - 4) / 2, band + 2, (W - 4) / 2, H - 2 - band };

    auto background = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    background->setFrame({ 2, 2, W - 4, band });
    imgViewBG = addSubview(std::move(background));
    // The two labels overlap by a tenth of the band.
    labelName = addSubview(titleLabel({ 2, 2, W - 4, 0.55 * band }, 18, theme::kWhite));
    labelCode = addSubview(titleLabel({ 2, 0.45 * band + 2, W - 4, 0.5 * band }, 16,
                                      *ColorConstant::Instance().getColorWith("clrText")));
    setBackgroundColor(gfx::Color::clear());
}

bool AttentionStockInfoView::isCurrentSecurity() const
{
    return shownCode.empty() || shownCode == DataEngine::Instance().stk_code;
}

void AttentionStockInfoView::takeTitle()
{
    const DataEngine& e = DataEngine::Instance();
    m_code = shownCode.empty() ? e.stk_code : shownCode;
    // The engine's name belongs to its own stk_code, so another shown code gets an empty name and
    // the title shows the code alone.
    m_name = isCurrentSecurity() ? e.stk_name : std::string();
}

void AttentionStockInfoView::responseAttentionTrendStock(void*)
{
    char rank[8];
    // to_chars writes no terminating zero, so the string is taken from the returned end. Eight
    // characters hold ranks up to 99999999.
    const auto end = std::to_chars(rank, rank + sizeof rank, DataEngine::Instance().attenSortId).ptr;
    sortIdStr.assign(rank, end);
    takeTitle();
    setNeedsDisplay();
}

void AttentionStockInfoView::responseNoData()
{
    // The rank is left as it was; with an empty series drawRect skips the figures and the captions
    // stand alone.
    takeTitle();
    setNeedsDisplay();
}

void AttentionStockInfoView::clearViewData()
{
    DataEngine::Instance().stockAttentionTrendList.clear();
    // Emptying the labels takes the text away without waiting for the redraw; m_code and m_name
    // must go as well, or drawTitleInfo would put the old title back.
    labelName->setText("");
    labelCode->setText("");
    sortIdStr.clear();
    m_code.clear();
    m_name.clear();
    setNeedsDisplay();
}

void AttentionStockInfoView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    drawAsix(context, rect);
    drawDetailStaticInfo(rtDetailStatic);
    drawTitleInfo();
    // drawDetailDynamicInfo takes back() of the series, which is undefined on an empty one.
    if (!DataEngine::Instance().stockAttentionTrendList.empty())
        drawDetailDynamicInfo(rtDetailDynamic);
}

void AttentionStockInfoView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    Gdip::drawRect(context, { rt.x() + 1, rt.y() + 1, rt.width() - 2, rt.height() - 1 }, &theme::kGrey);
}

void AttentionStockInfoView::drawDetailStaticInfo(const gfx::Rect& rt)
{
    // Both detail rectangles have the same top and height, so thirds of each keep a caption level
    // with its value: a height of 63 gives rows of 21.
    const double row = rt.height() / 3;
    for (int k = 0; k < 3; ++k)
        Gdip::drawStringInRect2(true, fontsize, true, kInfoCaptions[k], { rt.x() + 4, rt.y() + k * row, rt.width() - 4, row },
                                gfx::TextAlignment::Left, &theme::kWhite);
}

void AttentionStockInfoView::drawTitleInfo()
{
    labelName->setText(m_name);
    labelCode->setText(std::string(SecurityCode::shown(m_code)));
}

void AttentionStockInfoView::drawDetailDynamicInfo(const gfx::Rect& rt)
{
    AttentionTrendListItem& last = DataEngine::Instance().stockAttentionTrendList.back();
    const double row = rt.height() / 3;
    auto cell = [&](int k) { return gfx::Rect { rt.x(), rt.y() + k * row, rt.width() - 4, row }; };
    // Another security's quote says nothing about this price.
    const gfx::Color* priceColour = isCurrentSecurity() ? last.getPriceColor() : ColorConstant::blackColor();
    Gdip::drawStringInRect2(true, fontsize, true, sortIdStr, cell(0), gfx::TextAlignment::Right, &theme::kWhite);
    Gdip::drawStringInRect2(true, fontsize, true, last.getAttentionString(), cell(1), gfx::TextAlignment::Right, &theme::kWhite);
    Gdip::drawStringInRect2(true, fontsize, true, last.getPriceString(), cell(2), gfx::TextAlignment::Right, priceColour);
}
