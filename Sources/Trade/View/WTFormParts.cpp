#include "Trade/View/WTFormParts.h"

#include "UI/ActionSheet.h"
#include "UI/Label.h"
#include "UI/PickerView.h"
#include "UI/TextField.h"

#include <memory>
#include <string>

namespace wt {

FormRow addFormRow(ui::View& view, int row, const char* title, double width, ui::TextFieldDelegate* delegate)
{
    constexpr double kHeight = 40;
    const double y = row * kFormRowStep;
    auto name = std::make_unique<ui::Label>(gfx::Rect { 0, y, kFormLabelWidth, kHeight });
    name->setText(title);
    name->setTextColor(gfx::Color::whiteColor());
    name->setBackgroundColor(gfx::Color::black());
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setAdjustsFontSizeToFitWidth(true);
    ui::Label* label = view.addSubview(std::move(name));
    auto field = std::make_unique<ui::TextField>(gfx::Rect { kFormLabelWidth, y, width, kHeight });
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->setTextColor(gfx::Color::black());
    field->setAdjustsFontSizeToFitWidth(true);
    field->setDelegate(delegate);
    return { label, view.addSubview(std::move(field)) };
}

void showPickerSheet(ui::View* in, ui::PickerViewDataSource* source, ui::PickerViewDelegate* delegate,
                     ui::ActionSheetDelegate* sheetDelegate, int row, int rows)
{
    auto sheet = std::make_unique<ui::ActionSheet>(std::string(12, '\n'), sheetDelegate, "确定");
    auto picker = std::make_unique<ui::PickerView>();
    picker->setDataSource(source);
    picker->setDelegate(delegate);
    picker->setShowsSelectionIndicator(true);
    picker->reloadAllComponents();
    if (row >= 0 && row < rows)
        picker->selectRow(row, 0, false);
    sheet->addSubview(std::move(picker));
    ui::ActionSheet::showInView(std::move(sheet), in);
}

} // namespace wt
