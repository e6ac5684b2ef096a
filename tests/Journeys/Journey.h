#pragma once

#include "Graphics/Color.h"
#include "Graphics/Geometry.h"
#include "Hosts/SdlHost.h"
#include "Qel_IphoneAppDelegate.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace journeys {

// A text as the window draws it: where, in which colour.
struct Seen {
    std::string text;
    gfx::Rect rect;
    gfx::Color color;
};

// The alert on top, as a person reads it.
struct SeenAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// The whole program in a real window on a virtual X display of its own, against a qel-sim of its
// own, on the real clock. It is driven only by input events pushed into the window's event loop
// at window points, and read back by what the window draws. A failed journey leaves the window's
// picture and its step log beside the test program's output.
class Journey : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // True when this journey ran in a process of its own (its result is already in).
    bool ranApart();

    // The program started; with a saved account it opens on the home screen, without one on the
    // first-start road. What its first frame showed is kept in firstFrame.
    void start(bool savedAccount = true);
    // Started with the saved account, the home screen on top and its notices closed.
    void startHome();

    // Names the step for the log.
    void step(const std::string& what);

    // The hands: taps, presses and drags at window points; text and keys as typed.
    void tap(const std::string& text);
    void tapAt(gfx::Point point);
    // Press and lift at once, settled or not.
    void click(gfx::Point point);
    // Each character's key on the screen's keypad in turn.
    void tapKeys(const std::string& keys);
    void longPress(gfx::Point point, double seconds);
    void press(gfx::Point point);
    void move(gfx::Point point);
    void lift(gfx::Point point);
    void drag(gfx::Point from, gfx::Point to, double seconds = 0.3, int steps = 10);
    // A quick swipe: the finger is moving by the time the program first sees it. Returns once the
    // page it flung has come to rest.
    void swipe(gfx::Point from, gfx::Point to, int steps = 8);
    // A vertical pull on a list, from its middle by distance points (down is positive).
    void pull(gfx::Point at, double distance);
    void type(const std::string& text);
    void key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE);
    void turn();
    // Taps the button of the alert on top.
    void answerAlert(const std::string& button);

    // qel-sim ended, then started again on the same ports, as a broker restarts: every
    // connection closed, every session and order of the day forgotten.
    void stopBroker();
    void startBroker();

    // The eyes.
    std::vector<Seen> seen();
    std::optional<Seen> find(const std::string& text, bool partial = false);
    bool shows(const std::string& text, bool partial = false) { return find(text, partial).has_value(); }
    // The texts on the row of a shown text, left to right.
    std::vector<std::string> rowOf(const std::string& text, bool partial = false);
    // No scroll view in the window follows a finger or still glides.
    bool atRest();
    // The market screen id on top, or -1; the trade screen id on top, or -1.
    int screen();
    int tradeScreen();
    ui::ViewController* top();
    std::string title();
    std::optional<SeenAlert> alert();
    // The screen's bounds as the window holds it.
    gfx::Rect bounds();

    // Waiting for what a person waits for; generous, the machine may be busy.
    bool until(const std::function<bool()>& done, double seconds = 30);
    // Real time passing with the program running (for behaviour that is itself about time).
    void wait(double seconds);
    void expectScreen(int id, double seconds = 30);
    void expectTradeScreen(int id, double seconds = 30);
    // A text shown (in colour, when given).
    void expectLabel(const std::string& text, std::optional<gfx::Color> color = std::nullopt, double seconds = 30);
    // An alert whose message holds the text.
    SeenAlert expectAlert(const std::string& message, double seconds = 30);
    void expectNoAlert();
    // Notices the program puts up on its own at start (announcements) answered.
    void closeAlerts(double settle = 1);

    // Checks of faults being mended elsewhere: false (and a line in the output) until the named
    // mend is in and its switch is turned on in Journey.cpp.
    bool fixed(const std::string& fault, int issue);

    testing_support::TempDir folder;
    std::unique_ptr<testing_support::DocumentsFolder> documents;
    std::unique_ptr<testing_support::ChildProcess> xvfb;
    std::unique_ptr<testing_support::SimProcess> sim;
    std::unique_ptr<ui::SdlHost> host;
    std::unique_ptr<Qel_IphoneAppDelegate> app;
    std::string display;
    // The texts of the first frame the window drew after the launch.
    std::vector<Seen> firstFrame;

private:
    void pump(double seconds);
    void pushMouse(Uint32 type, gfx::Point point);
    // The same, left in the event queue for the next pass.
    void queueMouse(Uint32 type, gfx::Point point);
    void writeFailure();
    void runApart();

    std::vector<std::string> m_steps;
    // The broker's ports while it is stopped, as its options.
    std::vector<std::string> m_brokerPorts;
    bool m_apart { false };
};

} // namespace journeys

// A journey: a test of its own that runs in this process or, after another, in a fresh one.
#define JOURNEY(name)                                \
    class name : public journeys::Journey {          \
    protected:                                       \
        void walk();                                 \
    };                                               \
    TEST_F(name, Walk)                               \
    {                                                \
        if (!ranApart())                             \
            walk();                                  \
    }                                                \
    void name::walk()
