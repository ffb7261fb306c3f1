// A page list read by one thread while another still adds pages to it, as the preview and the print
// job read a report's pages while the report lays out the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/window/page_set.h"

namespace {

// Page n: a recurring label and a long text of its own (texts and items run over several of the
// list's blocks), and as many boxes as n % 7, so the pages differ in length.
wnd::Page pageNumbered(int n) {
    wnd::Page page;
    wnd::PageItem label;
    label.at = {1000, 1000, 2000, 200};
    label.text = "Drug Name";
    page.items.push_back(label);
    wnd::PageItem own = label;
    own.at.y = 1300;
    own.wrap = true;
    own.text = "page " + std::to_string(n) + " " + std::string(600, static_cast<char>('a' + n % 26));
    page.items.push_back(own);
    for (int i = 0; i < n % 7; ++i) {
        wnd::PageItem box;
        box.kind = wnd::PageItem::Kind::Box;
        box.at = {100 * i, 200 * i, 50, 60 + n % 3};
        page.items.push_back(box);
    }
    return page;
}

bool isPage(const wnd::Page& page, int n) {
    const wnd::Page made = pageNumbered(n);
    if (page.items.size() != made.items.size()) return false;
    for (std::size_t i = 0; i < made.items.size(); ++i) {
        const wnd::PageItem &a = made.items[i], &b = page.items[i];
        if (a.kind != b.kind || a.text != b.text || a.at.x != b.at.x || a.at.y != b.at.y || a.at.height != b.at.height || a.wrap != b.wrap)
            return false;
    }
    return true;
}

TEST(GrowingPageList, ReadersSeeEveryPageWholeWhileMoreAreAdded) {
    constexpr int kPages = 4000;  // about 2.4 MB of text and 16 000 items
    wnd::PageList list;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread adder([&] {
        for (int n = 0; n < kPages; ++n) {
            // Halfway, until the reader has read: the two surely overlap.
            if (n == kPages / 2)
                while (reads == 0) std::this_thread::yield();
            list.push_back(pageNumbered(n));
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const std::size_t count = list.size();
        if (count == 0) continue;
        // The last page there and the first, as a preview following the count shows them.
        for (const std::size_t n : {count - 1, std::size_t{0}, count / 2}) {
            ++reads;
            if (!isPage(list[n], static_cast<int>(n))) ++torn;
        }
    }
    adder.join();
    EXPECT_EQ(torn, 0) << "of " << reads.load() << " reads";
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kPages));
    for (int n = 0; n < kPages; ++n) ASSERT_TRUE(isPage(list[static_cast<std::size_t>(n)], n)) << n;
    const wnd::PageList copy = list;
    EXPECT_TRUE(isPage(copy.at(kPages - 1), kPages - 1));
}

}  // namespace
