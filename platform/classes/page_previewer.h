#pragma once
// The print preview of a report: a window "Report Preview" showing the report's pages as they will
// come out of the printer, with menus to move through them ("&View"), to size them ("&Zoom") and to
// print all or some of them ("&File"). It runs on the report's thread until the user prints or
// leaves it.
//
//     cls::PagePreviewer preview;
//     preview.UseSettings(&settings);       // the window's size is remembered between runs
//     const bool printed = preview.Display(report.Pages());
//
// A long report opens its preview on its first page and lays out the rest while the user looks:
// Display is then given the set still growing and a step that lays out a little more each time it
// is called, between the user's keys and clicks. Meanwhile the status line says how many pages
// there are so far; a move to a page not laid out yet goes as far as there are pages and follows
// them to the page asked for (End: to the last one); printing, or choosing the pages to print,
// waits until every page is there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/settings_store.h"
#include "platform/window/page_set.h"

namespace cls {

class PagePreviewer {
public:
    void UseSettings(SettingsStore* settings) { settings_ = settings; }
    void AllowUserZoom(bool on) { userZoom_ = on; }

    // What one step of laying out the rest did: more to come, every page laid out, or the report
    // stopped (a record could not be read; the preview then closes); how far it is, 0..100.
    struct Progress {
        enum class State { More, Done, Failed };
        State state = State::Done;
        int percent = 100;
    };
    using LayOutMore = std::function<Progress()>;

    // Shows the pages; true when the user printed them from the preview. With `more`, the pages
    // are still being laid out into the set: each call of it adds some (for about 50 ms at most).
    bool Display(std::shared_ptr<const wnd::PageSet> pages, LayOutMore more = {});
    // Whether the last Display stopped because laying out the rest failed.
    bool layoutFailed() const { return layoutFailed_; }

    // Page numbers the text names ("1-3, 5"), in order, each once, within 1..count; empty with
    // *error saying why when the text is not such a list.
    static std::vector<int> ParsePageList(std::string_view text, int count, std::string* error);

    bool MAXIMIZE = false;  // the window opens maximised
    int ZOOM = 0;           // percent of the paper's size; 0 whole pages, -1 the page's width
    int PAGESACROSS = 1, PAGESDOWN = 1;

private:
    SettingsStore* settings_ = nullptr;
    bool userZoom_ = true;
    bool layoutFailed_ = false;
};

}  // namespace cls
