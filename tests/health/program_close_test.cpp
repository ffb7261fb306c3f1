// Closing the program as a user meets it: the whole program on the headless presenter, its message
// boxes shown as the user sees them. The frame asks every other window to close first and closes
// only when all have; a window that keeps its changes keeps the frame.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/records.h"
#include "data/thread_tables.h"
#include "globals/globals.h"
#include "globals/program_end.h"
#include "health/people_fixture.h"
#include "health/headless_program_test.h"
#include "platform/headless/scripted_user.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "platform/window/window_system.h"
#include "shell/main_frame.h"
#include "shell/procedure_services.h"
#include "shell/run_application.h"
#include "support/headless_program.h"
#include "support/own_process.h"
#include "support/program_fixture.h"
#include "support/task_thread.h"

namespace {

// The key code sent to leave the focused field.
constexpr wnd::KeyCode kEnter = 0x0D;
// The caption of the question each form with unsaved changes asks.
constexpr const char* kLost = "Changes will be lost!";

// The file is opened on a task thread and closed there, so the program under test later opens it
// afresh. It writes one active prescription for "mother" with the given Rx number.
void addPrescription(std::string_view drug, std::string_view rxNumber) {
    testing_support::runOnTaskThread([&] {
        files::TableFile& f = data::PrescriptsFile();
        ASSERT_EQ(testing_support::openOrCreate(f), 0);
        rt::clearRecord(data::PrescriptsTable(), &data::PRE);
        rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, drug);
        rt::assign(data::PRE.PERSONSNAME, "mother");
        rt::assign(data::PRE.ACTIVE, "Y");
        rt::assign(data::PRE.RXNUMBER, rxNumber);
        rt::assignC(data::PRE.PRINTKEY, "1");
        ASSERT_EQ(f.add(), 0);
        f.close();
    });
}

// The Rx numbers on file, as another program reads them.
std::vector<std::string> storedRxNumbers() {
    std::vector<std::string> out;
    // Reads the file on disk, so only written changes show.
    for (const auto& p : people_test::stored<data::PrescriptsRecord>(data::PrescriptsTable())) out.emplace_back(rt::clip(p.RXNUMBER));
    return out;
}

std::vector<std::string> storedNames() {
    std::vector<std::string> out;
    for (const auto& p : people_test::storedPeople()) out.emplace_back(rt::clip(p.PERSONSNAME));
    return out;
}

// The fixture holds a temp folder for the child's settings. Each test drives the whole program
// through user_ and program_.
class ProgramClose : public health_test::HeadlessProgramTest {
protected:

    // The people list from the menu, Insert, "Smith" typed and Enter pressed (or the field not left).
    hl::UserWindow NewPersonTyped(hl::UserWindow& frame, std::string* firstField, bool enter = true) {
        frame.Press("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE");
        user_.Find("BrowsePerson").Press("?INSERT:3");
        auto form = user_.Find("UpdatePersonsName");
        *firstField = form.Focus();
        form.Type(*firstField, "Smith");
        // Without Enter the typed text is still in the field it was typed in, which is the "field
        // not left" case.
        if (enter) form.PressKey(kEnter);
        return form;
    }
    // The prescription list from the menu, its one prescription opened with Change, its Rx Number edited.
    hl::UserWindow PrescriptionEdited(hl::UserWindow& frame, std::string* firstField) {
        frame.Press("?BROWSEPRESCRIPTS");
        // Only one prescription is seeded, so Change opens that one.
        user_.Find("BrowsePrescripts").Press("?CHANGE:4");
        auto form = user_.Find("UpdatePrescripts");
        *firstField = form.Focus();
        form.Fill("?PRE:RXNUMBER", "EDITED");
        return form;
    }
    int threadOf(const hl::UserWindow& w) {
        // The presenter's window table is read under its mutex, since program threads add and
        // remove windows while the test runs.
        std::lock_guard lock(presenter_->mutex());
        return presenter_->windows().at(w.id()).thread;
    }
    // Both ways of closing, the close box and the Exit item, must behave alike.
    void Exit(hl::UserWindow& frame, bool closeBox) {
        if (closeBox) frame.CloseBox();
        else frame.Press("?EXIT");
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& m : user_.Messages()) out.push_back(m.caption);
        return out;
    }

    // The parent test puts the child's config folder under this folder. The child removes it
    // itself before _Exit, which skips destructors.
    testing_support::TempDataFolder folder_;
};

