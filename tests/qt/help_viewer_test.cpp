// The Qt presenter's desktop services, driven straight through the Presenter interface: the help
// viewer (non-modal, pages linked to one another, contents, index, keyword and search), a line
// break the task types into a box of several lines, the focus the task moves accepting what was
// typed, and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTest>

#include "platform/qt/help_viewer.h"
#include "platform/qt/qt_presenter.h"
#include "platform/qt/screen.h"
#include "platform/window/help_file.h"
#include "qt/qt_test_support.h"

namespace {

using Kind = wnd::InputEvent::Kind;
using C = wnd::HelpRequest::Command;

constexpr const char* kFile = "QtTest-Help.html";

// The function-local static runs the lambda only on the first call, so the three pages are
// registered once however many tests call SetUp.
void registerPages() {
    static const bool done = [] {
        // The contents page links to the first page with its space written as %20, while the page
        // itself is registered under a name with a literal space.
        wnd::RegisterHelpPage(kFile, "contents.htm", R"(<html><head><title>Test Help</title></head><body>
            <p><a href="First%20Page.htm">First</a> <a href="Second.htm">Second</a></p></body></html>)");
        // "alpha" is a keyword of this page alone and "shared" of both pages, so one keyword has a
        // single page and the other has two.
        wnd::RegisterHelpPage(kFile, "First Page.htm", R"(<html><head><title>The First Page</title>
            <meta name="keywords" content="alpha, shared"></head>
            <body><p>About refills. Go to <a href="Second.htm">the second page</a>.</p></body></html>)");
        // "refills" appears in both bodies but "doctors" only here, which is why a search for both
        // words finds only this page.
        wnd::RegisterHelpPage(kFile, "Second.htm", R"(<html><head><title>The Second Page</title>
            <meta name="keywords" content="shared"></head><body><p>About doctors and refills.</p></body></html>)");
        return true;
    }();
    (void)done;
}

class QtHelp : public testing::Test {
protected:
    void SetUp() override { registerPages(); }
    // Shows help through the presenter and returns the screen's viewer for kFile, or null if none
    // exists; topic and keyword default to empty.
    qtp::HelpViewer* Show(C command, const char* topic = "", const char* keyword = "") {
        wnd::HelpRequest r;
        r.command = command;
        r.file = kFile;
        r.topic = topic;
        r.keyword = keyword;
        presenter_->ShowHelp(r);
        // Lets queued work run so the viewer is built and shown before the screen is asked for it.
        QCoreApplication::processEvents();
        return presenter_->screen().Help(kFile);
    }
    // gtest builds a new fixture for each test, so every test starts with its own presenter.
    std::shared_ptr<qtp::QtPresenter> presenter_ = std::make_shared<qtp::QtPresenter>();
};

TEST_F(QtHelp, APageOpensBesideTheWindowsAndItsLinksLeadToOtherPages) {
    qtp::HelpViewer* viewer = Show(C::Topic, "First Page.htm");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->windowModality(), Qt::NonModal);
    EXPECT_EQ(viewer->CurrentTopic(), "First Page.htm");
    EXPECT_TRUE(viewer->CurrentText().contains("About refills."));
    viewer->FollowLink("Second.htm");
    EXPECT_EQ(viewer->CurrentTopic(), "Second.htm");
    EXPECT_TRUE(viewer->CurrentText().contains("About doctors"));

    // Asking for a second topic reuses the same viewer, and an unregistered topic still shows a
    // page, one saying "Page not found".
    EXPECT_EQ(Show(C::Topic, "Nowhere.htm"), viewer) << "one viewer for the file";
    EXPECT_TRUE(viewer->CurrentText().contains("Page not found"));
    // With topic left at its empty default, the viewer falls back to contents.htm.
    Show(C::Topic);
    EXPECT_EQ(viewer->CurrentTopic(), "contents.htm") << "no topic: the opening page";
}

// Escape closes help as it closes the program's other windows, whichever of its parts has the
// keyboard: the page, the contents, the index's entry.
TEST_F(QtHelp, EscapeClosesHelpWhateverHasItsKeyboard) {
    // Escape hides the viewer, so each pass calls Show again to bring it back before focusing the
    // next part.
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        // The Index command opens the index pane, so its list and its keyword entry exist
        // alongside the page.
        qtp::HelpViewer* viewer = Show(C::Index, "", "shared");
        ASSERT_NE(viewer, nullptr);
        viewer->activateWindow();
        // Waits for activation so the Escape key press goes to a window that has the keyboard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
        QWidget* target = part == 0   ? static_cast<QWidget*>(viewer->findChild<QTextBrowser*>())
                          : part == 1 ? static_cast<QWidget*>(viewer->findChild<QListWidget*>())
                                      : static_cast<QWidget*>(viewer->findChild<QLineEdit*>());
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Polls for up to 2000 ms, since the viewer may hide only after events are processed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer->isVisible(); }, 2000)) << "Escape closed it";
    }
}

