#pragma once

#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "UI/FakeWebBackend.h"
#include "UI/WebBackend.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/TempDir.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace home_test {

// An IconBtn.plist of (image, tag) pairs in a bundle folder of its own, and a web backend that
// answers nothing: set up before the shell, since the home screen reads the file and loads the
// broker home page as it is built.
struct IconBundle {
    explicit IconBundle(const std::vector<std::pair<std::string, fnd::plist::Value>>& icons)
    {
        fnd::plist::Value images = fnd::plist::Value::makeArray();
        fnd::plist::Value tags = fnd::plist::Value::makeArray();
        for (const auto& [image, tag] : icons) {
            images.append(image);
            tags.append(tag);
        }
        fnd::plist::Value file = fnd::plist::Value::makeDictionary();
        file.set("ICONBTN", images);
        file.set("BTNTAG", tags);
        fnd::plist::writeFile(folder.file("IconBtn.plist"), file);
        fnd::Paths::setBundleFolder(folder.path());
        ui::WebBackend::setShared(web);
    }
    ~IconBundle()
    {
        fnd::Paths::setBundleFolder({});
        ui::WebBackend::setShared(nullptr);
    }

    testing_support::TempDir folder;
    std::shared_ptr<ui::FakeWebBackend> web { std::make_shared<ui::FakeWebBackend>() };
};

struct ListAsk {
    int row;
    int mask;
    int sort;
    int count;
    bool operator==(const ListAsk&) const = default;
};

constexpr int kHistoryList = 106;
constexpr int kWatchList = 107;

// The quote-list requests sent so far (data type 2955).
inline std::vector<ListAsk> listAsks()
{
    std::vector<ListAsk> asks;
    for (const auto& r : testing_support::sentRequests(StubNet::sent))
        if (r.type == 2955 && r.payload.size() >= 10) {
            const auto& p = r.payload;
            const int row = p[0] | p[1] << 8;
            // The watch and history lists send their codes instead of a sort and a count.
            if (row == kWatchList || row == kHistoryList)
                asks.push_back({ row, p[2] | p[3] << 8, -1, -1 });
            else
                asks.push_back({ row, p[2] | p[3] << 8, p[4], p[8] | p[9] << 8 });
        }
    return asks;
}

inline int sentOfType(int type)
{
    int count = 0;
    for (const auto& r : testing_support::sentRequests(StubNet::sent))
        count += r.type == type;
    return count;
}

} // namespace home_test
