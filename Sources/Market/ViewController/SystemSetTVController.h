#pragma once

#include "UI/PickerView.h"
#include "UI/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
}

// "系统设定": the detached system settings, four rows that push their screens. Nothing in the
// program opens it; its choices live in SystemConfig and never reach the live settings.
class SystemSetTVController : public ui::TableViewController {
public:
    static const std::vector<std::string> kRows;

    SystemSetTVController();
    ~SystemSetTVController() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::vector<std::unique_ptr<ui::ViewController>> m_screens;
};

// A one-column choice centred on the screen with "确定" below it, which goes back.
class SettingPickerController : public ui::ViewController, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    ui::PickerView* picker() const { return m_picker; }
    ui::Button* okButton() const { return m_ok; }

protected:
    SettingPickerController(const char* title, std::vector<std::string> rows, bool groupedBackground);
    void loadView() override;
    // The row chosen on the wheel.
    virtual void chosen(int row) = 0;

    ui::PickerView* m_picker { nullptr };
    ui::Button* m_ok { nullptr };

private:
    std::vector<std::string> m_rows;
    bool m_grouped;
};

// "机房选择": the server room, kept as "serverMode" (its row).
class ServerController final : public SettingPickerController {
public:
    ServerController();
    void viewWillAppear(bool animated) override;

protected:
    void chosen(int row) override;
};

// "联网选择": the network access, kept as "connectMode" (1 for "WIFI链接", else 0).
class ConnController final : public SettingPickerController {
public:
    static constexpr int kWifiRow = 3;
    ConnController();

protected:
    void chosen(int row) override;
};

// "刷新时间": 5, 15 or 30 seconds, kept as "updateintervalkey"; the stored one is ticked in blue.
class FreshController final : public ui::TableViewController {
public:
    static constexpr int kSeconds[] = { 5, 15, 30 };

    FreshController();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // The ticked row, from the stored interval (none or 5: the first).
    static int markedRow();
};
