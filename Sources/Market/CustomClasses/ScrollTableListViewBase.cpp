/*
 * Shows one page of a list as two tables over the same m_rows: a fixed name column and a figure
 * table that slides sideways, both inside one vertical scroller. An answer enters through
 * applyListAnswer, which stores the list's parameters, rebuilds the header, fills the rows and
 * lays out the grid. A pull past either edge asks for the neighbouring page. m_FlipPageType
 * carries that exchange: 1 and 2 while a pull at the top or bottom waits, 4 once new contents are
 * laid out, 0 at rest. A tap is kept as position and code, so that the row can be found again
 * after a refresh.
 */
#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/ListViewAnimation.h"
#include "Market/CustomClasses/PageTurn.h"
#include "Market/CustomClasses/RealInfoComment.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Toolbar.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFigureTag = 9000;  // + column: the figure labels of a right-hand cell
constexpr int kNameInset = 5;  // the first column's names start this far in
constexpr int kNameGap = 2;    // and end this far before the sliding figures
const gfx::Color kDarkGray = gfx::Color::white(1.0 / 3);
const gfx::Color kListBackground = gfx::Color::rgba(0.063, 0.063, 0.063, 1);

} // namespace

ScrollTableListViewBase::ScrollTableListViewBase(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
    , rtList(0, 0, frame.width(), frame.height())
{
    // Set before buildViews, which takes the name column's width and the label fonts from it.
    fontsize = 15;
    setBackgroundColor(kListBackground);
    buildViews();
    // Looked at once the answer that emptied the pending list has been applied.
    base::NotificationCenter::defaultCenter().addObserver(this, kResponseNotification, [this](const base::Notification&) {
        if (m_FlipPageType == 1 || m_FlipPageType == 2)
            base::RunLoop::main().post([this, alive = lifeToken()] {
                // The posted call may run after the view is gone, so the token is tested before
                // any member is touched.
                if (!alive.expired())
                    checkLostPage();
            });
    });
}

ScrollTableListViewBase::~ScrollTableListViewBase()
{
    // The observer's closure holds this view's bare pointer and must not outlive it.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ScrollTableListViewBase::loadList()
{
    buildListHeader();
    // Until an answer brings its own order, the field with index 1 is marked as sorted with
    // direction 0, which reloadTitle shows as "▼".
    setListHeaderState(1, 0);
    reloadTitle();
}

std::unique_ptr<ListViewAnimation> ScrollTableListViewBase::makeStrip(const gfx::Rect& frame, const char* arrowImage)
{
    auto strip = std::make_unique<ListViewAnimation>(frame);
    // Hidden until reloadContents finds more rows than one page holds; a hidden strip also keeps
    // scrollViewDidEndDragging from turning the page.
    strip->setHidden(true);
    strip->setArrowImage(gfx::Image::named(arrowImage));
    strip->setTopLabelTextColor(gfx::Color::whiteColor());
    strip->setBottomLabelTextColor(gfx::Color::whiteColor());
    strip->setTopLabeltextAligment(gfx::TextAlignment::Left);
    strip->setBottomLabeltextAligment(gfx::TextAlignment::Left);
    strip->setTopLabelTextFont(gfx::Font::boldSystemFont(fontsize - 3));
    strip->setBottomLabelTextFont(gfx::Font::boldSystemFont(fontsize - 4));
    return strip;
}

void ScrollTableListViewBase::buildViews()
{
    const double w = rtList.width(), h = rtList.height();
    const double first = getonecolWidth();

    auto toolbar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, 0, w, double(kTitleRowHeight) });
    toolbar->setTintColor(gfx::Color::black());
    m_titleToolBar = addSubview(std::move(toolbar));

    auto left = std::make_unique<ui::View>(gfx::Rect { 0, 0, first, double(kTitleRowHeight) });
    left->setBackgroundColor(gfx::Color::clear());
    m_TitleViewL = addSubview(std::move(left));
    auto name = std::make_unique<ui::Label>(gfx::Rect { kNameInset, 0, first - kNameInset, double(kTitleRowHeight) });
    name->setBackgroundColor(gfx::Color::clear());
    name->setText("名称");
    name->setTextColor(gfx::Color::whiteColor());
    name->setFont(gfx::Font::boldSystemFont(fontsize));
    m_Name = m_TitleViewL->addSubview(std::move(name));

    auto header = std::make_unique<ui::ScrollView>(gfx::Rect { first, 0, w - first, double(kTitleRowHeight) });
    header->setShowsHorizontalScrollIndicator(false);
    header->setShowsVerticalScrollIndicator(false);
    header->setBounces(false);
    header->setBackgroundColor(gfx::Color::clear());
    header->setDelegate(this);
    m_TitleViewR = addSubview(std::move(header));

    auto grid = std::make_unique<ui::ScrollView>(gfx::Rect { 0, double(kTitleRowHeight), w, h - kTitleRowHeight });
    grid->setBackgroundColor(gfx::Color::clear());
    grid->setAlwaysBounceVertical(false);
    grid->setShowsVerticalScrollIndicator(true);
    grid->setDirectionalLockEnabled(true);
    grid->setDelegate(this);
    m_LScrollV = addSubview(std::move(grid));

    auto table = [this](const gfx::Rect& frame) {
        auto t = std::make_unique<MYUITableView>(frame);
        t->setBackgroundColor(gfx::Color::clear());
        t->setSeparatorColor(gfx::Color::rgba(0.275, 0.275, 0.275, 0.5));
        t->setBounces(false);
        t->setAlwaysBounceHorizontal(false);
        t->setRowHeight(getRowHeight());
        t->setDataSource(this);
        t->setDelegate(this);
        t->attach(this);
        return t;
    };
    // Built without height. reloadContents gives both tables the full height of their rows, so
    // that the vertical movement is left to m_LScrollV and the two cannot drift apart.
    m_LTableV = m_LScrollV->addSubview(table({ 0, 0, first, 0 }));

    auto columns = std::make_unique<ui::ScrollView>(gfx::Rect { first, 0, w - first, 0 });
    columns->setBackgroundColor(gfx::Color::clear());
    columns->setBounces(false);
    columns->setAlwaysBounceVertical(false);
    columns->setDirectionalLockEnabled(true);
    columns->setDelegate(this);
    m_RScrollV = m_LScrollV->addSubview(std::move(columns));
    m_RTableV = m_RScrollV->addSubview(table({ 0, 0, 0, 0 }));
    // Sideways movement belongs to m_RScrollV around the table, which scrollViewDidScroll keeps in
    // step with the header.
    m_RTableV->setScrollEnabled(false);

    // The negative y puts the strip just above the content, out of sight until the grid is pulled
    // down.
    m_topLVA = m_LScrollV->addSubview(makeStrip({ 0, -double(kPullDistance), w, double(kPullDistance) }, "downArrow.png"));
    m_bottomLVA = m_LScrollV->addSubview(
        makeStrip({ 0, h - kTitleRowHeight, w, double(kPullDistance) }, "upArrow.png"));

    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 28));
    separator->setFrame({ 0, 0, w, 2 });
    m_fistRowSepView = m_LScrollV->addSubview(std::move(separator));
}

