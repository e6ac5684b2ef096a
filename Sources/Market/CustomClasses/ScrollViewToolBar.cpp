/*
 * Builds and lays out a toolbar whose parts are created once and then move between two owners: the
 * base view while shown and m_parked while out of the layout. layoutBar parks everything, then
 * puts back the visible parts in drawing order and gives the item strip the width that remains.
 * The item buttons belong to the strip and are rebuilt from scrollItemArray. Page arrows are
 * handled here, while taps on fixed buttons and items are passed to the attached receiver, if
 * there is one.
 */
#include "Market/CustomClasses/ScrollViewToolBar.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/ScrollViewToolBarOperation.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

// The shared handlers tell the buttons apart by these tags; the second fixed button has tag 1.
constexpr int kBtn1Tag = 0;
constexpr int kPrevTag = 2;
constexpr int kNextTag = 3;

const gfx::Color kFixedButtonColour = gfx::Color::rgba(98 / 255.0, 117 / 255.0, 148 / 255.0, 0.8);

std::unique_ptr<ui::ImageView> stretchedImage(const char* name, const gfx::Rect& frame)
{
    auto view = std::make_unique<ui::ImageView>(gfx::Image::named(name).stretchable(0, 0));
    view->setFrame(frame);
    return view;
}

} // namespace

ScrollViewToolBar::ScrollViewToolBar(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kBarFontSize;
    const double w = frame.width(), h = frame.height();
    baseBarView = addSubview(std::make_unique<ui::View>(gfx::Rect { 0, 0, w, h }));

    auto fixedButton = [&](double x, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, { x, 1, kButtonWidth, h - 2 });
        b->setBackgroundColor(kFixedButtonColour);
        b->setFont(gfx::Font::boldSystemFont(fontsize));
        b->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
        b->setTitleColor(gfx::Color::gray(), ui::ControlStateHighlighted);
        b->setTag(tag);
        b->addTarget(this, [this](ui::Control& s) { scrollBarBtnAction(s); }, ui::ControlEventTouchUpInside);
        ui::Button* raw = b.get();
        // Parts start out parked; addToBase finds them here when layoutBar first runs. The raw
        // pointers kept in members own nothing.
        m_parked.push_back(ui::ViewPtr(b.release()));
        return raw;
    };
    btn1 = fixedButton(0, kBtn1Tag);
    btn2 = fixedButton(kButtonWidth, 1);

    auto arrow = [&](double x, const char* image, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, { x, 0, kArrowWidth, h });
        b->setImage(gfx::Image::named(image));
        b->setTag(tag);
        b->addTarget(this, [this](ui::Control& s) { pageAction(s); }, ui::ControlEventTouchUpInside);
        ui::Button* raw = b.get();
        m_parked.push_back(ui::ViewPtr(b.release()));
        return raw;
    };
    btnPrevPage = arrow(2 * kButtonWidth, "Left_TR.png", kPrevTag);
    btnNextPage = arrow(w - kArrowWidth, "Right_TR.png", kNextTag);

    // The width assumes both fixed buttons and both arrows: 2 * 45 + 2 * 30 = 150. layoutBar sets
    // it again from what is really shown.
    auto strip = std::make_unique<ui::ScrollView>(gfx::Rect { 2 * kButtonWidth + kArrowWidth, 0, w - 150, h });
    strip->setBackgroundColor(gfx::Color::clear());
    strip->setScrollEnabled(true);
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    // A quick swipe over the items pages the strip; a later drag still cancels the item's press.
    strip->setDelaysContentTouches(true);
    strip->setCanCancelContentTouches(true);
    scrollBar = strip.get();
    m_parked.push_back(ui::ViewPtr(strip.release()));

    auto image = [&](const char* name) {
        auto view = stretchedImage(name, { 0, 0, w, h });
        ui::View* raw = view.get();
        m_parked.push_back(ui::ViewPtr(view.release()));
        return raw;
    };
    m_background = image("seperator.png");
    for (ui::View*& separator : m_separators)
        separator = image("BG_ScrollView.png");
    // Must come last, since it uses the buttons, the strip, the background and the separators.
    layoutBar();
}

ScrollViewToolBar::~ScrollViewToolBar() = default;

// buttonIndex is the number reported to the receiver on a tap; -1 means that taps are not
// reported.
void ScrollViewToolBar::setBtn1Title(const std::string& title, int buttonIndex)
{
    btn1->setTitle(title);
    btn1Index = buttonIndex;
}

