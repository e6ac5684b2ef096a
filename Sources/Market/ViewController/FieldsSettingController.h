#pragma once

#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"

#include <string>

namespace ui {
class Button;
}

// Screen 43, "字段设置": the columns of the ranking (kind 0), watch (1) or recently browsed list
// (other), one row each with a check image. A tap right of three quarters of the width shows or
// hides the column, any other tap selects it; the toolbar moves the selected column or shows or
// hides all. Each change is stored in FieldSettings.plist at its tap, the list's field mask with
// it; leaving asks for the list again.
class FieldsSettingController : public ViewBaseController,
                                public ScreenSetters,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr int kScreenId = screens::kFieldsSetting;
    enum Tag { kToFirst = 1, kToUp, kToDown, kToLast, kSelectAll };

    FieldsSettingController();
    ~FieldsSettingController() override;

    void setSettingType(int value) override { settingType = value; }
    int getSettingType() const { return settingType; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void removeSelfView() override;

    void btnAction(ui::View& sender);
    void SetFieldValue(int from, int to);
    // position -1 sets every flag.
    void setDspTypeValue(int position, int value);
    static bool getSelectAllStatus(const fnd::plist::Value::Array& flags);
    void setSelectAllBtnStatus();
    void saveDataToFile();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeaderInSection(ui::TableView& table, int section) override;

    // The 16 columns shown when the file names none for the list.
    static fnd::plist::Value::Array defaultNames();

    const fnd::plist::Value::Array& names() const { return arrayName; }
    const fnd::plist::Value::Array& flags() const { return arrayType; }
    const fnd::plist::Value::Array& sorts() const { return arraySort; }
    int selectedRow() const { return nRowIndex; }
    ui::TableView* table() const { return listRowView; }
    ui::Button* selectAllButton() const { return selectBtn; }

private:
    // The file's three keys of the list kind.
    std::string key(const char* part) const;

    int settingType { 0 };
    std::string filePath;
    fnd::plist::Value userDic;
    fnd::plist::Value::Array arrayName;
    fnd::plist::Value::Array arrayType;
    fnd::plist::Value::Array arraySort;
    int nRowIndex { 0 };
    ui::TableView* listRowView { nullptr };
    ui::View* mtoolbar { nullptr };
    ui::Button* selectBtn { nullptr };
};
