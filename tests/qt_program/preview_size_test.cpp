// A report preview's normal size is its own: one maximised by the user (or opened maximised) never
// hands its maximised size to the next preview as the size to open at.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "data/records.h"
#include "data/thread_tables.h"
#include "platform/qt/screen.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "prescriptions/update_prescripts.h"
#include "qt/qt_test_support.h"
#include "qt_program/running_program.h"
#include "support/open_or_create.h"
#include "support/task_thread.h"

namespace {

// Fixture that puts one active prescription on file before the program starts, so the prescription
// report from the frame's menu has something to preview.
class QtPreviewSize : public qttest::RunningProgram {
protected:
    void SetUp() override {
        // The record is written on the task thread; an ASSERT failing inside the lambda ends only
        // the lambda, which is why HasFatalFailure is checked after it returns.
        testing_support::runOnTaskThread([] {
            files::TableFile& f = data::PrescriptsFile();
            ASSERT_EQ(testing_support::openOrCreate(f), 0);
            rt::clearRecord(data::PrescriptsTable(), &data::PRE);
            rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, "Aspirin");
            rt::assign(data::PRE.PERSONSNAME, "mother");
            rt::assign(data::PRE.ACTIVE, "Y");
            rt::assignC(data::PRE.PRINTKEY, prescriptions::ComposePrintKey(data::PRE));
            ASSERT_EQ(f.add(), 0);
            f.close();
        });
        // Does not start the program if the file could not be opened or the record not added.
        if (HasFatalFailure()) return;
        SetUpProgram();
        if (HasFatalFailure()) return;
        StartProgram();
    }
    // The report of every prescription from the frame's menu, in its preview.
    QWidget* OpenPreview() {
        // The preview present before the trigger; waiting for a non-zero id that differs from it
        // means a newly opened preview is found, not one still open.
        const wnd::WindowId before = screen().Find("Report Preview");
        screen().MenuAction(frame_, "?REPORTPRESCRIPTS")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const wnd::WindowId now = screen().Find("Report Preview");
            return now != 0 && now != before;
        }, qttest::kWaitMs));
        EXPECT_TRUE(qttest::Settle());
        // Kept so ClosePreview exits this same preview through its own menu.
        preview_ = screen().Find("Report Preview");
        return screen().WindowWidget(preview_);
    }
    void ClosePreview() {
        screen().MenuAction(preview_, "?EXIT")->trigger();
        // Waits until this preview's widget is gone, so the next OpenPreview starts with no
        // preview open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen().WindowWidget(preview_) == nullptr; }, qttest::kWaitMs));
        ASSERT_TRUE(qttest::Settle());
    }
    wnd::WindowId preview_ = 0;
};

TEST_F(QtPreviewSize, APreviewMaximisedOnceLeavesTheNextOneItsOwnNormalSize) {
    QWidget* first = OpenPreview();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->isMaximized());
    // The size before maximising, which the next preview must open at.
    const QSize normal = first->size();
    first->showMaximized();
    ASSERT_TRUE(qttest::Settle());
    // Checks that maximising changed the size; if it had not, the later comparison would prove
    // nothing.
    ASSERT_NE(first->size(), normal);
    ClosePreview();

    QWidget* next = OpenPreview();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isMaximized());
    // The next preview may differ from the first's normal size by up to 8 pixels in width or
    // height.
    EXPECT_NEAR(next->width(), normal.width(), 8) << "the normal size the preview had, not its maximised one";
    EXPECT_NEAR(next->height(), normal.height(), 8);
    EXPECT_TRUE(next->screen()->availableGeometry().contains(next->frameGeometry())) << "within the screen";
    ClosePreview();
}

}  // namespace
