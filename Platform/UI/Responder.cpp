/*
 * Passes touches and keys up the nextResponder chain until an override takes them, and hands the
 * single first responder slot, held by Application, from one responder to the next. The slot is
 * changed before the matching did-hook runs, so a hook already sees the new state.
 */
#include "UI/Responder.h"

#include "UI/Application.h"

namespace ui {

Responder::~Responder() = default;

void Responder::touchesBegan(const Touches& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const Touches& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const Touches& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const Touches& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    Application& app = Application::Instance();
    if (app.firstResponder() == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // The holder may refuse through canResignFirstResponder, and then nothing has changed. When it
    // agrees, its didResignFirstResponder has run before this responder takes the slot.
    if (Responder* current = app.firstResponder())
        if (!current->resignFirstResponder())
            return false;
    app.setFirstResponder(this);
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder()
{
    Application& app = Application::Instance();
    // Not holding the slot counts as success, and no hook runs.
    if (app.firstResponder() != this)
        return true;
    if (!canResignFirstResponder())
        return false;
    app.setFirstResponder(nullptr);
    didResignFirstResponder();
    return true;
}

void Responder::forceResignFirstResponder()
{
    Application& app = Application::Instance();
    if (app.firstResponder() != this)
        return;
    app.setFirstResponder(nullptr);
    didResignFirstResponder();
}

bool Responder::isFirstResponder() const
{
    return Application::Instance().firstResponder() == this;
}

bool Responder::keyPressed(Key key)
{
    if (Responder* next = nextResponder())
        return next->keyPressed(key);
    // The end of the chain: false tells the sender that nobody took the key.
    return false;
}

} // namespace ui
