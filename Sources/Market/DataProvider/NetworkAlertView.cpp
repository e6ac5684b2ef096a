/*
 * Shows the network alert through a weakly held alert view, reusing it while visible, and passes
 * its button taps to onButton.
 */
#include "Market/DataProvider/NetworkAlertView.h"

NetworkAlertView::~NetworkAlertView()
{
    // The view was given this object as its delegate, so it is dismissed before the object goes.
    dismiss();
}

void NetworkAlertView::show(const std::string& title, const std::string& message)
{
    if (auto* shown = m_alert.get(); shown && shown->isVisible()) {
        shown->setTitle(title);
        shown->setMessage(message);
        return;
    }
    m_alert = ui::AlertView::show(std::make_unique<ui::AlertView>(title, message, this, "关闭"));
}

void NetworkAlertView::dismiss()
{
    if (auto* shown = m_alert.get())
        shown->dismissWithClickedButtonIndex(0, false);
}

bool NetworkAlertView::isVisible() const
{
    auto* shown = m_alert.get();
    return shown && shown->isVisible();
}

void NetworkAlertView::clickedButtonAtIndex(ui::AlertView&, int index)
{
    if (onButton)
        onButton(*this, index);
}