ViewBaseController* ScrollTableListViewBase::owner() const
{
    // Null when the controller is of another type or there is none; the callers test for it.
    return dynamic_cast<ViewBaseController*>(ownerController);
}

// ---- geometry

int ScrollTableListViewBase::getonecolWidth() const
{
    // For a character width of 15 the column is 90 wide in list 102, 50 in list 211 and 80 in the
    // others.
    const int w = Util::GetSysFontWidth(fontsize);
    if (m_row == 102)
        return 6 * w;
    // Three characters and the names' 5-point inset: a time ("14:05") in bold fits.
    if (m_row == 211)
        return 3 * w + kNameInset;
    return 5 * (w + 1);
}

int ScrollTableListViewBase::getcolWidth() const
{
    // Guards the division below against a column count that is not set.
    if (LISTVIEW_COLCOUNT <= 0)
        return 0;
    // Rounded down to whole points: a list 320 wide with a first column of 80 and 3 figure columns
    // gives 239 / 3, so 79.
    return int((rtList.width() - getonecolWidth() - 1) / double(LISTVIEW_COLCOUNT));
}

int ScrollTableListViewBase::getColumnsWidth() const
{
    // The first field is the fixed name column and does not slide. The empty case is handled apart
    // because size() - 1 would wrap around.
    return m_Fields.empty() ? 0 : int(m_Fields.size() - 1) * getcolWidth();
}

// The whole columns that fit leave this much at the right edge; the figure columns slide that
// far past the last one too, so that the last column, slid to, ends clear of the edge as the
// first ones do (flush with it, its right-aligned title and figures lost their last strokes).
double ScrollTableListViewBase::getTrailingMargin() const
{
    // With a width of 320, a first column of 80 and three columns of 79, 3 points are left.
    return std::max(0.0, rtList.width() - getonecolWidth() - double(LISTVIEW_COLCOUNT) * getcolWidth());
}

// A page that does not fill the view still gets a grid more than a row taller than the view,
// so that it can always be pulled.
double ScrollTableListViewBase::getTableHeight() const
{
    const int rowHeight = getRowHeight();
    const double rows = double(m_rows.size()) * rowHeight;
    const int visible = int(rtList.height() - kTitleRowHeight);
    if (visible <= 0 || rows >= visible)
        return rows;
    // With 367 points visible and rows of 44, the rest is 15 and the height 367 - 15 + 88 + 2 =
    // 442. When the rows divide the view exactly, as 352 does, one extra row is enough: 396 + 2 =
    // 398.
    const int rest = visible % rowHeight;
    const int shortHeight = rest == 0 ? visible + rowHeight : visible - rest + 2 * rowHeight;
    return shortHeight + 2;
}

double ScrollTableListViewBase::bottomLimit() const
{
    // The offset at which the lower strip is just fully in view: the deepest normal offset plus
    // the strip's own height.
    return m_LScrollV->contentSize().height + kPullDistance - m_LScrollV->frame().height();
}

void ScrollTableListViewBase::setcolcount()
{
    // getcolWidth divides by this count, so it has to match m_row before widths are taken.
    LISTVIEW_COLCOUNT = m_row == 102 ? 2 : m_row == 211 ? 4 : 3;
}

void ScrollTableListViewBase::setFirstColTitle(const std::string& text)
{
    m_Name->setText(text);
}