// The contents marks the page shown, however it came to be shown, and nothing for a page it
// does not list.
TEST_F(QtHelp, TheContentsMarksThePageShown) {
    qtp::HelpViewer* viewer = Show(C::Topic, "First Page.htm");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->MarkedContents(), "First Page.htm");
    viewer->FollowLink("Second.htm");
    EXPECT_EQ(viewer->MarkedContents(), "Second.htm");
    Show(C::Contents);
    EXPECT_EQ(viewer->MarkedContents(), "contents.htm");
    Show(C::Topic, "Nowhere.htm");
    // A topic that is not registered marks no contents entry and leaves an empty string.
    EXPECT_EQ(viewer->MarkedContents(), "");
}

TEST_F(QtHelp, ContentsIndexKeywordAndSearchEachOpenTheirPane) {
    qtp::HelpViewer* viewer = Show(C::Contents);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->CurrentPane(), qtp::HelpViewer::kContentsPane);
    EXPECT_EQ(viewer->CurrentTopic(), "contents.htm");

    // The partial keyword "sha" brings the index to the full entry "shared".
    Show(C::Index, "", "sha");
    EXPECT_EQ(viewer->CurrentPane(), qtp::HelpViewer::kIndexPane);
    EXPECT_EQ(viewer->IndexKeyword(), "shared");

    Show(C::Keyword, "", "alpha");  // one page under it: that page
    EXPECT_EQ(viewer->CurrentTopic(), "First Page.htm");
    // No page has "omega", so the given topic is shown and the index pane stays open.
    Show(C::Keyword, "Second.htm", "omega");  // none: the given page and the index at the keyword
    EXPECT_EQ(viewer->CurrentTopic(), "Second.htm");
    EXPECT_EQ(viewer->CurrentPane(), qtp::HelpViewer::kIndexPane);

    Show(C::Search);
    EXPECT_EQ(viewer->CurrentPane(), qtp::HelpViewer::kSearchPane);
    EXPECT_EQ(viewer->Search("refills"), (QStringList{"First Page.htm", "Second.htm"}));
    // Every word must match: only the second page has both "refills" and "doctors".
    EXPECT_EQ(viewer->Search("refills doctors"), QStringList{"Second.htm"});
    EXPECT_TRUE(viewer->Search("nurses").isEmpty());
}

TEST(QtDesktop, ALineBreakTypedByTheTaskAndAFocusMoveThatAcceptsTheBox) {
    auto presenter = std::make_shared<qtp::QtPresenter>();
    auto sink = std::make_shared<qttest::RecordingSink>();
    constexpr wnd::WindowId id = 9;
    wnd::WindowState w;
    w.procedure = "Notes";
    w.caption = "Notes";
    w.kind = wnd::WindowKind::Plain;
    w.controls = {qttest::MakeControl(1, wnd::ControlKind::Text, "?NOTES", {4, 4, 120, 40}),
                  qttest::MakeControl(2, wnd::ControlKind::Entry, "?NAME", {4, 50, 60, 10})};
    w.focus = 1;
    presenter->OpenWindow(id, 1, w, sink);
    QCoreApplication::processEvents();
    auto* notes = qobject_cast<QPlainTextEdit*>(presenter->screen().ControlWidget(id, "?NOTES"));
    ASSERT_NE(notes, nullptr);
    notes->setFocus();
    QTest::keyClicks(notes, "ab");
    QTextCursor cursor = notes->textCursor();
    // Position 1 puts the caret between "a" and "b", so the line break lands between them.
    cursor.setPosition(1);
    notes->setTextCursor(cursor);
    // Drains the activation and typing events so only the later events are checked.
    sink->Take();

    presenter->TypeKey(id, 1, wnd::kShift | wnd::kKeyEnter);
    // Control 2 is an entry, so this second key changes nothing and the text stays "a\nb".
    presenter->TypeKey(id, 2, wnd::kShift | wnd::kKeyEnter);  // an entry takes no line break
    QCoreApplication::processEvents();
    EXPECT_EQ(notes->toPlainText(), "a\nb") << "at the caret";
    EXPECT_TRUE(sink->Take(Kind::Accepted).empty()) << "the box is still being typed into";

    // Moving the focus away from the notes box makes that box report its text as accepted.
    presenter->SetFocus(id, 2);
    QCoreApplication::processEvents();
    const auto accepted = sink->Take(Kind::Accepted);
    ASSERT_EQ(accepted.size(), 1u) << "the box the task took the focus from accepts what was typed";
    EXPECT_EQ(accepted[0].control, 1);
    EXPECT_EQ(accepted[0].text, "a\nb");

    presenter->SetClipboardText("one\r\ntwo");
    QCoreApplication::processEvents();
    // The CR LF pair reaches the system clipboard exactly as it was given.
    EXPECT_EQ(QApplication::clipboard()->text(), "one\r\ntwo");
    presenter->CloseWindow(id);
    QCoreApplication::processEvents();
}

}  // namespace
