#include "Market/CustomClasses/TitleViewController.h"

#include "Market/CustomClasses/MenuButtonOperation.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/Gdip.h"

#include <cmath>
#include <utility>

namespace {
// The band the title is centred in, short of the view's width by the icon's share.
constexpr double kTitleBand = 165;

// Places the title's parts when it is laid out, not when the text is set: measuring is the
// first use of the fonts, which a screen made but not yet shown (the home screen during
// start-up) should not wait for.
class TitleBandView : public ui::View {
public:
    TitleBandView(const gfx::Rect& frame, TitleViewController& owner) : ui::View(frame), m_owner(&owner) {}
    void layoutSubviews() override
    {
        if (m_owner)
            m_owner->placeParts();
    }
    // The view can stay in a navigation bar after its controller has gone.
    void forgetOwner() { m_owner = nullptr; }

private:
    TitleViewController* m_owner;
};
}

TitleViewController::TitleViewController(std::string title) : m_titleStr(std::move(title)) {}

TitleViewController::~TitleViewController()
{
    if (auto* band = dynamic_cast<TitleBandView*>(titleView.get()))
        band->forgetOwner();
}

void TitleViewController::loadView()
{
    auto view = std::make_unique<TitleBandView>(gfx::Rect { 0, 0, kWidth, kHeight }, *this);
    auto image = std::make_unique<ui::ImageView>(gfx::Rect { 20, 10, 22, 22 });
    auto label = std::make_unique<ui::Label>(gfx::Rect { 45, 5, 152, 30 });
    auto button = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { 45, 0, 100, 44 });
    button->setBackgroundColor(gfx::Color::clear());
    button->addTarget(this, [this](ui::Control& sender) { menuBtnAction(&sender); }, ui::ControlEventTouchDown);
    image->setImage(gfx::Image::named("only.png"));
    image->setHidden(true);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(m_titleStr);
    label->setTextColor(gfx::Color::whiteColor());
    // A long title with its page count ("… 1 / 3") keeps the count: the text is made smaller.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(12);
    titleL = view->addSubview(std::move(label));
    icon = view->addSubview(std::move(image));
    menuButton = view->addSubview(std::move(button));
    titleView = view.get();
    setView(std::move(view));
}

void TitleViewController::setTitleText(const std::string& text)
{
    resizeViewsPos(text);
    m_titleStr = text;
    if (titleL)
        titleL->setText(text);
}

void TitleViewController::resizeView()
{
    if (!m_titleStr.empty())
        resizeViewsPos(m_titleStr);
}

// An empty text keeps the parts where the last text put them.
void TitleViewController::resizeViewsPos(const std::string& text)
{
    if (!titleL || text.empty())
        return;
    m_placeFor = text;
    titleView->setNeedsLayout();
}

void TitleViewController::placeParts()
{
    if (m_placeFor.empty() || !titleL)
        return;
    const std::string text = std::exchange(m_placeFor, {});
    const double w = Gdip::getDspStringSize(text, gfx::Font::systemFont(gfx::Font::systemFontSize())).width;
    if (std::trunc(w) == 0)
        return;
    const double x0 = std::trunc((kTitleBand - w) * 0.5);
    titleL->setFrame({ x0 + 5, 5, 152, 30 });
    icon->setFrame({ x0 - 20, 10, 22, 22 });
    menuButton->setFrame({ x0 + 5, 0, 100, 44 });
}

void TitleViewController::menuBtnAction(ui::View* sender)
{
    if (operation)
        operation->menuButtonClick(sender);
}

void TitleViewController::hideTitleIcon(bool hidden)
{
    view();
    if (icon)
        icon->setHidden(hidden);
}
