/*
 * Opens one of two company-data pages for a security code, either straight away from the
 * remembered choice or after asking in an alert. askOrOpenF10 builds both paths and, while the
 * question is on, stores them for the click handler and shows the alert. The alert calls back into
 * this object to gain its extra controls and to report the button. The switch writes m_switchOn,
 * which decides at the click whether the choice is saved.
 */
#include "Market/View/F10SettingsAlertTipView.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Button.h"
#include "UI/Switch.h"
#include "Util/SecurityCode.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <memory>

F10SettingsAlertTipView::F10SettingsAlertTipView() : ViewBase(gfx::Rect {}) {}

F10SettingsAlertTipView::~F10SettingsAlertTipView()
{
    // The alert has this object as its delegate and its controls capture it, so an alert still up
    // must go before the object does.
    if (ui::AlertView* alert = mAlertTip.get())
        alert->dismissWithClickedButtonIndex(-1, false);
}

void F10SettingsAlertTipView::askOrOpenF10(const std::string& code)
{
    // Both paths must be valid even when the remembered choice needs just one.
    const auto classic = SecurityCode::stockPath("/wap/html/1/stock/", code, "/index.html");
    const auto other = SecurityCode::stockPath("/wap/news/stock/", code, "/trader-index.html");
    if (!classic || !other)
        return;
    const DataEngine& e = DataEngine::Instance();
    if (e.isShowF10Alert) {
        setUrl1(*classic);
        setUrl2(*other);
        showAlertTip();
        return;
    }
    ScreenNavigator::current().openNewsPage(e.nF10InfoIndex == 1 ? *other : *classic, kPageTitle, true);
}

void F10SettingsAlertTipView::showAlertTip()
{
    if (ui::AlertView* previous = mAlertTip.get())
        previous->dismissWithClickedButtonIndex(-1, false);
    auto alert = std::make_unique<ui::AlertView>(mStrInfoTitle, mStrInfoDetail, this, mStrBtn1Title,
                                                 std::vector<std::string> { mStrBtn2Title });
    // The raw pointer is taken before the move empties the unique_ptr. mAlertTip is set before
    // show because willPresentAlertView ignores an alert that it does not match.
    ui::AlertView* shown = alert.get();
    mAlertTip = shown;
    ViewBase::setTextAlignment(gfx::TextAlignment::Left, shown, 0);
    ViewBase::setTextAlignment(gfx::TextAlignment::Left, shown, 1);
    ui::AlertView::show(std::move(alert));
}

// The switch at the right end of the title line and the close button over the top left corner.
void F10SettingsAlertTipView::willPresentAlertView(ui::AlertView& alert)
{
    if (&alert != mAlertTip.get() || !isShowSwitch)
        return;
    const double width = alert.bounds().width();
    // In an alert 284 wide the switch starts at 179 and ends at 279, five points from the edge.
    auto toggle = std::make_unique<ui::Switch>(gfx::Rect { width - 105, 12, 100, 30 });
    toggle->setOn(m_switchOn);
    toggle->addTarget(this, [this](ui::Control& sender) { m_switchOn = static_cast<ui::Switch&>(sender).isOn(); },
                      ui::ControlEventValueChanged);
    mTipSwitch = alert.addSubview(std::move(toggle));
    auto close = ui::Button::create(ui::ButtonType::Custom, { -1, -1, 32, 32 });
    close->setImage(gfx::Image::named("close.png"));
    close->addTarget(this, [this](ui::Control&) { closeAction(); }, ui::ControlEventTouchUpInside);
    closeBtn = alert.addSubview(std::move(close));
}

void F10SettingsAlertTipView::closeAction()
{
    ui::AlertView* alert = mAlertTip.get();
    // The weak reference is null once the alert is gone, and index 0 needs at least one button.
    if (alert && alert->numberOfButtons() > 0)
        alert->dismissWithClickedButtonIndex(0, true);
}

void F10SettingsAlertTipView::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert != mAlertTip.get())
        return;
    if (!m_switchOn) {
        DataEngine& engine = DataEngine::Instance();
        engine.isShowF10Alert = false;
        // The first button is stored as 0 and any other as 1, the coding askOrOpenF10 reads back.
        engine.nF10InfoIndex = index != 0 ? 1 : 0;
        const std::string path = SavedFiles::path(SavedFileId::UserInfo);
        // The saved content is read whole, changed in two keys and written back, so its other
        // entries survive. Content that is not a dictionary is left unwritten and counts as a
        // failure.
        fnd::plist::Value info = engine.savedFileContent(path);
        bool saved = false;
        if (info.dict()) {
            info.set("F10SettingAlert", fnd::plist::Value(engine.isShowF10Alert));
            info.set("F10Settings", fnd::plist::Value(engine.nF10InfoIndex));
            saved = engine.writeSaved(path, info);
        }
        // A failed save is just logged: the engine already holds the new choice, and the page
        // opens regardless.
        if (!saved)
            base::log::system("--保存F10提示页面配置到plist文件失败--");
    }
    ScreenNavigator::current().openNewsPage(index != 0 ? mStrUrl2 : mStrUrl1, kPageTitle, true);
}