std::string ScrollTableListViewBase::getTitleName() const
{
    switch (m_row) {
    case 0: return "沪深Ａ股";
    case 1: return "中小板块";
    case 2: return "沪深B股";
    case 3: return "沪深权证";
    case 11: return "上证Ａ股";
    case 12: return "上证Ｂ股";
    case 13: return "上证国债";
    case 14: return "上证基金";
    case 21: return "深证Ａ股";
    case 22: return "深证Ｂ股";
    case 23: return "深证国债";
    case 24: return "深证基金";
    case 25: return "创业板";
    case 26: return "沪深300";
    case 30: return "香港指数";
    case 31: return "国企股";
    case 32: return "红筹股";
    case 33: return "蓝筹股";
    case 34: return "AH股";
    case 35: return "香港主板";
    case 36: return "香港权证";
    case 37: return "香港债券";
    case 38: return "香港信托";
    case 101: return "大盘指数";
    case 102: return "全球指数";
    case 103: return "股指/期货";
    case 104: return "外汇市场";
    case 105: return "板块监测";
    case 106: return "最近浏览";
    case 107: return "我的自选";
    default: return "股票名称";
    }
}

// ---- state and requests

void ScrollTableListViewBase::reset()
{
    // With -1 tappedRow answers null, whatever code was kept from the last tap.
    m_rowidx = -1;
    m_stockcount = 0;
    // Zeroed before the offsets move, because scrollViewDidScroll pins the grid to a strip while
    // this is 1 or 2.
    m_FlipPageType = 0;
    m_LScrollV->setContentOffset({ 0, 0 });
    m_RScrollV->setContentOffset({ 0, 0 });
}

void ScrollTableListViewBase::clearViewData()
{
    m_rows.clear();
    // A total of 0 also makes reloadContents hide both paging strips.
    m_stockcount = 0;
    reloadTitle();
    reloadContents();
}

void ScrollTableListViewBase::requestListData(int, int, int, int, int)
{
    // The arguments are unused here: this part clears the engine's request queue and forgets the
    // tapped row, whose position means nothing in the list to come.
    DataEngine::Instance().clearRequestQueue(true);
    m_rowidx = -1;
}

void ScrollTableListViewBase::pageUp()
{
    const int n = pageSize();
    int pos = m_pos - n;
    // Paging goes round: with 45 rows and 20 a page, going up from row 0 asks for the page from
    // 40.
    if (pos < 0)
        pos = lastPageStart();
    requestListData(m_row, m_typeid, m_direct, std::max(pos, 0), n);
}

int ScrollTableListViewBase::lastPageStart() const
{
    return PageTurn::lastPageStart(m_stockcount, pageSize());
}

void ScrollTableListViewBase::turnBackWhenPastTheEnd()
{
    // If the page from 40 is answered with a total of 35, this gives 20. m_pos moves there only if
    // askPageAgain accepts, so the title and position keep describing the page that was really
    // asked for.
    const int last = PageTurn::pastTheEnd(m_pos, m_stockcount, pageSize());
    if (last < 0 || !askPageAgain(last))
        return;
    m_pos = last;
    reloadTitle();
}

void ScrollTableListViewBase::pageDown()
{
    const int n = pageSize();
    int pos = m_pos + n;
    // The other end of the round trip: with 45 rows, going down from 40 would reach 60 and starts
    // again at 0.
    if (pos >= m_stockcount)
        pos = 0;
    requestListData(m_row, m_typeid, m_direct, pos, n);
}

int ScrollTableListViewBase::calcStartPos(bool isTop) const
{
    if (isTop) {
        // These positions feed the strips' captions and step by kRangePage, whereas the requests
        // in pageUp and pageDown step by pageSize().
        const int pos = m_pos - kRangePage;
        if (pos >= 0)
            return pos;
        // Wraps to the last range: if kRangePage were 20, 45 rows would give 40, and 40 rows would
        // give 20 instead of an empty range at 40.
        const int rest = m_stockcount % kRangePage;
        return rest == 0 ? m_stockcount - kRangePage : m_stockcount - rest;
    }
    const int pos = m_pos + kRangePage;
    return pos >= m_stockcount ? 0 : pos;
}

int ScrollTableListViewBase::calcEndPos(bool isTop) const
{
    // The last range may be short, so its end is cut to the total: 40 + 20 becomes 45 in a list of
    // 45.
    return std::min(calcStartPos(isTop) + kRangePage, m_stockcount);
}

ITEM_ROW* ScrollTableListViewBase::getCurSelRow(int n)
{
    // Null for a position outside the page. The pointer given otherwise leads into m_rows and is
    // good until the rows are next filled.
    if (n < 0 || size_t(n) >= m_rows.size())
        return nullptr;
    return &m_rows[size_t(n)];
}

const ITEM_ROW* ScrollTableListViewBase::tappedRow() const
{
    if (m_rowidx < 0)
        return nullptr;
    // The position is trusted only while the same code still stands there. A refresh may have
    // reordered the rows, so the code is then searched for, and null means that it has left the
    // page.
    if (size_t(m_rowidx) < m_rows.size() && m_rows[size_t(m_rowidx)].code == m_rowCode)
        return &m_rows[size_t(m_rowidx)];
    for (const ITEM_ROW& row : m_rows)
        if (row.code == m_rowCode)
            return &row;
    return nullptr;
}

int ScrollTableListViewBase::getDspFieldCount(const std::vector<int>& shown)
{
    // Counts the non-zero flags; their values do not matter.
    return int(std::count_if(shown.begin(), shown.end(), [](int v) { return v != 0; }));
}

void ScrollTableListViewBase::setViewTitle(const std::string& text)
{
    if (ViewBaseController* screen = owner(); screen && screen->titleC)
        screen->titleC->setTitleText(text);
}

