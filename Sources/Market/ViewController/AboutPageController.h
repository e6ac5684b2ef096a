#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ActionSheet.h"

#include <string>

namespace ui {
class Button;
class Label;
class ScrollView;
}

// Screen 59, "关于": the product's name and version, a welcome text with the product web site, the
// two hotlines (a tap dials), the maker's address and rights notice. The web site text offers to
// open the site outside the program. The texts are the bundle's "AboutPage.plist".
class AboutPageController : public ViewBaseController, public ui::ActionSheetDelegate {
public:
    static constexpr int kScreenId = screens::kAbout;

    struct Info {
        std::string webSite;
        std::string customerHotline;
        std::string partnerHotline;
        std::string address;
        std::string postcode;
        std::string rights;
    };
    static Info bundledInfo();

    AboutPageController();
    ~AboutPageController() override;

    void loadSelfView() override;
    void btnAction(ui::View& sender);
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    ui::Button* customerButton() const { return btnCustNo; }
    ui::Button* partnerButton() const { return btnPartNo; }
    ui::Label* nameLabel() const { return lName; }

private:
    Info m_info;
    ui::Label* lName { nullptr };
    ui::Label* lContents { nullptr };
    ui::Label* lAddrs { nullptr };
    ui::Label* lRight { nullptr };
    ui::Button* btnCustNo { nullptr };
    ui::Button* btnPartNo { nullptr };
    ui::ScrollView* mscrollView { nullptr };
};
