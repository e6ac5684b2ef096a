#pragma once

#include "UI/View.h"

#include <memory>
#include <string>

namespace ui {

class NavigationController;
class NavigationItem;

// Owns its view while the view is off screen; the view is made on first access.
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(ViewPtr view);
    // For putting the view into a hierarchy; the controller keeps a pointer to it.
    ViewPtr takeView();
    // Takes the view out of its superview and keeps it.
    void removeViewFromSuperview();

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    NavigationController* navigationController() const { return m_navigation; }
    // False from the moment a pop or a new stack leaves this controller out (so inside viewDidDisappear too).
    bool isOnNavigationStack() const { return m_navigation != nullptr; }
    int interfaceOrientation() const;

    Responder* nextResponder() const override;

    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation);
    // Whether the view is laid out for the interface turned so (portrait ones by default). A
    // controller may agree to a turn it hands to another screen; this one it shows itself.
    virtual bool showsInInterfaceOrientation(int orientation) const;
    virtual void willRotateToInterfaceOrientation(int orientation, double duration) { (void)orientation, (void)duration; }
    virtual void didRotateFromInterfaceOrientation(int from) { (void)from; }
    virtual void didReceiveMemoryWarning() {}

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    friend class View;
    friend class NavigationController;
    void viewGone(View* view);

    View* m_view { nullptr };
    ViewPtr m_ownedView;
    bool m_loading { false };
    std::string m_title;
    std::unique_ptr<NavigationItem> m_item;
    NavigationController* m_navigation { nullptr };
};

} // namespace ui