void ScrollTableListViewBase::setRScrollVProperty()
{
    for (ui::ScrollView* scroller : { m_RScrollV, m_LScrollV }) {
        scroller->setCanCancelContentTouches(true);
        scroller->setDelaysContentTouches(true);
        scroller->setExclusiveTouch(true);
    }
}

void ScrollTableListViewBase::applyListAnswer(int row, int property, int typeId, int direct, int pos, int num,
                                              int total)
{
    // The order matters: the position and total stored here are what turnBackWhenPastTheEnd
    // compares, and reloadContents measures the rows that FillRows leaves.
    setListParameters(row, property, typeId, direct, pos, num, total);
    turnBackWhenPastTheEnd();
    FillRows();
    reloadContents();
}

void ScrollTableListViewBase::setListParameters(int row, int property, int typeId, int direct, int pos, int num,
                                                int total)
{
    m_row = row;
    m_property = property;
    m_typeid = typeId;
    m_direct = direct;
    m_pos = pos;
    m_num = num;
    m_stockcount = total;
    // Runs after m_row and the other parameters are stored. setListHeaderState then marks the
    // sorted field among the new fields, and reloadTitle draws the result.
    buildListHeader();
    setListHeaderState(m_typeid, m_direct);
    reloadTitle();
}

bool ScrollTableListViewBase::isListRefreshDue(void* timer, bool tickList) const
{
    const DataEngine& engine = DataEngine::Instance();
    const ViewBaseController* screen = owner();
    if (!screen)
        return false;
    // The tick list follows the second timer and its interval, other lists the first; a view
    // without an owner screen is never due.
    return tickList ? screen->isRefreshDue(timer, engine.updatetimer2, engine.t2)
                    : screen->isRefreshDue(timer, engine.updatetimer1, engine.t1);
}

bool ScrollTableListViewBase::openIndexRide()
{
    // Opens a request group if the index figures are wanted. The result must be handed to
    // closeIndexRide, so that a group is ended exactly when one was begun.
    DataEngine& engine = DataEngine::Instance();
    if (!engine.isRequestIndexInfo)
        return false;
    engine.beginGroupPack();
    return true;
}

void ScrollTableListViewBase::closeIndexRide(bool opened)
{
    if (!opened)
        return;
    DataEngine& engine = DataEngine::Instance();
    // The wish is cleared as it is served, so the next refresh opens no group unless it is set
    // again. The index request has to go out before endGroupPack to belong to the group.
    engine.isRequestIndexInfo = false;
    engine.requestIndex();
    engine.endGroupPack();
}

void ScrollTableListViewBase::noteOwnerWholeAsk() const
{
    if (ViewBaseController* screen = owner())
        screen->noteWholeAsk();
}

void ScrollTableListViewBase::responseUpdate(void* timer)
{
    refreshStockRelInfo(timer);
}

// ---- header

void ScrollTableListViewBase::setListHeaderState(int typeId, int direct)
{
    // One sort order at a time: the field whose index equals typeId takes the direction, the
    // others get -1, which means unsorted.
    for (FIELD& field : m_Fields)
        field.m_direct = field.index == typeId ? direct : -1;
}

void ScrollTableListViewBase::reloadTitle()
{
    const double columnsWidth = getColumnsWidth();
    const double first = getonecolWidth();
    const double colWidth = getcolWidth();
    // Taken from the present frame, so that the widths below follow a view that was resized.
    rtList = { 0, 0, frame().width(), frame().height() };
    m_TitleViewL->setFrame({ 0, 0, first, double(kTitleRowHeight) });
    // The column's width follows the list row (the ticks' is narrower than the one built with).
    m_Name->setFrame({ kNameInset, 0, first - kNameInset, double(kTitleRowHeight) });
    m_TitleViewR->setFrame({ first, 0, rtList.width() - first, double(kTitleRowHeight) });
    m_TitleViewR->setContentSize({ columnsWidth, double(kTitleRowHeight) });
    m_TitleViewR->setContentInset({ 0, 0, 0, getTrailingMargin() });
    // Most answers bring the header the buttons already show (a page turn, a refresh).
    const auto sameField = [](const FIELD& a, const FIELD& b) {
        return a.m_title == b.m_title && a.m_cr == b.m_cr && a.m_direct == b.m_direct && a.index == b.index;
    };
    // The frames above are set at every call, but the buttons are made again only if a field, the
    // column width or the font size changed. An empty button array forces the building, as on the
    // first call.
    if (!m_btnArray.empty() && colWidth == m_titleColWidth && fontsize == m_titleFontSize
        && std::equal(m_Fields.begin(), m_Fields.end(), m_titleFields.begin(), m_titleFields.end(), sameField))
        return;
    // The array holds bare pointers to views the header owns, so it is cleared as soon as they are
    // taken out.
    for (ui::Button* button : m_btnArray)
        button->removeFromSuperview();
    m_btnArray.clear();
    // Recorded before the early return for an empty header, so the next comparison is made against
    // what is really shown.
    m_titleFields = m_Fields;
    m_titleColWidth = colWidth;
    m_titleFontSize = fontsize;
    if (m_Fields.empty())
        return;

    const FIELD& name = m_Fields.front();
    if (name.m_cr)
        m_Name->setTextColor(*name.m_cr);
    m_Name->setText(name.m_title);
    m_Name->setTextAlignment(gfx::TextAlignment(ONECOLALIGNMENT));

    const int h = Util::GetSysFontHeight2(fontsize);
    // Starts at 1 because field 0 is the fixed name title. The field's position becomes the
    // button's tag, by which titleAction finds it again.
    for (size_t i = 1; i < m_Fields.size(); ++i) {
        const FIELD& field = m_Fields[i];
        // The sorted column gets a rounded button with a smaller font, which leaves room for the
        // arrow: "▼" for direction 0, "▲" for 1.
        const bool sorted = field.m_direct == 0 || field.m_direct == 1;
        const double x = double(i - 1) * colWidth;
        std::unique_ptr<ui::Button> button;
        if (sorted) {
            button = std::make_unique<ui::Button>(ui::ButtonType::RoundedRect,
                                                  gfx::Rect { x + 3, double(int((kTitleRowHeight - h - 5) * 0.5)), colWidth, double(h + 3) });
            button->setFont(gfx::Font::boldSystemFont(fontsize - 2));
            button->setTitleColor(kDarkGray);
        } else {
            button = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { x, 5, colWidth, 25 });
            button->setFont(gfx::Font::boldSystemFont(fontsize));
            button->setTitleColor(field.m_cr ? *field.m_cr : gfx::Color::whiteColor());
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        }
        button->setBackgroundColor(gfx::Color::clear());
        button->setTag(int(i));
        button->setExclusiveTouch(true);
        button->addTarget(this, [this](ui::Control& sender) { titleAction(static_cast<ui::Button&>(sender)); },
                          ui::ControlEventTouchUpInside);
        // An index of -1 marks a column that cannot be sorted; it gives no sign of being pressed,
        // and titleAction ignores its tap.
        if (field.index != -1) {
            button->setTitleColor(kDarkGray, ui::ControlStateHighlighted);
            button->setShowsTouchWhenHighlighted(true);
        }
        button->setTitle(field.m_title + (field.m_direct == 0 ? "▼" : field.m_direct == 1 ? "▲" : ""));
        m_btnArray.push_back(m_TitleViewR->addSubview(std::move(button)));
    }
}

