#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

class Qel_IphoneAppDelegate;

// The font set-up (the font library's configuration read and both faces measured, some
// milliseconds) on a thread of its own from the program's start, while the first requests go out
// and their answers come in. Any text used meanwhile waits for it. Where no thread can be had, it
// is made when its verdict is asked for.
class FontSetUp {
public:
    // setUp is the set-up to make (tests hold theirs until they release it).
    explicit FontSetUp(std::function<bool()> setUp = defaultSetUp());
    ~FontSetUp();
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;

    // Whether the set-up is over, without waiting; the main loop is posted to when it ends.
    bool over() const;
    // Its verdict, waited for: false when no text can be laid out.
    bool ready();
    // The set-up on its thread did not end in time (the font library waiting for memory or a
    // thread it will never get): it is left where it is, never waited for again, and failed.
    void giveUp();
    bool givenUp() const { return m_givenUp; }

private:
    static std::function<bool()> defaultSetUp();

    // Shared with the thread, which may outlive this object once given up.
    struct Work {
        std::function<bool()> setUp;
        std::promise<bool> verdict;
    };
    std::shared_ptr<Work> m_work;
    std::shared_future<bool> m_verdict;
    std::optional<bool> m_madeHere;
    bool m_givenUp { false };
    std::thread m_thread;
};

// The start up to its first layout: the first request out, the application launched (its views
// built, no text measured), then the answers that come in meanwhile (the dispatch server's list,
// whose handling sends the market request) taken while the fonts are set up, for at most bound
// seconds of the main loop's clock. The first layout comes after; false when the fonts cannot be
// set up, or were not in time (then the set-up is given up).
inline constexpr double kFontSetUpBound = 20;
bool launchBesideFonts(Qel_IphoneAppDelegate& app, FontSetUp& fonts, double bound = kFontSetUpBound);
