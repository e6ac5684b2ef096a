#include "UI/ViewController.h"

#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (m_navigation)
        m_navigation->controllerGone(this);
    if (m_view)
        m_view->m_controller = nullptr;
    // A view still in a hierarchy stays there, as its parent owns it.
    m_ownedView.reset();
}

View* ViewController::view()
{
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(std::make_unique<View>(Screen::applicationFrame()));
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(std::make_unique<View>(Screen::applicationFrame()));
}

void ViewController::setView(ViewPtr view)
{
    if (m_view)
        m_view->m_controller = nullptr;
    ViewPtr old = std::move(m_ownedView);
    m_view = view.get();
    m_ownedView = std::move(view);
    if (m_view)
        m_view->m_controller = this;
}

ViewPtr ViewController::takeView()
{
    view();
    return std::move(m_ownedView);
}

void ViewController::removeViewFromSuperview()
{
    if (!m_view || !m_view->superview())
        return;
    ViewPtr owned = m_view->removeFromSuperview();
    if (owned)
        m_ownedView = std::move(owned);
}

void ViewController::viewGone(View* view)
{
    if (m_view == view)
        m_view = nullptr;
}

void ViewController::setTitle(const std::string& title)
{
    m_title = title;
    navigationItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem()
{
    if (!m_item)
        m_item = std::make_unique<NavigationItem>();
    return *m_item;
}

int ViewController::interfaceOrientation() const
{
    return Application::Instance().statusBarOrientation();
}

Responder* ViewController::nextResponder() const
{
    return m_view ? m_view->superview() : nullptr;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == InterfaceOrientationPortrait;
}

bool ViewController::showsInInterfaceOrientation(int orientation) const
{
    return orientation == InterfaceOrientationPortrait || orientation == InterfaceOrientationPortraitUpsideDown;
}

} // namespace ui
