/*
 * Shows up to two lines about customer service for the saved mobile account. loadView builds two
 * blank labels and then sends the number and password to the market engine. The answer arrives in
 * responseComService, which takes the text from the engine or falls back to two fixed lines.
 */
#include "Trade/View/ServiceInfo.h"

#include "Foundation/Secret.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/View/WTAlerts.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Util.h"

namespace {

constexpr size_t kServiceField = 100;

std::unique_ptr<ui::Label> line(double y)
{
    auto label = std::make_unique<ui::Label>(gfx::Rect { 10, y, 200, 40 });
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::black());
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

void show(ui::Label* label, const std::string& text)
{
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setText(text);
}

} // namespace

ServiceInfo::ServiceInfo() = default;

void ServiceInfo::loadView()
{
    setTitle(kTitle);
    auto findView = std::make_unique<ui::View>(ui::Screen::bounds());
    findView->setBackgroundColor(gfx::Color::black());
    ts0 = findView->addSubview(line(0));
    ts1 = findView->addSubview(line(40));
    setView(std::move(findView));

    const MobileAccountList* account = wt::selectedMobileAccount();
    std::string mobile;
    fnd::SecretText password;
    // The view is already in place here, so without an account, or with a value that is empty or
    // does not fit, the screen stays blank: nothing is sent and no alert is raised.
    if (!account || !wt::fieldText(account->mobile, kServiceField, false, mobile)
        || !wt::fieldText(account->password, kServiceField, false, password) || mobile.empty() || password.empty())
        return;
    DataEngine::Instance().requestComService(mobile.c_str(), password.text().c_str());
}

void ServiceInfo::responseComService(void*)
{
    // Both labels are set together in loadView, so this one test covers ts1 too.
    if (!ts0)
        return;
    const std::string& text = DataEngine::Instance().ServiceInfo;
    if (!text.empty()) {
        show(ts0, text);
        return;
    }
    show(ts0, kAgent);
    show(ts1, kPhone + Util::customerServiceNumber());
}