void ScrollViewToolBar::setBtn2Title(const std::string& title, int buttonIndex)
{
    btn2->setTitle(title);
    btn2Index = buttonIndex;
}

void ScrollViewToolBar::setBtn1Hidden(bool hidden)
{
    isHiddenBtn1 = hidden;
    layoutBar();
}

void ScrollViewToolBar::setBtn2Hidden(bool hidden)
{
    isHiddenBtn2 = hidden;
    layoutBar();
}

// Hides the arrows but keeps their room, so the strip does not change its width.
void ScrollViewToolBar::setPageBtnHidden(bool hidden)
{
    btnPrevPage->setHidden(hidden);
    btnNextPage->setHidden(hidden);
}

// Existing item buttons keep their old width until setScrollBarFrame rebuilds them, so set the
// width before the items.
void ScrollViewToolBar::setItemWidthInBar(int width)
{
    if (width > 0)
        itemWidth = width;
}

void ScrollViewToolBar::setScrollBarItems(const std::vector<std::string>& items)
{
    scrollItemArray = items;
    setScrollBarFrame();
}

void ScrollViewToolBar::setItemColours(ui::Button* item, bool selected)
{
    const gfx::Color white = gfx::Color::whiteColor(), grey = gfx::Color::gray();
    item->setTitleColor(selected ? white : grey, ui::ControlStateNormal);
    item->setTitleColor(selected ? grey : white, ui::ControlStateHighlighted);
}

// An index outside the list, such as -1, turns the whole row grey. The index is remembered and
// used again when the items are rebuilt.
void ScrollViewToolBar::setHighlightSelectedItem(int index)
{
    curSelIndex = index;
    for (size_t i = 0; i < btnItemArray.size(); ++i)
        btnItemArray[i]->setTitleColor(int(i) == index ? gfx::Color::whiteColor() : gfx::Color::gray(),
                                       ui::ControlStateNormal);
}

// Rebuilds the item buttons. Width, first tag and selection are read here, so they have to be set
// beforehand.
void ScrollViewToolBar::setScrollBarFrame()
{
    for (ui::Button* item : btnItemArray)
        item->removeFromSuperview();
    // The buttons have just been taken out of the strip, so the raw pointers to them must go
    // before new ones are added.
    btnItemArray.clear();

    const gfx::Rect strip = scrollBar->frame();
    for (size_t i = 0; i < scrollItemArray.size(); ++i) {
        const int index = int(i);
        // With an item width of 60 and a first tag of 100, the third item lies at 1 + 2 * 60 = 121
        // and has tag 102.
        auto item = ui::Button::create(ui::ButtonType::Custom,
                                       { 1.0 + index * itemWidth, 0, double(itemWidth), strip.height() });
        item->setTitle(scrollItemArray[i]);
        item->setFont(gfx::Font::boldSystemFont(fontsize));
        item->setTag(scrollBarBtnTag + index);
        setItemColours(item.get(), index == curSelIndex);
        item->addTarget(this, [this](ui::Control& s) { scrollbarItemAction(s); }, ui::ControlEventTouchUpInside);
        btnItemArray.push_back(scrollBar->addSubview(std::move(item)));
    }
    setStripContentSize();
}

// Rounds the content up to whole pages. A strip 170 wide with items of 60 holds 2 a page, so 5
// items need 3 pages and a content width of 510. With no items the width is 0; with no item width
// set, everything counts as one page.
void ScrollViewToolBar::setStripContentSize()
{
    const gfx::Rect strip = scrollBar->frame();
    // At least one item a page, so that no width makes the page count divide by zero.
    const int count = int(btnItemArray.size());
    const int perPage = itemWidth > 0 ? std::max(1, int(strip.width() / itemWidth)) : std::max(1, count);
    const int pages = count / perPage + (count % perPage ? 1 : 0);
    scrollBar->setContentSize({ std::floor(pages * strip.width()), strip.height() });
}

void ScrollViewToolBar::setScrollBarContentsOffset(gfx::Point offset, bool animated)
{
    scrollBar->setContentOffset(offset, animated);
}

gfx::Rect ScrollViewToolBar::getScrollBarFrame() const
{
    return scrollBar->frame();
}

