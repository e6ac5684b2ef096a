#pragma once

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/SearBtn.h"
#include "Market/ViewController/KeypadController.h"
#include "UI/TextField.h"
#include "tests/RankScreens/RankScreenFixture.h"
#include "tests/Support/ScreenIds.h"

#include <string>
#include <vector>

// The keypad on the headless shell, opened from the root screen as the search button opens it.
class KeypadTest : public RankScreenTest {
protected:
    static constexpr int kKeypad = screens::kKeypad;
    // Key indices of the digit set.
    static constexpr int kDot = 11, kDelete = 12, kDoubleZero = 13, kLetters = 14, kShanghai = 15, kShenzhen = 16,
                         k600 = 17, k000 = 18, k300 = 19, kDone = 20;
    // And of the letter set.
    static constexpr int kA = 21, kLetterDot = 47, kLetterDelete = 48, kDigits = 49, kLetterDone = 50;

    KeypadController& keypad() { return *dynamic_cast<KeypadController*>(registry().view_array[kKeypad]); }

    void openKeypad()
    {
        open(kKeypad, 0);
        StubNet::reset();
    }

    void press(int index)
    {
        SearBtn* key = keypad().keyWithIndex(index);
        ASSERT_NE(key, nullptr) << "no key " << index << " in the shown set";
        tap(key);
    }
    // Digits and the letters of the shown set by their text.
    void type(const std::string& text)
    {
        for (char c : text)
            press(c >= 'A' && c <= 'Z' ? kA + (c - 'A') : c - '0');
    }

    std::string shown() { return keypad().displayTF->text(); }

    // The codes of the static-data requests sent since the last reset.
    static std::vector<std::string> lookups()
    {
        std::vector<std::string> codes;
        for (const SentRequest& r : RequestLog::read())
            if (r.type == 2939 && r.payload.size() >= 2)
                codes.emplace_back(r.payload.begin() + 2, r.payload.end());
        return codes;
    }

    // The screen ids of the navigation stack, root first (-1 outside the registry).
    std::vector<int> stackIds() { return testing_support::screenIds(host.navigationStack()); }

    gfx::Color pixel(double x, double y)
    {
        auto snapshot = host.window().snapshot(1);
        return snapshot->pixel(int(x), int(y + kTop));
    }
};

// Answers as the server sends them, with the tag of the last request.
inline void deliverAnswer(ui::HeadlessHost& host, int type, const Bytes& payload)
{
    DataEngine& engine = DataEngine::Instance();
    const uint8_t tag = StubNet::sent.empty() ? uint8_t(engine.__ctag & 0x3F) : StubNet::sent.back()[0];
    const Bytes packet = answer(tag, type, payload);
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
    host.step();
}

struct FoundRow {
    std::string code, name;
    int type;
};

inline Bytes keyQueryAnswer(const std::vector<FoundRow>& rows)
{
    Bytes p;
    put16(p, uint16_t(rows.size()));
    for (const FoundRow& r : rows) {
        putString(p, r.code);
        putString(p, r.name);
    }
    return p;
}

inline Bytes securityQueryAnswer(const std::vector<FoundRow>& rows)
{
    Bytes p;
    put16(p, uint16_t(rows.size()));
    for (const FoundRow& r : rows) {
        putString(p, r.code);
        putString(p, r.name);
        put8(p, uint8_t(r.type));
    }
    return p;
}

// A static-data answer for a code: name, type, decimals and five prices.
inline Bytes staticAnswer(const std::string& code, const std::string& name, int type = 1)
{
    Bytes p;
    putString(p, code);
    putString(p, name);
    put8(p, uint8_t(type));
    put8(p, 2);
    put16(p, 100);
    for (int i = 0; i < 5; ++i)
        put32(p, 1000 + i);
    return p;
}
