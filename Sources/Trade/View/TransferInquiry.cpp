/*
 * Shows a quote's code and a kind of order in two display rows and passes both on to the quote
 * list. loadView makes the fields, and viewWillAppear then fills them and puts the picker back on
 * its first row. Turning the wheel changes the picker's row, the closing sheet copies that row's
 * text into the field, and the query button sends the kind code found at the same row.
 */
#include "Trade/View/TransferInquiry.h"

#include "Core/Log.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

// The selected picker row indexes this table directly, and the picker's texts are filled from it
// in the same order, so a kind is added or moved here alone.
const std::vector<TransferInquiry::Kind> TransferInquiry::kKinds {
    { "意向买入", "64" }, { "意向卖出", "65" }, { "定价买入", "66" }, { "定价卖出", "67" },
    { "成交确认买入", "68" }, { "成交确认卖出", "69" }, { "全部", "" },
};

void TransferInquiry::loadView()
{
    setTitle("意向行情查询");
    auto view = std::make_unique<ui::View>(ui::Screen::bounds());
    view->setBackgroundColor(gfx::Color::black());
    const double wide = ui::Screen::kWidth - wt::kFormLabelWidth;
    // The query sends the code of the quote it came from, so the field only shows it.
    m_code = wt::addFormRow(*view, 0, "证券代码", wide, &m_filter).field;
    m_code->setKeyboardType(ui::KeyboardType::NumberPad);
    m_code->setEnabled(false);
    m_kind = wt::addFormRow(*view, 1, "买卖标志", wide - 40, &m_filter).field;
    m_kind->setKeyboardType(ui::KeyboardType::NumberPad);
    m_kind->setEnabled(false);
    wt::addChooseButton(*view, this, 1, [this](ui::Control&) { SignDone(); });
    wt::addFormButton(*view, this, 2 * wt::kFormRowStep, "查询",
                      [this](ui::Control& sender) { iconAction(static_cast<ui::Button*>(&sender)); },
                      ui::ControlEventTouchDown);
    setView(std::move(view));
}

void TransferInquiry::viewWillAppear(bool animated)
{
    WTTableViewBaseController::viewWillAppear(animated);
    m_kinds.selectrow = 0;
    m_kinds.mArray.clear();
    for (const Kind& kind : kKinds)
        m_kinds.mArray.emplace_back(kind.text);
    m_kind->setText(m_kinds.mArray.front());
    m_code->setText(code);
}

void TransferInquiry::viewWillDisappear(bool animated)
{
    WTTableViewBaseController::viewWillDisappear(animated);
    m_code->resignFirstResponder();
    m_kind->resignFirstResponder();
}

void TransferInquiry::SignDone()
{
    if (!m_kinds.mArray.empty())
        wt::showPickerSheet(view(), &m_kinds, &m_kinds, this, m_kinds.selectrow, int(m_kinds.mArray.size()));
}

// The picker's row decides what is sent, not the text in the field: row 3 sends "67", row 6 an
// empty kind. Tag 0 is the one addFormButton gives its button.
void TransferInquiry::iconAction(ui::Button* sender)
{
    const int row = m_kinds.selectrow;
    if (!sender || sender->tag() != 0 || row < 0 || size_t(row) >= kKinds.size())
        return;
    const Kind& kind = kKinds[size_t(row)];
    base::log::system("quote query: code %s kind %s", code.c_str(), kind.code);
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kMarketInquirySub, code, std::string(kind.code));
}

// The wheel has already stored its row by now, so the index of the button that closed the sheet
// does not matter.
void TransferInquiry::clickedButtonAtIndex(ui::ActionSheet&, int)
{
    if (const std::string* kind = m_kinds.chosen())
        m_kind->setText(*kind);
}
