#pragma once

#include "UI/ButtonPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;

// Its destructor detaches it from every alert, so a closing alert never calls a gone delegate.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate();
    virtual void clickedButtonAtIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void willPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void didPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void willDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void didDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
};

// A modal box with a title, a message kept exactly as given, and buttons: the cancel button
// is index 0 and the others follow. Shown alerts belong to the window until they close;
// several stack with the newest on top.
class AlertView : public ButtonPanel<AlertView, AlertViewDelegate> {
public:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    // Hands the alert to the key window; the pointer stays valid until it closes.
    static AlertView* show(std::unique_ptr<AlertView> alert);
    static std::vector<AlertView*> shownAlerts() { return shown(); }

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    int firstOtherButtonIndex() const;
    // Room kept below the message for a view the owner places inside (a spinner).
    double accessoryHeight() const { return m_accessoryHeight; }
    void setAccessoryHeight(double height);
    Label* titleLabel() const { return m_titleLabel; }
    Label* messageLabel() const { return m_messageLabel; }

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void styleButton(Button& button, int index) override;

private:
    double contentHeight() const;

    std::string m_title;
    std::string m_message;
    double m_accessoryHeight { 0 };
    Label* m_titleLabel { nullptr };
    Label* m_messageLabel { nullptr };
};

} // namespace ui