void ScrollTableListViewBase::titleAction(ui::Button& button)
{
    const int t = button.tag();
    base::log::system("btn tag:%d", t);
    if (t < 0 || size_t(t) >= m_Fields.size())
        return;
    const FIELD& field = m_Fields[size_t(t)];
    // A tap on an unsorted column asks for its own index with direction 0; on the sorted one it
    // keeps the index and swaps 0 and 1. The page position stays as it is in both cases.
    if (field.m_direct == -1) {
        if (field.index != -1)
            requestListData(m_row, field.index, 0, m_pos, m_num);
        return;
    }
    requestListData(m_row, m_typeid, field.m_direct == 0 ? 1 : 0, m_pos, m_num);
}

// ---- grid

void ScrollTableListViewBase::reloadContents()
{
    const double tableHeight = getTableHeight();
    const double w = rtList.width(), h = rtList.height();
    const double first = getonecolWidth();
    const double columnsWidth = getColumnsWidth();

    // With more rows than a page, both strips name the range a pull would bring, and any loading
    // state from the last pull is ended.
    if (m_stockcount > pageSize()) {
        for (bool isTop : { true, false }) {
            ListViewAnimation* strip = isTop ? m_topLVA : m_bottomLVA;
            strip->setHidden(false);
            strip->setStartPos(calcStartPos(isTop));
            strip->setEndPos(calcEndPos(isTop));
            strip->setTotalCount(m_stockcount);
            strip->endRefreshAction(isTop);
        }
    } else {
        m_topLVA->setHidden(true);
        m_bottomLVA->setHidden(true);
    }

    m_LScrollV->setFrame({ 0, double(kTitleRowHeight), w, h - kTitleRowHeight });
    m_RScrollV->setFrame({ first, 0, w - first, tableHeight });
    m_LTableV->setFrame({ 0, 0, first, tableHeight });
    // The rows' separators run on under the margin after the last column.
    m_RTableV->setFrame({ 0, 0, columnsWidth + getTrailingMargin(), tableHeight });
    m_LScrollV->setContentSize({ w, tableHeight });
    m_RScrollV->setContentSize({ columnsWidth, tableHeight });
    m_RScrollV->setContentInset({ 0, 0, 0, getTrailingMargin() });
    // Comes after the frames and content sizes, since placeGrid works out how far the grid may
    // scroll from them.
    placeGrid(tableHeight, columnsWidth);

    // Taken out and added again so that it is the last subview but for later additions, and lies
    // over the tables' first row.
    ui::ViewPtr separator = m_fistRowSepView->removeFromSuperview();
    separator->setFrame({ 0, 0, w, 2 });
    m_LScrollV->addSubview(std::move(separator));
    m_topLVA->setFrame({ 0, -double(kPullDistance), w, double(kPullDistance) });
    // Directly below the content, where bottomLimit expects it; it has to move whenever the
    // table's height changes.
    m_bottomLVA->setFrame({ 0, tableHeight, w, double(kPullDistance) });

    // fillFigureCell adds the figure labels it fills to this array, so it is emptied before the
    // tables are loaded.
    m_colFieldsArray.clear();
    reloadTables();
}

void ScrollTableListViewBase::startAfresh()
{
    // With no list recorded, the next placeGrid sees a different list whatever its name and starts
    // it from the top left.
    m_laidList.reset();
    m_LScrollV->setContentOffset({ 0, 0 });
    m_RScrollV->setContentOffset({ 0, 0 });
}