TEST_F(ProgramClose, AnUnsavedFormIsAskedWhileTheFrameStaysAndNoKeepsEverything) {
    struct Case {
        const char* name;
        std::function<hl::UserWindow(hl::UserWindow&, std::string*)> open;
        const char* list;
        const char* field;
        const char* typed;
        std::function<void()> unwritten;
    };
    const Case cases[] = {
        {"new person", [this](hl::UserWindow& f, std::string* first) { return NewPersonTyped(f, first); }, "BrowsePerson", "?PER:LASTNAME", "Smith",
         [] { EXPECT_TRUE(storedNames().empty()); }},
        {"new person typed, its field not left", [this](hl::UserWindow& f, std::string* first) { return NewPersonTyped(f, first, false); }, "BrowsePerson", "?PER:LASTNAME", "Smith",
         [] { EXPECT_TRUE(storedNames().empty()); }},
        {"changed prescription", [this](hl::UserWindow& f, std::string* first) { return PrescriptionEdited(f, first); }, "BrowsePrescripts", "?PRE:RXNUMBER", "EDITED",
         [] { EXPECT_EQ(storedRxNumbers(), std::vector<std::string>{"R-1"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh data folder, so one case's prescription cannot leak into the
        // next.
        testing_support::TempDataFolder data;
        addPrescription("Zocor", "R-1");
        auto frame = program_.Start();
        std::string first;
        auto form = c.open(frame, &first);
        ASSERT_EQ(form.Text(c.field), c.typed);
        // The question is asked on the form's thread while the frame's thread keeps running.
        ASSERT_NE(threadOf(form), threadOf(frame)) << "the question waits on the list's thread";

        // Each way of closing is answered No, and everything must stay as it was.
        for (const bool closeBox : {false, true}) {
            Exit(frame, closeBox);
            // Exactly one question is shown, and the frame is still open while it waits.
            EXPECT_EQ(captions(), std::vector<std::string>{kLost});
            EXPECT_TRUE(frame.Open()) << "asked while the frame is still there";
            user_.Answer(wnd::kButtonNo);
            EXPECT_TRUE(frame.Open());
            // The frame still takes input after No.
            EXPECT_FALSE(frame.Inert());
            EXPECT_TRUE(user_.Has(c.list));
            ASSERT_TRUE(form.Open());
            EXPECT_EQ(form.Focus(), first);
            EXPECT_EQ(form.Text(c.field), c.typed) << "the edits stay";
            EXPECT_FALSE(program_.ended());
            c.unwritten();
        }
        // Yes lets everything go: the form, its list, the frame, and the program ends well.
        Exit(frame, false);
        user_.Answer(wnd::kButtonYes, "cancel");
        program_.Join();
        EXPECT_TRUE(program_.ended());
        EXPECT_EQ(program_.exitCode(), 0);
        EXPECT_EQ(user_.WindowCount(), 0u);
        c.unwritten();
        // Stopped before the next case starts a new program.
        program_.Stop();
    }
}

TEST_F(ProgramClose, TwoListsEachHoldingAFormAreAskedOneAtATimeAndOneNoKeepsEverything) {
    addPrescription("Zocor", "R-1");
    auto frame = program_.Start();
    std::string first;
    auto person = NewPersonTyped(frame, &first);
    // first is overwritten here. Only the forms themselves are checked.
    auto prescription = PrescriptionEdited(frame, &first);

    frame.Press("?EXIT");
    const auto asked = user_.Messages();
    ASSERT_EQ(asked.size(), 1u) << "one form asks at a time";
    EXPECT_EQ(asked[0].caption, kLost);
    // The prescription form, opened last, is asked first.
    EXPECT_EQ(asked[0].thread, threadOf(prescription)) << "the form opened last first";
    user_.Answer(wnd::kButtonNo);
    // A single No ends the whole close, so the person form is never asked.
    EXPECT_TRUE(user_.Messages().empty()) << "No ends the round: no other question waits";
    EXPECT_TRUE(frame.Open());
    EXPECT_TRUE(person.Open());
    EXPECT_TRUE(prescription.Open());
    EXPECT_TRUE(user_.Has("BrowsePerson"));
    EXPECT_TRUE(user_.Has("BrowsePrescripts"));

    frame.Press("?EXIT");
    EXPECT_EQ(captions(), std::vector<std::string>{kLost});
    user_.Answer(wnd::kButtonYes);
    // The second question appears only after the first form has gone.
    EXPECT_EQ(captions(), std::vector<std::string>{kLost}) << "then the other form, once the first has gone";
    user_.Answer(wnd::kButtonYes);
    program_.Join();
    EXPECT_EQ(program_.exitCode(), 0);
    // Yes to both discards both edits: no person and the unchanged Rx number.
    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(storedRxNumbers(), std::vector<std::string>{"R-1"});
}

TEST_F(ProgramClose, ABoxOpenAtExitIsAnsweredFirstThenTheCloseGoesOn) {
    addPrescription("Zocor", "R-1");
    auto frame = program_.Start();
    std::string first;
    auto form = PrescriptionEdited(frame, &first);
    // The value is refused, which leaves one box open on the form's thread before Exit is pressed.
    form.Fill("?PRE:NUMBERREFILLS", "25");  // refused: a box on the form's thread
    ASSERT_EQ(user_.Messages().size(), 1u);
    const std::string refusal = user_.Messages()[0].text;

    frame.Press("?EXIT");
    // Exit neither adds a question nor closes the box that is already open.
    ASSERT_EQ(user_.Messages().size(), 1u) << "the box stays up, alone";
    EXPECT_EQ(user_.Messages()[0].text, refusal);
    EXPECT_TRUE(frame.Open());
    // Only after the box is answered is the form asked whether its changes may be lost.
    user_.Answer(wnd::kButtonOk);
    EXPECT_EQ(captions(), std::vector<std::string>{kLost}) << "then the form is asked to close";
    user_.Answer(wnd::kButtonNo);
    EXPECT_TRUE(frame.Open());
    EXPECT_TRUE(form.Open());
    EXPECT_EQ(form.Focus(), first);
    // No keeps the form open and nothing is written.
    EXPECT_EQ(storedRxNumbers(), std::vector<std::string>{"R-1"});
}

TEST_F(ProgramClose, AQuestionOfAListOpenAtExitIsAnsweredThenTheListAndTheFrameClose) {
    people_test::store(data::PersonsNameTable(), std::vector{people_test::person("Aaron")});
    auto frame = program_.Start();
    frame.Press("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE");
    auto list = user_.Find("BrowsePerson");
    // The delete question is left open when Exit is pressed.
    list.Press("?DELETE:3");
    EXPECT_EQ(captions(), std::vector<std::string>{"Confirm Delete"});
    frame.Press("?EXIT");
    EXPECT_TRUE(frame.Open());
    // No answers the delete question. The list then has no unsaved form, so it and the frame close
    // without another question.
    user_.Answer(wnd::kButtonNo);
    program_.Join();
    EXPECT_EQ(program_.exitCode(), 0);
    // Aaron is kept, since the delete was refused.
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Aaron"});
}

// Run in a process of its own, with the settings in a folder of the test's: a fatal error while a
// form holds unsaved changes. The program asks nothing more (no box is shown after the fatal one),
// closes every window and ends through its normal shut-down; the process's exit code is the program's.
CHILD_TEST_F(ProgramClose, FatalErrorChild) {
    // The child runs the whole program and leaves through _Exit with the program's exit code. The
    // parent test reads that code.
    auto frame = program_.Start();
    std::string first;
    NewPersonTyped(frame, &first);
    // The procedure behind the links menu item is replaced. It writes a setting, then raises the
    // error passed to Throw after setting its file and error details.
    people_test::StandIn fails("links", [] {
        globals::AppSettings().Update("Close test", "Written", "before the end");
        globals::AppErrors().SetFile("Doctors");
        globals::AppErrors().SetErrors(5, "Access Denied");
        globals::AppErrors().Throw(26);
        // What the thread meets on its way out is not asked: the answer gives up.
        EXPECT_EQ(globals::AppErrors().Throw(10), cls::kAnswerNo);
    });
    frame.Press("?USEFULLINKSLINKS");
    // Only the fatal box appears.
    ASSERT_EQ(captions(), std::vector<std::string>{"File Access Error"});
    user_.Answer(wnd::kButtonOk);
    EXPECT_TRUE(user_.Messages().empty()) << "no form asks whether its changes may be lost";
    program_.Join();
    EXPECT_EQ(user_.WindowCount(), 0u);
    EXPECT_TRUE(storedNames().empty());
    // On a failed check the child returns, so the gtest runner's own failing exit code reaches the
    // parent instead of the program's.
    if (HasFailure()) return;
    std::filesystem::remove_all(folder_.path());
    // _Exit skips destructors and atexit handlers, so the program's exit code is what the parent
    // sees.
    std::_Exit(program_.exitCode());
}

TEST_F(ProgramClose, AFatalErrorLeavesThroughTheNormalShutDownWithItsExitCode) {
    const std::filesystem::path config = std::filesystem::path(folder_.path()) / "config";
    std::filesystem::create_directories(config);
    // XDG_CONFIG_HOME points the child's settings at a folder of this test, so the file can be
    // read back here.
    const pid_t pid = testing_support::runTestInOwnProcess("ProgramClose.FatalErrorChild",
                                                           "XDG_CONFIG_HOME=" + config.string());
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), globals::kFatalExitCode) << "1: a check failed in the child";
    // The settings changed during the run were written back at the shut-down.
    std::ifstream ini(config / "Prescripts" / "Prescripts.ini");
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("before the end"), std::string::npos) << text.str();
}

}  // namespace
