#pragma once

#include "UI/View.h"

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
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    // Hands the alert to the key window; the pointer stays valid until it closes.
    static AlertView* show(std::unique_ptr<AlertView> alert);
    static std::vector<AlertView*> shownAlerts();

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;
    bool isVisible() const { return m_visible; }
    Label* titleLabel() const { return m_titleLabel; }
    Label* messageLabel() const { return m_messageLabel; }
    Button* buttonAtIndex(int index) const;

    // Closes without clickedButtonAtIndex; did-dismiss is still sent.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // What a user's tap on a button does: clickedButtonAtIndex, then the dismissal.
    void userClickedButton(int index);
    // Called after the delegate, when set.
    std::function<void(AlertView&, int)> onClick;
    std::function<void(AlertView&, int)> onDismiss;

    static void delegateGone(AlertViewDelegate* delegate);

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    void rebuildButtons();
    void close(int index, bool clicked);
    double contentHeight() const;

    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex { -1 };
    bool m_visible { false };
    bool m_closing { false };
    Label* m_titleLabel { nullptr };
    Label* m_messageLabel { nullptr };
    std::vector<Button*> m_buttons;
};

} // namespace ui