void ScrollTableListViewBase::placeGrid(double tableHeight, double columnsWidth)
{
    // The sideways place is kept while the list stays the same, also across page turns, so the
    // reader goes on seeing the same columns.
    std::string shown = shownList();
    const bool another = m_laidList != shown;
    m_laidList = std::move(shown);
    if (another)
        m_RScrollV->setContentOffset({ 0, 0 });
    if (m_FlipPageType != 0) {
        // The pull has been answered. State 4 holds the new page at its top, against a glide still
        // running from the pull, until scrollViewDidEndDecelerating or the next drag sets 0.
        m_FlipPageType = 4;
        m_LScrollV->setContentOffset({ 0, 0 });
        return;
    }
    if (another) {
        m_LScrollV->setContentOffset({ 0, 0 });
        return;
    }
    // The same list come back shorter (or narrower): the nearest place it still has. A grid under
    // the finger, or gliding, is left to settle within the rows itself.
    const auto moving = [](const ui::ScrollView* s) { return s->isTracking() || s->isDecelerating(); };
    // In a frame of 367, a table cut from 880 to 442 can scroll to 75 instead of 513, so an offset
    // of 300 moves to 75.
    const double deepest = std::max(0.0, tableHeight - m_LScrollV->frame().height());
    if (!moving(m_LScrollV) && m_LScrollV->contentOffset().y > deepest)
        m_LScrollV->setContentOffset({ 0, deepest });
    // Six columns of 79 with a margin of 3 in a frame of 240 allow 237, exactly three columns, so
    // the last ones also start on a column edge.
    const double widest = std::max(0.0, columnsWidth + getTrailingMargin() - m_RScrollV->frame().width());
    if (!moving(m_RScrollV) && m_RScrollV->contentOffset().x > widest)
        m_RScrollV->setContentOffset({ widest, 0 });
}

int ScrollTableListViewBase::numberOfRowsInSection(ui::TableView&, int)
{
    return int(m_rows.size());
}

double ScrollTableListViewBase::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return getRowHeight();
}

ui::TableViewCellPtr ScrollTableListViewBase::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // A path beyond the present rows gets an empty cell rather than an access outside m_rows.
    if (path.row < 0 || size_t(path.row) >= m_rows.size())
        return ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, "Cell"));
    const ITEM_ROW& row = m_rows[size_t(path.row)];
    return &table == m_LTableV ? nameCell(table, row) : figureCell(table, row);
}

