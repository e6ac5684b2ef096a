#pragma once

#include "UI/ButtonPanel.h"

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
class ActionSheet : public ButtonPanel<ActionSheet, ActionSheetDelegate> {
public:
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    // Hands the sheet to the key window, over view; the pointer stays valid until it closes.
    static ActionSheet* showInView(std::unique_ptr<ActionSheet> sheet, View* view);
    static std::vector<ActionSheet*> shownSheets() { return shown(); }

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;
    Label* titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void styleButton(Button& button, int index) override;

private:
    double titleBottom() const;
    double contentHeight() const;
    void place();

    std::string m_title;
    ActionSheetStyle m_style { ActionSheetStyle::Automatic };
    int m_destructiveIndex { -1 };
    Label* m_titleLabel { nullptr };
};

} // namespace ui
