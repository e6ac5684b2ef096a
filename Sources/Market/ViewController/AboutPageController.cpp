/*
 * Builds the about page in code from texts in a bundled property list and the engine's title and
 * version, then answers its buttons. loadSelfView reads the texts first, fills a scroll view with
 * labels and buttons, and hands the finished view to the controller. The buttons and the strip
 * share btnAction, which tells them apart by tag. The web site goes through an action sheet first,
 * whose choice arrives in clickedButtonAtIndex.
 */
#include "Market/ViewController/AboutPageController.h"

#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "Util/ColorConstant.h"

#include <memory>

namespace {

constexpr int kStripTag = 0;
constexpr int kCustomerTag = 1;
constexpr int kPartnerTag = 2;
constexpr int kWebSiteTag = 3;
constexpr double kMargin = 10;

gfx::Color pageColor()
{
    // The colour table can return null for a key it does not hold, so white stands in.
    const gfx::Color* color = ColorConstant::Instance().getColorWith("clrPriceFill");
    return color ? *color : gfx::Color::whiteColor();
}

} // namespace

AboutPageController::Info AboutPageController::bundledInfo()
{
    const fnd::plist::Value file = fnd::plist::readFile(fnd::Paths::bundlePath("AboutPage.plist"));
    // The values are matched to Info by position, so their order must follow its fields.
    return { file.getString("WebSite"), file.getString("CustomerHotline"), file.getString("PartnerHotline"),
             file.getString("Address"), file.getString("Postcode"), file.getString("Rights") };
}

AboutPageController::AboutPageController() = default;
AboutPageController::~AboutPageController() = default;

void AboutPageController::loadSelfView()
{
    // Has to come first, as the labels and button titles below are put together from it.
    m_info = bundledInfo();
    const DataEngine& engine = DataEngine::Instance();
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double w = A.width(), h = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, w, h });
    content->setBackgroundColor(gfx::Color::black());

    auto scroll = std::make_unique<ui::ScrollView>(gfx::Rect { 0, 0, w, h - 111 });
    scroll->setBackgroundColor(gfx::Color::white(0.093));
    // One point taller than the scroll view's own height (h - 110 against h - 111), which leaves
    // the page that much to scroll.
    scroll->setContentSize({ w, h - 110 });
    // The view now belongs to content. The member must be set before the two helpers below are
    // called, since both add to it.
    mscrollView = content->addSubview(std::move(scroll));

    auto label = [this](const gfx::Rect& frame, const std::string& text, double size, bool bold, gfx::TextAlignment alignment,
                        int lines) {
        auto l = std::make_unique<ui::Label>(frame);
        l->setBackgroundColor(gfx::Color::clear());
        l->setTextColor(pageColor());
        l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
        l->setTextAlignment(alignment);
        l->setNumberOfLines(lines);
        l->setText(text);
        return mscrollView->addSubview(std::move(l));
    };
    // One margin on both sides for every text of the page: the name, the welcome, the address
    // and the notice, and the two hotlines' titles.
    const double inner = w - 2 * kMargin;
    lName = label({ kMargin, 10, inner, 30 }, engine.strStartUpTitle + " " + engine.strCurVerNo, 20, true, gfx::TextAlignment::Center, 1);
    lContents = label({ kMargin, 40, inner, 120 },
                      "亲爱的用户，欢迎您使用澄衡软件，您可登录澄衡 Web 网站 " + m_info.webSite + " ，获得关于本软件的更多信息和服务。",
                      15, false, gfx::TextAlignment::Left, 5);
    auto button = [this](const gfx::Rect& frame, const std::string& title, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, frame);
        b->setTag(tag);
        // Without a title the button is just an area that takes touches, with nothing to see.
        if (!title.empty()) {
            b->setTitle(title);
            b->setTitleColor(pageColor());
            b->setFont(gfx::Font::systemFont(15));
            b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        }
        b->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
        return mscrollView->addSubview(std::move(b));
    };
    // Lies from 80 to 120 over the welcome text, which spans 40 to 160. It is added after that
    // label and so sits above it, making this part of the text respond to a tap.
    button({ kMargin, 80, inner, 40 }, {}, kWebSiteTag);
    btnCustNo = button({ kMargin, 160, 180, 20 }, "客服热线：" + m_info.customerHotline, kCustomerTag);
    btnPartNo = button({ kMargin, 180, 180, 20 }, "合作热线：" + m_info.partnerHotline, kPartnerTag);
    // Room for an address that wraps within the margins, above the notice at 260.
    lAddrs = label({ kMargin, 200, inner, 56 }, "公司地址：" + m_info.address + "\n邮政编码：" + m_info.postcode, 15, false,
                   gfx::TextAlignment::Left, 3);
    lRight = label({ kMargin, 260, inner, 40 }, m_info.rights, 15, false, gfx::TextAlignment::Right, 2);

    // Added to content and not to the scroll view, so the strip stays in place while the page
    // scrolls. It must also come before setView, which takes content away.
    SettingsStrip::add(*content, *this, kStripTag, [this](ui::Control& sender) { btnAction(sender); });
    setView(std::move(content));
    setTitle("关于");
    titleC->setTitleText("关于");
    showNavRightBtn();
}

void AboutPageController::btnAction(ui::View& sender)
{
    // The tags given in loadSelfView choose the action, so each control's tag must stay distinct.
    switch (sender.tag()) {
    case kStripTag:
        SettingsStrip::openWatchList();
        break;
    case kCustomerTag:
        ui::Application::Instance().openURL("tel:" + m_info.customerHotline);
        break;
    case kPartnerTag:
        ui::Application::Instance().openURL("tel:" + m_info.partnerHotline);
        break;
    case kWebSiteTag:
        // Nothing is opened yet: the sheet shows the address and reports the choice to this
        // controller, its delegate.
        ui::ActionSheet::showInView(std::make_unique<ui::ActionSheet>(m_info.webSite, this, std::string(), std::string(),
                                                                      std::vector<std::string> { "登录澄衡 Web 网站", "取消" }),
                                    view());
        break;
    default:
        break;
    }
}

void AboutPageController::clickedButtonAtIndex(ui::ActionSheet&, int index)
{
    // Index 0 is the first title given to the sheet, the one for opening the site; other choices
    // do nothing. Reordering the titles means changing this test too.
    if (index == 0)
        ui::Application::Instance().openURL(m_info.webSite);
}
