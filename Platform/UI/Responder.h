#pragma once

#include "UI/Touch.h"

#include <memory>
#include <string_view>

namespace ui {

enum class Key { Return, Backspace, Tab, Escape, Left, Right, Up, Down, Delete, Home, End };

// Receives touches and typed text; what it does not handle goes to the next responder.
class Responder {
public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Gives up first responder without asking canResignFirstResponder (ending editing by force).
    void forceResignFirstResponder();

    // Typed text and keys for the first responder.
    virtual void insertText(std::string_view text) { (void)text; }
    virtual void deleteBackward() {}
    virtual bool keyPressed(Key key);

    std::weak_ptr<void> lifeToken() const { return m_life; }

protected:
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    std::shared_ptr<char> m_life { std::make_shared<char>() };
};

} // namespace ui