// Moves by one strip width and wraps at both ends. With a strip of 170 and content of 510, next
// goes 0, 170, 340 and back to 0, and previous from 0 goes to 340.
void ScrollViewToolBar::pageAction(ui::Control& sender)
{
    const double w = scrollBar->frame().width();
    const gfx::Point offset = scrollBar->contentOffset();
    const double content = scrollBar->contentSize().width;
    if (sender.tag() == kPrevTag) {
        // The last page of an empty strip is its first, never a negative offset.
        const double x = offset.x - w >= 0 ? offset.x - w : std::max(0.0, content - w);
        scrollBar->setContentOffset({ x, offset.y }, true);
    } else if (sender.tag() == kNextTag) {
        const double x = offset.x + w <= content - w ? offset.x + w : 0;
        scrollBar->setContentOffset({ x, offset.y }, true);
    }
}

// sender must be a ui::Button, as the cast relies on it; the constructor connects this handler to
// the two fixed buttons.
void ScrollViewToolBar::scrollBarBtnAction(ui::Control& sender)
{
    if (!operation)
        return;
    const int index = sender.tag() != kBtn1Tag ? btn2Index : btn1Index;
    if (index != -1)
        operation->scrollToolBarBtnClick(static_cast<ui::Button*>(&sender), index);
}

// The receiver tells the items apart by the button's tag; the number passed along is the bar type.
// The highlight does not move until setHighlightSelectedItem is called.
void ScrollViewToolBar::scrollbarItemAction(ui::Control& sender)
{
    if (operation)
        operation->scrollToolBarItemClick(static_cast<ui::Button*>(&sender), barTypeIndex);
}

// Empty overrides, so the base class handling of these touches does not run for the bar.
void ScrollViewToolBar::touchesBegan(const ui::Touches&, const ui::Event&) {}

void ScrollViewToolBar::touchesEnded(const ui::Touches&, const ui::Event&) {}

// Removing the first subview shifts the rest down, so index 0 is taken until none is left.
// Ownership passes to m_parked, which keeps the member pointers valid.
void ScrollViewToolBar::clearBaseBar()
{
    while (baseBarView->subviewCount() > 0)
        m_parked.push_back(baseBarView->subviewAt(0)->removeFromSuperview());
}

// Moves a parked part to the top of the base view. A part that is not parked is ignored, so
// clearBaseBar has to run before a new layout.
void ScrollViewToolBar::addToBase(ui::View* part)
{
    auto it = std::find_if(m_parked.begin(), m_parked.end(), [part](const ui::ViewPtr& p) { return p.get() == part; });
    if (it == m_parked.end())
        return;
    baseBarView->insertSubview(std::move(*it), baseBarView->subviewCount());
    // The slot is empty after the move and is erased, so m_parked holds just the parts that are
    // out of the layout.
    m_parked.erase(it);
}

void ScrollViewToolBar::layoutSubviews()
{
    layoutBar();
}

// Parts added later lie over earlier ones, so the order of the addToBase calls is the drawing
// order.
void ScrollViewToolBar::layoutBar()
{
    const gfx::Rect r = bounds();
    const double w = r.width(), h = r.height();
    baseBarView->setFrame(r);
    clearBaseBar();
    m_background->setFrame(r);
    addToBase(m_background);
    // Under the buttons, over the background.
    addToBase(scrollBar);

    double x = 0;
    const std::pair<ui::Button*, bool> fixed[] { { btn1, isHiddenBtn1 }, { btn2, isHiddenBtn2 } };
    for (size_t k = 0; k < 2; ++k) {
        // A hidden button and its separator stay parked and take no room; what follows moves left
        // by 45.
        if (fixed[k].second)
            continue;
        fixed[k].first->setFrame({ x, 1, kButtonWidth, h - 2 });
        addToBase(fixed[k].first);
        x += kButtonWidth;
        // The separator covers the last unit of its button: after the first one x is 45, and the
        // line is at 44.
        m_separators[k]->setFrame({ x - 1, r.y(), 1, h });
        addToBase(m_separators[k]);
    }
    btnPrevPage->setFrame({ x, r.y(), kArrowWidth, h });
    btnNextPage->setFrame({ w - kArrowWidth, r.y(), kArrowWidth, h });
    x += kArrowWidth;
    addToBase(btnPrevPage);
    addToBase(btnNextPage);

    // In a bar 320 wide with both buttons, x is 120 and the strip gets 320 - 120 - 30 = 170; with
    // one hidden it gets 215. The content size depends on this width, so it is computed
    // afterwards.
    scrollBar->setFrame({ x, r.y(), w - x - kArrowWidth, h });
    setStripContentSize();
}
