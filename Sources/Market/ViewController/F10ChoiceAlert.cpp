/*
 * Asks which of two company pages to open and passes the chosen path to the shell, so both paths
 * must be set before the alert shows.
 */
#include "Market/ViewController/F10ChoiceAlert.h"

#include "ShellActions.h"

#include <memory>

void F10ChoiceAlert::showAlertTip()
{
    ui::AlertView::show(std::make_unique<ui::AlertView>("F10", "请选择要打开的F10页面", this, "经典F10",
                                                        std::vector<std::string> { "新版F10" }));
}

void F10ChoiceAlert::clickedButtonAtIndex(ui::AlertView&, int index)
{
    const std::string& path = index == 0 ? m_url1 : m_url2;
    if (index == 0 || index == 1)
        shell::openNewsPage(path, kTitle, true);
}
