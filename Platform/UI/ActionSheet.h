#pragma once

#include "UI/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;
class Label;

// Its destructor detaches it from every sheet, so a closing sheet never calls a gone delegate.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate();
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
    virtual void willPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void didPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void willDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
    virtual void didDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A modal panel rising from the bottom of the interface: a title, then a column of buttons.
// The cancel button is index 0, a destructive one follows, then the others. Views added to the
// sheet (a picker, say) lie over its top; a title of line breaks makes room for them. Shown
// sheets belong to the window until they close and are modal like alerts.
class ActionSheet : public View {
public:
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    // Hands the sheet to the key window, over view; the pointer stays valid until it closes.
    static ActionSheet* showInView(std::unique_ptr<ActionSheet> sheet, View* view);
    static std::vector<ActionSheet*> shownSheets();

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style);
    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;
    bool isVisible() const { return m_visible; }
    Label* titleLabel() const { return m_titleLabel; }
    Button* buttonAtIndex(int index) const;

    // Closes without clickedButtonAtIndex; did-dismiss is still sent.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // What a user's tap on a button does: clickedButtonAtIndex, then the dismissal.
    void userClickedButton(int index);
    // Called after the delegate, when set.
    std::function<void(ActionSheet&, int)> onClick;
    std::function<void(ActionSheet&, int)> onDismiss;

    static void delegateGone(ActionSheetDelegate* delegate);

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    void rebuildButtons();
    void close(int index, bool clicked);
    double titleBottom() const;
    double contentHeight() const;
    void place();

    std::string m_title;
    ActionSheetDelegate* m_delegate;
    ActionSheetStyle m_style { ActionSheetStyle::Automatic };
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex { -1 };
    int m_destructiveIndex { -1 };
    bool m_visible { false };
    bool m_closing { false };
    Label* m_titleLabel { nullptr };
    std::vector<Button*> m_buttons;
};

} // namespace ui