ui::TableViewCellPtr ScrollTableListViewBase::nameCell(ui::TableView& table, const ITEM_ROW& row)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    // The cast fails both for an empty reuse queue and for a cell of another type, so the
    // static_cast below holds in either case.
    if (!dynamic_cast<hasDetailLabelCell*>(cell.get())) {
        cell.reset(new hasDetailLabelCell("Cell"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    fillNameCell(static_cast<hasDetailLabelCell&>(*cell), row);
    return cell;
}

void ScrollTableListViewBase::fillNameCell(hasDetailLabelCell& cell, const ITEM_ROW& row)
{
    cell.setBackgroundColor(gfx::Color::clear());
    const double R = getRowHeight();
    const double first = getonecolWidth();
    const auto alignment = gfx::TextAlignment(ONECOLALIGNMENT);
    const ITEM* name = row.m_items.empty() ? nullptr : &row.m_items.front();
    cell.setSubjectText(name ? name->m_title : std::string());
    if (name && name->m_cr)
        cell.setSubjectTextColor(*name->m_cr);
    cell.setSubjectInfoFont(gfx::Font::boldSystemFont(fontsize));
    cell.setSubjectTextAlignment(alignment);
    // Inset 5 and ending 2 points before the column's edge: a name as wide as the column
    // touched the figures slid under that edge; a longer one is shortened with "…".
    const double width = first - kNameInset - kNameGap;
    if (!isDetailIfotype) {
        cell.setSubjectLabelFrame({ kNameInset, 0, width, R });
        // A reused cell may still carry a code from the two-line form, so the text is emptied.
        cell.setDetailText({});
        return;
    }
    // Two lines: in a row of 40 the name takes 0 to 24 and the code 20 to 36. The frames overlap a
    // little, which leaves more height for the larger type.
    cell.setSubjectLabelFrame({ kNameInset, 0, width, R * 0.6 });
    cell.setDetailLabelFrame({ kNameInset, R * 0.5, width, R * 0.4 });
    cell.setDetailText(std::string(SecurityCode::shown(row.code)));
    cell.setDetailInfoFont(gfx::Font::boldSystemFont(fontsize - 2));
    if (const gfx::Color* blue = ColorConstant::Instance().getColorWith("clrBlueText"))
        cell.setDetailTextColor(*blue);
    cell.setDetailTextAlignment(alignment);
}

ui::TableViewCellPtr ScrollTableListViewBase::figureCell(ui::TableView& table, const ITEM_ROW& row)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell.reset(new ui::TableViewCell(ui::TableViewCellStyle::Default, "Cell"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    fillFigureCell(*cell, row);
    return cell;
}

// A cell keeps its labels from one page to the next: only their frames, texts and colours change.
void ScrollTableListViewBase::fillFigureCell(ui::TableViewCell& cell, const ITEM_ROW& row)
{
    cell.setBackgroundColor(gfx::Color::clear());
    ui::View* content = cell.contentView();
    // The shorter of the two counts, so that a row with fewer items than the header has fields is
    // never read past its end.
    const int columns = int(std::min(m_Fields.size(), row.m_items.size()));
    // A reused cell may hold more columns than are needed now. The tags run without gaps from
    // column 1, so the first missing tag ends the search; starting at 0 would stop it at once,
    // since no label has that tag.
    for (int i = std::max(columns, 1); ui::View* extra = content->viewWithTag(kFigureTag + i); ++i)
        extra->removeFromSuperview();
    const double R = getRowHeight();
    const double colWidth = getcolWidth();
    const gfx::Font font = gfx::Font::boldSystemFont(fontsize);
    for (int i = 1; i < columns; ++i) {
        auto* label = static_cast<ui::Label*>(content->viewWithTag(kFigureTag + i));
        if (!label) {
            auto made = std::make_unique<ui::Label>();
            made->setBackgroundColor(gfx::Color::clear());
            made->setTextAlignment(gfx::TextAlignment::Right);
            made->setTag(kFigureTag + i);
            label = content->addSubview(std::move(made));
        }
        // The same (i - 1) * colWidth as in the header, which keeps the figures under their titles
        // while both slide by one offset.
        label->setFrame({ double(i - 1) * colWidth, 0, colWidth, R });
        label->setFont(font);
        setColoredText(label, row.m_items[size_t(i)].m_title, row.m_items[size_t(i)].m_cr);
        m_colFieldsArray.emplace_back(label);
    }
}

// The same number of rows of the same height: the cells shown take the new rows in place, so
// that nothing unchanged is drawn again (a refresh of the page shown changes a few figures).
void ScrollTableListViewBase::reloadTables()
{
    // Compared with the shape recorded at the last load, before the record is overwritten. If 20
    // rows are followed by 20 rows of the same height, the visible cells are refilled; 20 followed
    // by 15 reloads both tables.
    const bool sameShape = m_tableRows == m_rows.size() && m_tableRowHeight == getRowHeight();
    m_tableRows = m_rows.size();
    m_tableRowHeight = getRowHeight();
    if (!sameShape) {
        m_LTableV->setRowHeight(getRowHeight());
        m_RTableV->setRowHeight(getRowHeight());
        m_LTableV->reloadData();
        m_RTableV->reloadData();
        return;
    }
    for (MYUITableView* table : { m_LTableV, m_RTableV })
        for (ui::TableViewCell* cell : table->visibleCells()) {
            const auto path = table->indexPathForCell(cell);
            // A cell without a path, or with one beyond the new rows, is passed over.
            if (!path || path->row < 0 || size_t(path->row) >= m_rows.size())
                continue;
            const ITEM_ROW& row = m_rows[size_t(path->row)];
            if (table == m_RTableV)
                fillFigureCell(*cell, row);
            else if (auto* name = dynamic_cast<hasDetailLabelCell*>(cell))
                fillNameCell(*name, row);
        }
}

// ---- touches on the rows: both tables show the same rows, matched by position

void ScrollTableListViewBase::highlightRow(int row)
{
    static const gfx::Color kHighlight = gfx::Color::rgba(2 / 255.0, 114 / 255.0, 237 / 255.0, 1);
    for (MYUITableView* table : { m_LTableV, m_RTableV })
        for (ui::TableViewCell* cell : table->visibleCells()) {
            const auto path = table->indexPathForCell(cell);
            // Every other visible cell is cleared in the same pass, so one row at most is lit, and
            // -1 matches none and clears them all.
            cell->setBackgroundColor(path && path->row == row ? kHighlight : gfx::Color::clear());
        }
}

void ScrollTableListViewBase::tableViewRowTouchBeginAtIndexPath(MYUITableView&, ui::IndexPath path)
{
    highlightRow(path.row);
}

void ScrollTableListViewBase::tableViewRowTouchMoveAtIndexPath(MYUITableView&, ui::IndexPath)
{
    // A finger that moves is scrolling rather than choosing, so the highlight goes.
    highlightRow(-1);
}

void ScrollTableListViewBase::tableViewRowTouchEndAtIndexPath(MYUITableView&, ui::IndexPath path)
{
    const int r = path.row;
    for (MYUITableView* table : { m_LTableV, m_RTableV })
        if (ui::TableViewCell* cell = table->cellForRowAtIndexPath({ 0, r }))
            cell->setBackgroundColor(gfx::Color::clear());
    // While a page is awaited the rows shown are about to be replaced, so a tap on them opens
    // nothing.
    if (m_FlipPageType == 1 || m_FlipPageType == 2)
        return;
    ITEM_ROW* row = getCurSelRow(r);
    if (!row)
        return;
    if (row->pid != 0 && !row->m_items.empty()) {
        // Stored before onClicked, so that the receiver already finds the tapped row's name in the
        // engine.
        DataEngine::Instance().planename = row->m_items.front().m_title;
        base::log::system("planename:%s", row->m_items.front().m_title.c_str());
    }
    // Position and code are kept together, since tappedRow tests one against the other after a
    // refresh.
    m_rowidx = r;
    m_rowCode = row->code;
    if (m_operation)
        m_operation->onClicked(this, row);
}

// ---- pulling past the edges

void ScrollTableListViewBase::scrollViewDidScroll(ui::ScrollView& s)
{
    // Header and figures drive each other: whichever slides hands its x to the other, which keeps
    // its own y.
    if (&s == m_TitleViewR) {
        m_RScrollV->setContentOffset({ s.contentOffset().x, m_RScrollV->contentOffset().y });
        return;
    }
    if (&s == m_RScrollV) {
        m_TitleViewR->setContentOffset({ s.contentOffset().x, m_TitleViewR->contentOffset().y });
        return;
    }
    if (&s != m_LScrollV)
        return;

    const double y = s.contentOffset().y;
    const double limit = bottomLimit();
    // Past the limit the arrow turns to show that letting go will load. It turns back when the
    // grid returns, unless that strip's page is already awaited.
    if (y > limit) {
        m_bottomLVA->changArrowAnimate(false, true);
        if (m_FlipPageType == 2)
            m_bottomLVA->setTopLabelTxt(ListViewAnimation::kLoadingText);
    } else if (m_FlipPageType != 2) {
        m_bottomLVA->resetArrowAnimate(false, true);
    }
    if (y < -kPullDistance) {
        m_topLVA->changArrowAnimate(true, true);
        if (m_FlipPageType == 1)
            m_topLVA->setTopLabelTxt(ListViewAnimation::kLoadingText);
    } else if (m_FlipPageType != 1) {
        m_topLVA->resetArrowAnimate(true, true);
    }

    // While a page is awaited the grid is held with the strip in view; in state 4 it is held at
    // the top. This is why any code that moves the grid elsewhere has to set m_FlipPageType to 0
    // first.
    if (m_FlipPageType == 2)
        s.setContentOffset({ 0, limit });
    else if (m_FlipPageType == 1)
        s.setContentOffset({ 0, -double(kPullDistance) });
    else if (m_FlipPageType == 4)
        s.setContentOffset({ 0, 0 });
}

void ScrollTableListViewBase::scrollViewDidEndDragging(ui::ScrollView& s, bool)
{
    if (&s != m_LScrollV)
        return;
    const double y = s.contentOffset().y;
    const double limit = bottomLimit();
    if (y > limit && !m_bottomLVA->isHidden()) {
        s.setContentOffset({ 0, limit });
        m_bottomLVA->startRefreshAction();
        // Set before the request, so that placeGrid takes the answer for a page turn and shows the
        // new page from its top.
        m_FlipPageType = 2;
        pageDown();
        // Has to follow pageDown, since it copies the kinds of request that are pending at this
        // moment.
        notePageRequests();
    } else if (y < -kPullDistance && !m_topLVA->isHidden()) {
        s.setContentOffset({ 0, -double(kPullDistance) });
        m_topLVA->startRefreshAction();
        m_FlipPageType = 1;
        pageUp();
        notePageRequests();
    } else {
        // A drag that ends within the rows, or on a list of one page whose strips are hidden,
        // leaves the grid free.
        m_FlipPageType = 0;
    }
}

void ScrollTableListViewBase::scrollViewDidEndDecelerating(ui::ScrollView& s)
{
    if (&s != m_LScrollV)
        return;
    // When the glide ends, 1 and 2 stay pinned to their strip, still waiting, while 4 is released
    // to 0 and the grid scrolls freely again.
    if (m_FlipPageType == 2) {
        s.setContentOffset({ 0, bottomLimit() });
    } else if (m_FlipPageType == 1) {
        s.setContentOffset({ 0, -double(kPullDistance) });
    } else if (m_FlipPageType == 4) {
        s.setContentOffset({ 0, 0 });
        m_FlipPageType = 0;
    }
}

// Lists page with requests of their own kinds (quote lists, funds, futures, pools): the kinds
// pending right after the page was asked for are the ones its answer comes by.
void ScrollTableListViewBase::notePageRequests()
{
    m_pageRequests.clear();
    for (const RequestData& r : DataEngine::Instance().requestObserver)
        m_pageRequests.push_back(r.reqId);
}

void ScrollTableListViewBase::checkLostPage()
{
    // An answer that was laid out has already turned the state to 4, so this goes on only for a
    // pull that is still waiting.
    if (m_FlipPageType != 1 && m_FlipPageType != 2)
        return;
    const auto& pending = DataEngine::Instance().requestObserver;
    // A pending request of a noted kind may still bring the page. With none left no answer can
    // come, and the pull is undone below.
    if (std::any_of(pending.begin(), pending.end(), [this](const RequestData& r) {
            return std::find(m_pageRequests.begin(), m_pageRequests.end(), r.reqId) != m_pageRequests.end();
        }))
        return;
    const bool isTop = m_FlipPageType == 1;
    // Zeroed before the offset is set, otherwise scrollViewDidScroll would push the grid back to
    // the strip.
    m_FlipPageType = 0;
    ListViewAnimation* strip = isTop ? m_topLVA : m_bottomLVA;
    strip->endRefreshAction(isTop);
    strip->resetArrowAnimate(isTop, true);
    // A failed pull at the bottom returns to the last rows and one at the top to the first, so the
    // reader stays where the pull began.
    const double bottom = std::max(0.0, m_LScrollV->contentSize().height - m_LScrollV->frame().height());
    m_LScrollV->setContentOffset({ 0, isTop ? 0.0 : bottom });
}

// ---- the real-time comment

void ScrollTableListViewBase::refreshStockRelInfo(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    ViewBaseController* screen = owner();
    if (!engine.isEnableRealInfo || !screen || !screen->isviewupdate)
        return;
    // The null test comes first because an unset updatetimer6 would equal a null timer. A tick
    // that finds the engine busy is skipped without being made up for here.
    if (!timer || timer != engine.updatetimer6.get() || engine.isbusy)
        return;
    RealInfoComment::request();
}

void ScrollTableListViewBase::responseStockRelInfo(void*)
{
    m_realInfo.responseStockRelInfo(owner());
}
