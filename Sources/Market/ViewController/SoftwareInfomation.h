#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

// Screen 60, "版本相关信息": the market server, the bound phone, the user, the version and the
// build date, one row each. Opened with nType 1 a tap on the server row shows the server
// settings alert, whose "保存" changes nothing.
class SoftwareInfomation : public ViewBaseController,
                           public ScreenSetters,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kSoftwareInfo;
    static constexpr size_t kPortCharacters = 5;

    SoftwareInfomation();
    ~SoftwareInfomation() override;

    void setNType(int value) override { nType = value; }
    int getNType() const { return nType; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadData();
    const std::vector<std::string>& rows() const { return listArray; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The port field's rule: more than four bytes held refuse every edit but a one-character
    // replacement (so a deletion of one character always passes).
    static bool acceptsPortEdit(const std::string& current, ui::TextRange range, const std::string& replacement);
    // The program file's creation time as text, when the file system keeps one.
    static std::optional<std::string> buildDate();

    ui::AlertView* serverAlert() const { return alert.get(); }
    ui::TextField* addressField() const { return txtAddress.get(); }
    ui::TextField* portField() const { return txtPort.get(); }

private:
    void showServerAlert();

    ui::Weak<ui::TextField> txtAddress;
    ui::Weak<ui::TextField> txtPort;
    ui::TableView* listRowView { nullptr };
    std::vector<std::string> listArray;
    ui::Weak<ui::AlertView> alert;
    std::string m_host { "NA" };
    int m_port { 0 };
    int nType { 0 };
};
