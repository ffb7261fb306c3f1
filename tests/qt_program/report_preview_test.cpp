// A long report on the Qt presenter, as a user runs it from the frame's menu: its preview opens on
// page 1 while the rest is laid out, and takes the user's keys meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QVariant>

#include <string>

#include "data/records.h"
#include "data/thread_tables.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "prescriptions/update_prescripts.h"
#include "qt_program/running_program.h"
#include "support/open_or_create.h"
#include "support/program_fixture.h"
#include "support/task_thread.h"

namespace {

// Three to a page: 20 000 pages, laid out over a good part of a second after page 1 shows.
constexpr int kPrescriptions = 60000;
constexpr int kPages = kPrescriptions / 3;

void addPrescriptions() {
    testing_support::runOnTaskThread([] {
        files::TableFile& f = data::PrescriptsFile();
        ASSERT_EQ(testing_support::openOrCreate(f), 0);
        ASSERT_EQ(f.begin(5), 0);
        for (int n = 1; n <= kPrescriptions; ++n) {
            rt::clearRecord(data::PrescriptsTable(), &data::PRE);
            rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, "Drug " + std::to_string(n));
            rt::assign(data::PRE.PERSONSNAME, "mother");
            rt::assign(data::PRE.ACTIVE, "Y");
            rt::assign(data::PRE.RXNUMBER, std::to_string(n));
            rt::assignC(data::PRE.PRINTKEY, prescriptions::ComposePrintKey(data::PRE));
            ASSERT_EQ(f.add(), 0);
        }
        ASSERT_EQ(f.commit(), 0);
        f.close();
    });
}

class QtReportPreview : public qttest::RunningProgram {
protected:
    void SetUp() override {
        addPrescriptions();
        if (HasFatalFailure()) return;
        SetUpProgram();
        if (HasFatalFailure()) return;
        StartProgram();
    }
    QString status(wnd::WindowId preview) {
        QWidget* line = widget(preview, "?PAGENUMBER");
        return line ? line->property("text").toString() : QString();
    }
};

TEST_F(QtReportPreview, PageDownTwiceMovesTwoPagesWhileTheRestIsLaidOut) {
    QAction* report = screen().MenuAction(frame_, "?REPORTPRESCRIPTS");
    ASSERT_NE(report, nullptr);
    report->trigger();
    wnd::WindowId preview = 0;
    QWidget* pages = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        preview = screen().Find("Report Preview");
        pages = preview ? widget(preview, "?PAGES") : nullptr;
        return pages && pages->isVisible();
    }, qttest::kWaitMs));
    // The second key is not held back until every page is there: the thread takes input between
    // its turns of laying out.
    QTest::keyClick(pages, Qt::Key_PageDown);
    QTest::keyClick(pages, Qt::Key_PageDown);
    QString seen;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seen = status(preview)).startsWith("Page 3 of "); }, qttest::kWaitMs))
        << seen.toStdString();
    EXPECT_TRUE(seen.contains(" so far (laying out the rest: ")) << seen.toStdString();
    // End: the last page, once the count is known.
    QTest::keyClick(pages, Qt::Key_End);
    const QString last = QString("Page %1 of %1").arg(kPages);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen = status(preview)) == last; }, 120000)) << seen.toStdString();
}

}  // namespace
