#pragma once

#include "UI/Button.h"
#include "UI/View.h"
#include "UI/Window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace ui {

// What alerts and action sheets share: titled buttons by index (the cancel button, when there is
// one, is index 0), a delegate that detaches itself when it goes, and the order of closing: the
// click, then will- and did-dismiss, with the panel kept alive through them.
template <typename Self, typename Delegate>
class ButtonPanel : public View {
public:
    Delegate* delegate() const { return m_delegate; }
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    int addButtonWithTitle(const std::string& title)
    {
        m_buttonTitles.push_back(title);
        rebuildButtons();
        return int(m_buttonTitles.size()) - 1;
    }
    std::string buttonTitleAtIndex(int index) const
    {
        return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
    }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    bool isVisible() const { return m_visible; }
    Button* buttonAtIndex(int index) const
    {
        return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
    }

    // Closes without clickedButtonAtIndex; did-dismiss is still sent.
    void dismissWithClickedButtonIndex(int index, bool animated)
    {
        (void)animated;
        close(index, false);
    }
    // What a user's tap on a button does: clickedButtonAtIndex, then the dismissal.
    void userClickedButton(int index) { close(index, true); }
    // Called after the delegate, when set.
    std::function<void(Self&, int)> onClick;
    std::function<void(Self&, int)> onDismiss;

    static void delegateGone(Delegate* delegate)
    {
        for (ButtonPanel* panel : live())
            if (panel->m_delegate == delegate)
                panel->m_delegate = nullptr;
    }

protected:
    ButtonPanel(Rect frame, Delegate* delegate) : View(frame), m_delegate(delegate) { live().push_back(this); }
    ~ButtonPanel() override { std::erase(live(), this); }

    // The panels of this kind the key window shows, oldest first.
    static std::vector<Self*> shown()
    {
        std::vector<Self*> out;
        if (Window* window = Window::keyWindow())
            for (View* view : window->modals())
                if (auto* panel = dynamic_cast<Self*>(view); panel && panel->m_visible)
                    out.push_back(panel);
        return out;
    }

    // The look of a button made for its title; the panel lays them out.
    virtual void styleButton(Button& button, int index) = 0;

    void rebuildButtons()
    {
        for (Button* button : m_buttons)
            (void)button->removeFromSuperview();
        m_buttons.clear();
        for (int i = 0; i < numberOfButtons(); ++i) {
            auto button = std::make_unique<Button>(ButtonType::Custom);
            button->setTitle(m_buttonTitles[size_t(i)]);
            styleButton(*button, i);
            button->setTag(i + 1);
            button->addTarget(this, [this, i](Control&) { userClickedButton(i); }, ControlEventTouchUpInside);
            m_buttons.push_back(addSubview(std::move(button)));
        }
        setNeedsLayout();
    }

    void close(int index, bool clicked)
    {
        if (!m_visible || m_closing)
            return;
        m_closing = true;
        DeletionGuard guard;
        // Kept alive through the callbacks; freed when this function returns.
        ViewPtr keep;
        if (Window* w = Window::keyWindow())
            keep = w->dismissModal(this);
        m_visible = false;
        Self& self = static_cast<Self&>(*this);
        if (clicked) {
            if (m_delegate)
                m_delegate->clickedButtonAtIndex(self, index);
            if (onClick)
                onClick(self, index);
        }
        if (m_delegate)
            m_delegate->willDismissWithButtonIndex(self, index);
        if (m_delegate)
            m_delegate->didDismissWithButtonIndex(self, index);
        if (onDismiss)
            onDismiss(self, index);
        m_closing = false;
    }

    Delegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex { -1 };
    bool m_visible { false };
    bool m_closing { false };
    std::vector<Button*> m_buttons;

private:
    // Never destroyed: a delegate with static storage (an engine's alert) may go after it at exit.
    static std::vector<ButtonPanel*>& live()
    {
        // Made without allocating: a delegate's destructor may be the first to ask, where a want
        // of memory could not be taken.
        alignas(std::vector<ButtonPanel*>) static unsigned char storage[sizeof(std::vector<ButtonPanel*>)];
        static auto* panels = ::new (storage) std::vector<ButtonPanel*>();
        return *panels;
    }
};

} // namespace ui
