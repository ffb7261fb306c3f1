// The form pattern, driven through the headless presenter: a small caller window on a task thread
// of its own calls a test form over a real table through CallUpdater, as a list calls its form.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/persons_record.h"
#include "data/records.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "globals/globals.h"
#include "platform/classes/form_controller.h"
#include "platform/classes/lock_wait_notice.h"
#include "platform/files/connection.h"
#include "platform/files/table_file_impl.h"
#include "platform/headless/scripted_user.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "platform/window/layout.h"
#include "platform/window/task_queue.h"
#include "platform/window/window_system.h"
#include "shell/procedure_services.h"
#include "support/program_fixture.h"
#include "support/task_thread.h"
#include "support/close_all_windows.h"

namespace {

using Lines = std::vector<std::string>;

// Controls 1 and 2 are the sheet and its tab, 3 the first prompt, 4 the first entry.
constexpr const char* kFormLayouts[] = {
    R"({"procedure": "TestDoctorForm", "windows": [{
  "label": "P1$QUICKWINDOW", "caption": "Doctor", "kind": "mdi", "at": [150, 80],
  "controls": [
    {"use": "?CURRENTTAB", "kind": "sheet", "controls": [
      {"use": "?TAB:1", "kind": "tab", "text": "General", "controls": [
        {"use": "?NAME:PROMPT", "kind": "prompt", "text": "&Name:"},
        {"use": "?DOC:DOCTORSNAME", "kind": "entry", "picture": "@s50"},
        {"use": "?PHONE:PROMPT", "kind": "prompt", "text": "&Phone:"},
        {"use": "?DOC:PHONENUMBER", "kind": "entry", "picture": "@s14"},
        {"use": "?DOC:SPECIALTY", "kind": "text", "picture": "@s20"}]}]},
    {"use": "?OK", "kind": "button", "text": "&OK"},
    {"use": "?CANCEL", "kind": "button", "text": "&Cancel"},
    {"use": "?HELP", "kind": "button", "text": "&Help", "std": "help"},
    {"use": "?REPORT", "kind": "button", "text": "&Report"}]}]})",
    R"({"procedure": "TestPrescriptForm", "windows": [{
  "label": "P1$QUICKWINDOW", "caption": "Prescription", "kind": "mdi", "at": [150, 80],
  "controls": [
    {"use": "?CURRENTTAB", "kind": "sheet", "controls": [
      {"use": "?TAB:1", "kind": "tab", "text": "General", "controls": [
        {"use": "?DRUG:PROMPT", "kind": "prompt", "text": "&Drug:"},
        {"use": "?PRE:DRUGNAMEASPRESCRIBED", "kind": "entry", "picture": "@s60"},
        {"use": "?DR:PROMPT", "kind": "prompt", "text": "D&octor:"},
        {"use": "?PRE:DRNAME", "kind": "entry", "picture": "@s30"}]}]},
    {"use": "?OK", "kind": "button", "text": "&OK"},
    {"use": "?CANCEL", "kind": "button", "text": "&Cancel"},
    {"use": "?HELP", "kind": "button", "text": "&Help", "std": "help"},
    {"use": "?REPORT", "kind": "button", "text": "&Report"}]}]})",
    R"({"procedure": "TestPersonForm", "windows": [{
  "label": "P1$QUICKWINDOW", "caption": "Person", "kind": "mdi", "at": [150, 80],
  "controls": [
    {"use": "?CURRENTTAB", "kind": "sheet", "controls": [
      {"use": "?TAB:1", "kind": "tab", "text": "General", "controls": [
        {"use": "?NAME:PROMPT", "kind": "prompt", "text": "&Name:"},
        {"use": "?PER:PERSONSNAME", "kind": "entry", "picture": "@s50"},
        {"use": "?PER:GENDER", "kind": "entry", "picture": "@s1"},
        {"use": "?PER:MARITALSTATUS", "kind": "option", "controls": [
          {"use": "?PER:MARITALSTATUS:RADIO1", "kind": "radio", "text": "Single", "value": "Single"},
          {"use": "?PER:MARITALSTATUS:RADIO2", "kind": "radio", "text": "Married", "value": "Married"}]}]}]},
    {"use": "?OK", "kind": "button", "text": "&OK"},
    {"use": "?CANCEL", "kind": "button", "text": "&Cancel"},
    {"use": "?HELP", "kind": "button", "text": "&Help", "std": "help"},
    {"use": "?REPORT", "kind": "button", "text": "&Report"}]}]})",
    R"({"procedure": "TestCaller", "windows": [{
  "label": "P1$QUICKWINDOW", "caption": "Caller", "kind": "mdi", "at": [200, 100],
  "controls": [
    {"use": "?INSERT", "kind": "button", "text": "&Insert"},
    {"use": "?CHANGE", "kind": "button", "text": "&Change"},
    {"use": "?DELETE", "kind": "button", "text": "&Delete"},
    {"use": "?VIEW", "kind": "button", "text": "&View"},
    {"use": "?OPEN", "kind": "button", "text": "&Open"},
    {"use": "?CLOSE", "kind": "button", "text": "Close", "std": "close"}]}]})",
};

// Selects the form procedure, the table group and the record buffer that a caller and its form
// work on. Its value also indexes the per-thread history array in TestForm: Doctors 0, Prescripts
// 1, Persons 2.
enum class Table { Doctors, Prescripts, Persons };

// What the caller works on and what it saw, shared with the test.
struct Probe {
    // The caller's task thread adds lines while the test thread may be taking them, so both sides
    // go through the same mutex.
    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    // Hands back every line added since the last Take and leaves the list empty, so each check
    // sees only what the step just driven produced. For example, two form OKs in a row give
    // {"response 1", "response 1"}, and a Take right after that gives {}.
    Lines Take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
    std::mutex mutex;
    Lines lines;
    // Atomic because the test thread sets it and the caller's thread reads it in OnAccepted. It
    // holds the id of a Position returned by addRecord, and the caller rebuilds the Position from
    // it as files::Position{probe_.target}.
    std::atomic<std::int64_t> target{0};  // the record a change, delete or view is called for
    // Zero leaves every time-out as configured and turns off the test-only waits. The lock tests
    // set 20, which shortens the busy time-out of a change's write and of an insert. It also
    // switches on the short lock recovery for deletes and opens.
    std::atomic<int> busyMs{0};           // a change's write or an insert waits this long for a locked file (0: as set)
};

// The persons case maps to the name-ordered group, the one whose PersonsNameTable the person form
// binds and reads. The return after the switch is reached only for a value outside the three
// enumerators.
cls::TableGroup& groupOf(Table t) {
    switch (t) {
        case Table::Doctors: return *data::DoctorsGroupRef;
        case Table::Prescripts: return *data::PrescriptsGroupRef;
        case Table::Persons: return *data::PersonsNameGroupRef;
    }
    return *data::DoctorsGroupRef;
}

// The form procedure's controller for all three test forms. It ties the form to the table group
// and the thread's history record, and registers which controls the history key can recall. It
// adds a whole-table read when ?REPORT is accepted, and shortens the busy wait of a change's write
// when the probe asks.
class TestFormController final : public cls::FormController {
public:
    // The probe is kept by reference and must outlive the form. The Forms fixture owns it, and its
    // TearDown waits for the task threads.
    TestFormController(cls::ProcedureBody& body, cls::TableGroup& group, cls::RecordHistory& history, Probe& probe)
        : FormController(body, group), probe_(probe) {
        UseTable(&group);
        SetHistoryRecord(history);
        // Counting controls in layout order, control 4 is the first entry in each of the three
        // forms (?DOC:DOCTORSNAME, ?PRE:DRUGNAMEASPRESCRIBED, ?PER:PERSONSNAME), and it is tied to
        // field 1.
        AddRecallField(4, 1);
        const bool person = body.procedure() == "TestPersonForm";  // control 6: an option of radios
        // Control 6 differs per form. It is the doctor's phone entry (field 2), the prescription's
        // doctor entry (field 6), or the person's marital-status option, whose field number is
        // looked up by name rather than written as a number.
        AddRecallField(6, body.procedure() == "TestPrescriptForm" ? 6
                          : person ? data::PersonsNameTable().fieldByName("PER:MARITALSTATUS")->number
                                   : 2);
        // Only the doctor form has a seventh control, ?DOC:SPECIALTY. It is tied to field 3 so the
        // Ctrl+H check in SecondWriterSeesTheStoredRecordAndRecallsItsValues can recall the text
        // typed into it.
        if (body.procedure() == "TestDoctorForm") AddRecallField(7, 3);  // a multi-line text box
    }

protected:
    // The base handling runs first and its result is returned unchanged. The extra read happens
    // only when the accepted control is ?REPORT; OK and Cancel are untouched.
    int OnAccepted() override {
        const int r = FormController::OnAccepted();
        if (window().control() == window().Find("?REPORT"))
            // As a report printed from the form: it reads the whole table through the same buffer.
            KeepRecordAround([this] {
                cls::TableAccessor& a = accessor();
                // Walks the table in key order -1, the same order readAll uses. The records read
                // are discarded; only the movement of the shared buffer and the file position
                // matters to the test.
                if (a.TrySetKey(-1) == 0)
                    while (a.TryNext() == 0) {
                    }
            });
        return r;
    }
    // Runs before the base write, so the shortened time-out is already in force when the write
    // meets another program's lock. With busyMs at 20, FailedChangeWriteOffersRetryGiveUpOrStay
    // sees the write fail within about 20 ms. Without a connection, the time-out is left alone.
    int CompleteChange() override {
        // The thread's connection waits seconds for a lock held elsewhere; a test waits less.
        if (const int ms = probe_.busyMs)
            if (auto c = accessor().FILE->impl().connection()) c->setBusyTimeout(ms);
        return FormController::CompleteChange();
    }

private:
    Probe& probe_;
};

// Runs one form procedure on the calling thread. It picks the procedure name that matches a
// registered layout, binds the layout's window to that table's record buffer, and runs
// TestFormController with the group, the history slot and the probe.
void TestForm(Table t, Probe& probe) {
    // Static and thread_local, so each caller thread keeps one history record per table across
    // form runs. This lets the second Change in TheHistoryKeyOnARadioRecallsItsOptionsValue recall
    // what the first Change's OK took. The two callers in
    // SecondWriterSeesTheStoredRecordAndRecallsItsValues keep separate histories.
    static thread_local cls::RecordHistory history[3];
    const char* procedure = t == Table::Doctors      ? "TestDoctorForm"
                            : t == Table::Prescripts ? "TestPrescriptForm"
                                                     : "TestPersonForm";
    // Every layout names its window P1$QUICKWINDOW, so the window label stays the same and the
    // procedure name alone picks the layout.
    cls::ProcedureBody body(shell::ServicesHere(), procedure, "P1$QUICKWINDOW");
    switch (t) {
        case Table::Doctors: body.window().BindRecord(data::DoctorsTable(), &data::DOC); break;
        case Table::Prescripts: body.window().BindRecord(data::PrescriptsTable(), &data::PRE); break;
        case Table::Persons: body.window().BindRecord(data::PersonsNameTable(), &data::PER); break;
    }
    // The arguments after the group must match TestFormController's constructor, which receives
    // body, group, history record and probe in that order.
    body.Run<TestFormController>(groupOf(t), history[static_cast<int>(t)], probe);
}

// Stands in for a list window. Insert primes a new record; Change, Delete and View fetch the
// probe's target. Each then calls the form through CallUpdater and logs the response. ?OPEN
// instead reopens the table and logs how it was opened.
class TestCallerController final : public cls::ProcedureController {
public:
    TestCallerController(cls::ProcedureBody& body, Probe& probe, Table t)
        : ProcedureController(body), probe_(probe), table_(t) {
        UseTable(&groupOf(t));
    }

protected:
    // A nonzero result from the base class ends the handling here, so only events the base leaves
    // at zero reach the buttons below.
    int OnAccepted() override {
        if (int r = ProcedureController::OnAccepted()) return r;
        const int c = window().control();
        cls::TableAccessor& a = *groupOf(table_).ME;
        int request = 0;
        // ?OPEN never calls the form. It only reports the count and the open mode, which
        // OpeningALockedFileWaitsOnceThenOffersToTryAgainOrToReadIt compares line by line.
        if (c == window().Find("?OPEN")) {
            OpenAfresh(a);
            return cls::kLevelGoOn;
        }
        // With busyMs set and the table usable, the file's connection gets the short busy time-out
        // before priming. The priming write then waits 20 ms for another program's lock, which is
        // what InsertWaitsForALockedFileOnceThenOffersToTryAgain expects.
        if (c == window().Find("?INSERT")) {
            request = cls::kRequestInsert;
            if (const int ms = probe_.busyMs; ms && a.UseTable(cls::kUseAccess) == 0)
                if (auto c = a.FILE->impl().connection()) c->setBusyTimeout(ms);
            // A list primes the new record; for prescriptions that adds the auto-numbered record.
            if (a.PrimeRecord(false) != 0) return cls::kLevelGoOn;
        } else {
            // Among the buttons handled here, anything other than ?CHANGE and ?DELETE asks for a
            // view.
            request = c == window().Find("?CHANGE")   ? cls::kRequestChange
                      : c == window().Find("?DELETE") ? cls::kRequestDelete
                                                      : cls::kRequestView;
            // A delete waits the lock recovery time for a locked file: a second when the test asks.
            if (request == cls::kRequestDelete && probe_.busyMs && a.UseTable(cls::kUseAccess) == 0) {
                // These settings are made only when the test sets busyMs and the table can be
                // used. The existing comment above gives LOCKRECOVER = 1 as a one-second wait;
                // nothing here sets the two fields back afterwards.
                a.LOCKRECOVER = 1;
                groupOf(table_).LOGOUTTIMEOUT = 0;
            }
            // The record is fetched by the stored position id. If it is not there, the form is not
            // called and nothing is logged.
            if (a.TryFetchAt(files::Position{probe_.target}) != 0) return cls::kLevelGoOn;
        }
        // The tests expect 1 when the form carried out the request (insert or change OK, delete
        // confirmed). They expect 2 when the request was cancelled, refused or only viewed.
        const int response = CallUpdater(1, request);
        probe_.Add("response " + std::to_string(response));
        return cls::kLevelGoOn;
    }
    // Runs the form on the caller's own task thread for whatever request CallUpdater passes on.
    // The int parameter is not used, and the result is always true.
    bool RunUpdater(int) override {
        TestForm(table_, probe_);
        return true;
    }

private:
    // Opens the table's file anew, as a window opening it does (the thread's connection to it made
    // anew), reads its records and says how it was opened.
    void OpenAfresh(cls::TableAccessor& a) {
        // One reopen closes the group, drops the thread's cached connections so the next open
        // makes a new one, and opens the group again. This way every ?OPEN meets the other
        // program's lock as a first open would.
        cls::TableGroup& g = groupOf(table_);
        auto again = [&g] {
            g.CloseGroup();
            files::ReleaseThreadConnections();
            g.OpenGroup();
        };
        // The first reopen makes this press's open the one under test.
        again();
        // The line's own comment states the purpose. It is set after the reopen and only when
        // busyMs is nonzero.
        if (probe_.busyMs) a.LOCKRECOVER = 1;  // a second's wait for another program's lock, not ten
        int records = 0;
        // Counts every record in key order -1. A failed TrySetKey leaves the count at 0.
        if (a.TrySetKey(-1) == 0)
            while (a.TryNext() == 0) ++records;
        // Logs, for example, "1 written" for one doctor opened for writing, "1 read" after the
        // user chose read-only, or "not opened".
        probe_.Add(a.FILE->isOpen() ? std::to_string(records) + (a.FILE->isReadOnly() ? " read" : " written") : "not opened");
        // The second reopen leaves the group on a fresh connection rather than the one used for
        // counting.
        again();
    }

    Probe& probe_;
    Table table_;
};

// The task body that StartCaller starts on a thread of its own. It returns when the caller's
// procedure ends, for example after ?CLOSE or the fixture's TearDown.
void TestCaller(Probe& probe, Table t) {
    cls::ProcedureBody body(shell::ServicesHere(), "TestCaller", "P1$QUICKWINDOW");
    body.Run<TestCallerController>(probe, t);
}

// --- the tables as another program sees them: a thread of its own with its own instances ---

template <typename Record>
struct Stored {
    // Compared with addRecord's result to pick out one record, for example the kept doctor after a
    // delete.
    files::Position pos;
    // Compared before and after a change or view; an unchanged version shows the test that nothing
    // was written.
    std::int64_t version = 0;
    Record record{};
};

// Reads the table as another program would: on a fresh std::thread with its own TableFile and
// record buffer. The thread is joined before returning, so the vector is complete, and the thread
// releases its connections before it ends. A file that cannot be opened gives an empty vector,
// which the cancelled-insert checks rely on.
template <typename Record>
std::vector<Stored<Record>> readAll(const rt::TableDesc& desc) {
    std::vector<Stored<Record>> out;
    std::thread([&] {
        Record r{};
        std::string memo;
        {
            files::TableFile f(desc, &r, desc.memo ? &memo : nullptr);
            if (f.open() == 0) {
                f.setKeyOrder(-1);
                while (f.next() == 0) out.push_back({f.position(), f.version(), r});
                f.close();
            }
        }
        files::ReleaseThreadConnections();
    }).join();
    return out;
}

// Adds one record on a separate thread. If the file cannot be opened it is created, then opened if
// create left it closed. It returns the new position, or a default Position if the open or the add
// fails.
template <typename Record>
files::Position addRecord(const rt::TableDesc& desc, const Record& record) {
    files::Position pos;
    std::thread([&] {
        Record r = record;
        std::string memo;
        {
            files::TableFile f(desc, &r, desc.memo ? &memo : nullptr);
            if (f.open() != 0) f.create();
            if (f.isOpen() || f.open() == 0) {
                if (f.add() == 0) pos = f.position();
                f.close();
            }
        }
        files::ReleaseThreadConnections();
    }).join();
    return pos;
}

// Snapshots the positions with readAll first, then erases each one through its own short-lived
// thread and file. The record buffer is a prescription record; the tests call this only for the
// prescriptions table.
void eraseAll(const rt::TableDesc& desc) {
    for (const auto& s : readAll<data::PrescriptsRecord>(desc)) {
        std::thread([&] {
            data::PrescriptsRecord r{};
            std::string memo;
            {
                files::TableFile f(desc, &r, &memo);
                if (f.open() == 0) f.eraseAt(s.pos);
            }
            files::ReleaseThreadConnections();
        }).join();
    }
}

// Another program writing: a connection of its own holds the database's write lock until Release.
class WriteLock {
public:
    // sql: how it takes the lock (the write lock; or, with an exclusive locking mode, the whole file).
    explicit WriteLock(std::string path, std::string sql = "BEGIN IMMEDIATE") {
        // The thread owns the connection for the lock's whole life. It reports Held or Failed,
        // then waits for Releasing before rolling back, so the lock lasts exactly until Release.
        thread_ = std::thread([this, path = std::move(path), sql = std::move(sql)] {
            std::shared_ptr<files::Connection> c;
            const bool locked =
                files::Connection::open(path, false, false, 0, &c).code == 0 && c->exec(sql.c_str()) == 0;
            std::unique_lock lock(mutex_);
            state_ = locked ? State::Held : State::Failed;
            changed_.notify_all();
            changed_.wait(lock, [this] { return state_ == State::Releasing; });
            // Runs only when the lock was taken and ends the open transaction. The connection is
            // destroyed when the lambda returns, before join returns in Release.
            if (locked) c->exec("ROLLBACK");
        });
        std::unique_lock lock(mutex_);
        // The constructor returns only after the thread has stored Held or Failed. A later Release
        // therefore cannot be overwritten by that store, and held() is already final.
        changed_.wait(lock, [this] { return state_ != State::Starting; });
        held_ = state_ == State::Held;
    }
    ~WriteLock() { Release(); }
    bool held() const { return held_; }
    // Any thread may release it; it is free when this returns.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            state_ = State::Releasing;
            changed_.notify_all();
        }
        std::lock_guard once(joinMutex_);
        if (thread_.joinable()) thread_.join();
    }

private:
    // Starting until the thread has tried the lock, then Held or Failed, then Releasing once any
    // thread asks for it.
    enum class State { Starting, Held, Failed, Releasing };
    std::mutex mutex_, joinMutex_;
    std::condition_variable changed_;
    State state_ = State::Starting;
    // Copied under the mutex in the constructor and never changed afterwards, so held() reads it
    // without locking.
    bool held_ = false;
    std::thread thread_;
};

// The record buffer is needed only to construct the TableFile. The path is used by WriteLock and
// by the expected message and status texts.
std::string doctorsPath() {
    data::DoctorsRecord r{};
    return files::TableFile(data::DoctorsTable(), &r, nullptr).path();
}

// SPECIALTY is set to an empty value, so tests can expect "" in the form's specialty box.
data::DoctorsRecord doctor(const char* name, const char* phone) {
    data::DoctorsRecord d{};
    rt::assign(d.DOCTORSNAME, name);
    rt::assign(d.PHONENUMBER, phone);
    rt::assign(d.SPECIALTY, "");
    return d;
}

// The tests compare this result with plain strings such as "Dr Adams".
std::string name(const data::DoctorsRecord& d) { return rt::clip(d.DOCTORSNAME); }

class Forms : public ::testing::Test {
protected:
    // The layouts are registered once per process with call_once, since registration outlives a
    // single test. A failed registration is reported with its error text and stops the loop.
    void SetUp() override {
        static std::once_flag once;
        std::call_once(once, [] {
            std::string error;
            for (const char* json : kFormLayouts) ASSERT_TRUE(wnd::RegisterLayout(json, &error)) << error;
        });
        // The test thread is prepared as a program thread, and it touches its thread data only
        // when it is thread number 0. Each test then installs its own headless presenter.
        testing_support::prepareProgramThreads();
        if (rt::CurrentThreadNumber() == 0) rt::TouchThreadData();
        wnd::SetPresenter(presenter_);
    }
    void TearDown() override {
        // Closes every open window and waits for the task threads. After this no caller or form
        // still uses probe_ or the presenter when the fixture is destroyed.
        testing_support::CloseAllWindows([] { rt::WaitForTaskThreads(); });
        wnd::SetPresenter(nullptr);
    }
    // Starts TestCaller as a task on a thread of its own. It returns the user-side handle of the
    // caller window, through which the test presses buttons.
    hl::UserWindow StartCaller(Table t) {
        wnd::StartTask([this, t] { TestCaller(probe_, t); }, 0);
        return user_.Find("TestCaller");
    }
    // Ada, single, in the people table and the target of the caller's Change.
    hl::UserWindow CallerForAda() {
        // The record is cleared through the table description before the fields are set, so its
        // other fields start cleared. Its position id becomes the target of the caller's Change.
        data::PersonsNameRecord p{};
        rt::clearRecord(data::PersonsNameTable(), &p);
        rt::assign(p.PERSONSNAME, "Ada");
        rt::assign(p.GENDER, "F");
        rt::assign(p.MARITALSTATUS, "Single");
        probe_.target = addRecord(data::PersonsNameTable(), p).id;
        return StartCaller(Table::Persons);
    }
    std::vector<Stored<data::DoctorsRecord>> doctors() { return readAll<data::DoctorsRecord>(data::DoctorsTable()); }
    std::vector<Stored<data::PrescriptsRecord>> prescripts() {
        return readAll<data::PrescriptsRecord>(data::PrescriptsTable());
    }

    // Each test gets its own data folder, so the tables start empty.
    testing_support::TempDataFolder folder_;
    // Records the message boxes shown through the application's error messages. Answers queued
    // with answer() are given to the boxes in the order they are shown.
    testing_support::MessageRecorder messages_{globals::AppErrors()};
    // presenter_ must be declared before user_, because user_ is initialised from it and members
    // are constructed in declaration order.
    std::shared_ptr<hl::HeadlessPresenter> presenter_ = std::make_shared<hl::HeadlessPresenter>();
    hl::ScriptedUser user_{presenter_};
    // Shared with the caller and form threads through StartCaller's lambda.
    Probe probe_;
};

// Priming already adds one record before the form opens. OK then writes the user's values into
// that record instead of adding a second, so exactly one row is left.
TEST_F(Forms, InsertOkWritesOneRecordOverTheAutoNumberedOne) {
    auto caller = StartCaller(Table::Prescripts);
    caller.Press("?INSERT");
    ASSERT_EQ(prescripts().size(), 1u) << "the caller's priming added the auto-numbered record";
    auto form = user_.Find("TestPrescriptForm");
    EXPECT_EQ(form.Caption(), "Record Will Be Added");
    // The caller stays inert while its form is open.
    EXPECT_TRUE(caller.Inert());
    EXPECT_EQ(form.Focus(), "?PRE:DRUGNAMEASPRESCRIBED") << "the first field is a prompt: focus goes past it";
    form.Fill("?PRE:DRUGNAMEASPRESCRIBED", "Aspirin");
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(probe_.Take(), Lines{"response 1"});
    const auto rows = prescripts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::clip(rows[0].record.DRUGNAMEASPRESCRIBED), "Aspirin");
    // The test never fills ACTIVE, so its 'Y' comes from the insert path.
    EXPECT_EQ(rows[0].record.ACTIVE[0], 'Y');
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(Forms, CancelledInsertLeavesNoRecordBehind) {
    // The five cases cross how the form is left (Cancel or close box), whether a field was edited,
    // and whether the auto-numbered record was already erased by another thread when the form
    // tries to remove it.
    struct Case {
        const char* how;
        bool edit;
        bool removedMeanwhile;  // another thread removed the auto-numbered record
    } cases[] = {{"cancel", false, false}, {"closebox", false, false}, {"cancel", true, false},
                 {"closebox", true, true},  {"cancel", false, true}};
    // One caller serves all five cases, so each case must leave the table empty and the probe and
    // messages drained.
    auto caller = StartCaller(Table::Prescripts);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.edit ? " edited" : "") + (c.removedMeanwhile ? " removed" : ""));
        caller.Press("?INSERT");
        auto form = user_.Find("TestPrescriptForm");
        if (c.edit) form.Fill("?PRE:DRUGNAMEASPRESCRIBED", "Aspirin");
        if (c.removedMeanwhile) eraseAll(data::PrescriptsTable());
        if (std::string(c.how) == "cancel") form.Press("?CANCEL");
        else form.CloseBox();
        EXPECT_FALSE(form.Open());
        EXPECT_EQ(probe_.Take(), Lines{"response 2"});
        EXPECT_TRUE(prescripts().empty());
        // Only the edited cases ask message 10 before leaving. An unedited cancel asks nothing,
        // and neither does a record that has already vanished.
        EXPECT_EQ(messages_.numbers(), c.edit ? std::vector<int>{10} : std::vector<int>{});
        messages_.clear();
    }
}

// The auto-numbered record is erased while the form is open. OK must still end with exactly one
// Aspirin row, added afresh.
TEST_F(Forms, InsertOkAddsAfreshWhenTheAutoNumberedRecordWasRemoved) {
    auto caller = StartCaller(Table::Prescripts);
    caller.Press("?INSERT");
    auto form = user_.Find("TestPrescriptForm");
    form.Fill("?PRE:DRUGNAMEASPRESCRIBED", "Aspirin");
    eraseAll(data::PrescriptsTable());
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(probe_.Take(), Lines{"response 1"});
    const auto rows = prescripts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::clip(rows[0].record.DRUGNAMEASPRESCRIBED), "Aspirin");
}

// A change with no edits still answers 1, but the unchanged version shows that nothing was
// written.
TEST_F(Forms, ChangeWithoutEditsWritesNothingAndAnswersCompleted) {
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100")).id;
    const auto before = doctors();
    auto caller = StartCaller(Table::Doctors);
    caller.Press("?CHANGE");
    auto form = user_.Find("TestDoctorForm");
    EXPECT_EQ(form.Caption(), "Record Will Be Changed");
    EXPECT_EQ(form.Text("?DOC:DOCTORSNAME"), "Dr Adams");
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(probe_.Take(), Lines{"response 1"});
    const auto after = doctors();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].version, before[0].version) << "nothing was written";
    EXPECT_TRUE(messages_.shown().empty());
}

// The edit followed by a click on the phone entry gives the form an edit to lose, so both Cancel
// and the close box ask message 10.
TEST_F(Forms, ChangesWillBeLostAskedOnCancelBothWays) {
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100")).id;
    auto caller = StartCaller(Table::Doctors);
    caller.Press("?CHANGE");
    auto form = user_.Find("TestDoctorForm");
    form.Fill("?DOC:DOCTORSNAME", "Dr Baker");
    form.Click("?DOC:PHONENUMBER");

    // The first answer, No, keeps the form open with its edits. The next, Yes, lets the close box
    // discard them, hence the numbers {10, 10}.
    messages_.answer(cls::kButtonNo);
    form.Press("?CANCEL");
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].caption, "Changes will be lost!");
    EXPECT_TRUE(form.Open()) << "No keeps the form";
    EXPECT_EQ(form.Focus(), "?DOC:DOCTORSNAME");
    EXPECT_EQ(form.Text("?DOC:DOCTORSNAME"), "Dr Baker") << "with the edits intact";
    EXPECT_TRUE(probe_.Take().empty());

    messages_.answer(cls::kButtonYes);
    form.CloseBox();
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(messages_.numbers(), (std::vector<int>{10, 10}));
    EXPECT_EQ(probe_.Take(), Lines{"response 2"});
    // The stored name is still the original, since the edit was discarded.
    EXPECT_EQ(name(doctors().at(0).record), "Dr Adams");
}

// A view answers 2 even after OK, and the unchanged version shows that nothing was written.
TEST_F(Forms, ViewModeIsReadOnlyAndAnswersCancelled) {
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100")).id;
    const auto before = doctors();
    auto caller = StartCaller(Table::Doctors);
    caller.Press("?VIEW");
    auto form = user_.Find("TestDoctorForm");
    EXPECT_EQ(form.Caption(), "View Record");
    EXPECT_TRUE(form.Control("?DOC:DOCTORSNAME").readOnly);
    EXPECT_TRUE(form.Control("?DOC:PHONENUMBER").readOnly);
    EXPECT_EQ(form.Text("?DOC:DOCTORSNAME"), "Dr Adams");
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(probe_.Take(), Lines{"response 2"});
    EXPECT_EQ(doctors().at(0).version, before[0].version);
    EXPECT_TRUE(messages_.shown().empty());
}

// A delete asks message 11 straight from the caller. No answers 2 and keeps both records; Yes
// answers 1 and leaves only the record at the kept position.
TEST_F(Forms, DeleteConfirmedOrRefusedWithoutShowingTheForm) {
    const auto kept = addRecord(data::DoctorsTable(), doctor("Dr Keep", ""));
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Gone", "")).id;
    auto caller = StartCaller(Table::Doctors);

    messages_.answer(cls::kButtonNo);
    caller.Press("?DELETE");
    EXPECT_EQ(probe_.Take(), Lines{"response 2"});
    EXPECT_EQ(doctors().size(), 2u);

    messages_.answer(cls::kButtonYes);
    caller.Press("?DELETE");
    EXPECT_EQ(probe_.Take(), Lines{"response 1"});
    const auto rows = doctors();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pos, kept);

    EXPECT_FALSE(user_.Has("TestDoctorForm")) << "a delete never shows the form";
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown()[0].caption, "Confirm Delete");
    EXPECT_EQ(messages_.numbers(), (std::vector<int>{11, 11}));
}

// Two callers on separate task threads open the same doctor for change. A's OK is written first,
// so B's OK meets a record changed since B read it.
TEST_F(Forms, SecondWriterSeesTheStoredRecordAndRecallsItsValues) {
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100")).id;
    auto callerA = StartCaller(Table::Doctors);
    auto callerB = StartCaller(Table::Doctors);
    ASSERT_NE(callerA.id(), callerB.id());
    callerA.Press("?CHANGE");
    auto formA = user_.Find("TestDoctorForm");
    callerB.Press("?CHANGE");
    auto formB = user_.Find("TestDoctorForm");
    ASSERT_NE(formA.id(), formB.id());

    formA.Fill("?DOC:DOCTORSNAME", "Dr First");
    formA.Fill("?DOC:PHONENUMBER", "555-0111");
    formA.Press("?OK");
    EXPECT_FALSE(formA.Open());

    formB.Fill("?DOC:DOCTORSNAME", "Dr Second");
    formB.Type("?DOC:SPECIALTY", "Cardiology");
    formB.Press("?OK");
    // B's OK shows message 8 once and keeps the form open with the stored values. The later OK
    // adds no message, so the numbers are still {8} at the end.
    EXPECT_EQ(messages_.numbers(), std::vector<int>{8});
    ASSERT_TRUE(formB.Open()) << "the form stays open";
    EXPECT_EQ(formB.Text("?DOC:DOCTORSNAME"), "Dr First") << "the stored record is shown";
    EXPECT_EQ(formB.Text("?DOC:PHONENUMBER"), "555-0111");
    EXPECT_EQ(formB.Text("?DOC:SPECIALTY"), "");
    EXPECT_EQ(formB.Focus(), "?DOC:DOCTORSNAME");

    // Ctrl+H recalls where the Enter-key navigator left it: on the multi-line text box, not on
    // the entry.
    formB.Click("?DOC:SPECIALTY");
    // Recalls from history the specialty the user typed before message 8 replaced it with the
    // stored value.
    formB.PressKey(cls::kHistoryKeyCtrlH);
    EXPECT_EQ(formB.Text("?DOC:SPECIALTY"), "Cardiology") << "Ctrl+H recalls the user's value";
    formB.Click("?DOC:DOCTORSNAME");
    formB.PressKey(cls::kHistoryKeyCtrlH);
    // On the name entry, the recall gives "Dr First", the value now stored, not B's "Dr Second".
    EXPECT_EQ(formB.Text("?DOC:DOCTORSNAME"), "Dr First");
    formB.Press("?OK");
    EXPECT_FALSE(formB.Open());
    EXPECT_EQ(probe_.Take(), (Lines{"response 1", "response 1"}));
    const auto rows = doctors();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::clip(rows[0].record.SPECIALTY), "Cardiology");
    // Only the specialty comes from B; the name and phone written by A stay.
    EXPECT_EQ(name(rows[0].record), "Dr First") << "the first writer's other values stay";
    EXPECT_EQ(rt::clip(rows[0].record.PHONENUMBER), "555-0111");
    EXPECT_EQ(messages_.numbers(), std::vector<int>{8});
}

TEST_F(Forms, AReadOnTheThreadDoesNotRedirectTheWriteOrTheUndo) {
    // Change: the report reads every doctor through the form's buffer and leaves the file's
    // current record on the last one.
    probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100")).id;
    // Zimmer comes after Adams in key order, so the report's read ends on Zimmer. The write must
    // still go to Adams.
    addRecord(data::DoctorsTable(), doctor("Dr Zimmer", "555-0199"));
    {
        auto caller = StartCaller(Table::Doctors);
        caller.Press("?CHANGE");
        auto form = user_.Find("TestDoctorForm");
        form.Fill("?DOC:DOCTORSNAME", "Dr Adams-Baker");
        form.Press("?REPORT");
        EXPECT_EQ(form.Text("?DOC:DOCTORSNAME"), "Dr Adams-Baker") << "the form keeps the user's values";
        EXPECT_EQ(form.Text("?DOC:PHONENUMBER"), "555-0100");
        form.Press("?OK");
        EXPECT_FALSE(form.Open());
        EXPECT_EQ(probe_.Take(), Lines{"response 1"});
        const auto rows = doctors();
        ASSERT_EQ(rows.size(), 2u);
        // The rows come back in key order, so the first is the changed Adams record.
        EXPECT_EQ(name(rows[0].record), "Dr Adams-Baker");
        EXPECT_EQ(name(rows[1].record), "Dr Zimmer");
        EXPECT_EQ(rt::clip(rows[1].record.PHONENUMBER), "555-0199");
        // The caller is closed before the insert half, so only the prescriptions caller below is
        // running.
        caller.Press("?CLOSE");
    }
    // Insert: OK writes, and Cancel removes, the auto-numbered record, not the last one read.
    data::PrescriptsRecord old{};
    rt::assign(old.DRUGNAMEASPRESCRIBED, "Old drug");
    rt::assign(old.PRINTKEY, "0");
    addRecord(data::PrescriptsTable(), old);
    auto caller = StartCaller(Table::Prescripts);
    // In the OK pass the new record is written; in the Cancel pass the new auto-numbered record is
    // removed. Both passes end with the OK'd "New drug" and "Old drug", so nothing touched the
    // record the report read last.
    for (const char* button : {"?OK", "?CANCEL"}) {
        SCOPED_TRACE(button);
        caller.Press("?INSERT");
        auto form = user_.Find("TestPrescriptForm");
        form.Fill("?PRE:DRUGNAMEASPRESCRIBED", "New drug");
        form.Press("?REPORT");
        EXPECT_EQ(form.Text("?PRE:DRUGNAMEASPRESCRIBED"), "New drug");
        // In the Cancel pass the edited form asks whether to lose the changes, and this Yes lets
        // it close.
        messages_.answer(cls::kButtonYes);  // Changes will be lost!
        form.Press(button);
        EXPECT_FALSE(form.Open());
        Lines names;
        for (const auto& r : prescripts()) names.push_back(rt::clip(r.record.DRUGNAMEASPRESCRIBED));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Lines{"New drug", "Old drug"}));
    }
    // The OK pass answered 1 and the Cancel pass answered 2.
    EXPECT_EQ(probe_.Take(), (Lines{"response 1", "response 2"}));
}

TEST_F(Forms, ChangeRefusedByTheFieldChecksStaysInTheForm) {
    auto caller = CallerForAda();
    caller.Press("?CHANGE");
    auto form = user_.Find("TestPersonForm");
    // "x" is refused by the gender field's check. The form stays open with only that check's
    // message, 17, and focus moves to the first field.
    form.Fill("?PER:GENDER", "x");
    form.Press("?OK");
    EXPECT_TRUE(form.Open());
    EXPECT_EQ(messages_.numbers(), std::vector<int>{17}) << "the check's message, and no 37";
    EXPECT_EQ(form.Focus(), "?PER:PERSONSNAME");
    // After a valid value the same OK writes and answers 1, and the stored gender is M.
    form.Fill("?PER:GENDER", "M");
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    EXPECT_EQ(probe_.Take(), Lines{"response 1"});
    const auto rows = readAll<data::PersonsNameRecord>(data::PersonsNameTable());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.GENDER[0], 'M');
}

TEST_F(Forms, TheHistoryKeyOnARadioRecallsItsOptionsValue) {
    auto caller = CallerForAda();
    caller.Press("?CHANGE");
    auto form = user_.Find("TestPersonForm");
    // The first Change stores Married with OK, and that value goes into this thread's history for
    // the marital-status option.
    form.ChooseRadio("?PER:MARITALSTATUS:RADIO2");
    form.Press("?OK");  // what OK took is what the history key recalls
    EXPECT_FALSE(form.Open());

    caller.Press("?CHANGE");
    form = user_.Find("TestPersonForm");
    form.ChooseRadio("?PER:MARITALSTATUS:RADIO1");
    // The radio must accept Ctrl+H, so the history key on it reaches the option that holds it.
    EXPECT_TRUE(form.Control("?PER:MARITALSTATUS:RADIO1").Alerts(cls::kHistoryKeyCtrlH));
    form.PressKey(cls::kHistoryKeyCtrlH);
    // The recall restores the option's value from history, which checks the Married radio although
    // Single was just chosen.
    EXPECT_TRUE(form.Checked("?PER:MARITALSTATUS:RADIO2"));
    form.Press("?OK");
    EXPECT_FALSE(form.Open());
    const auto rows = readAll<data::PersonsNameRecord>(data::PersonsNameTable());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::clip(rows[0].record.MARITALSTATUS), "Married");
}

// A write that fails for a reason other than another station's change: message 28, then 37 asks
// whether to try again (Yes), give up and close (No) or go back to the form (Cancel). The failure is
// real: another connection holds the database's write lock past the write's busy time-out.
TEST_F(Forms, FailedChangeWriteOffersRetryGiveUpOrStay) {
    // The three cases follow the answer to message 37. Yes retries after the lock is released and
    // writes "Dr Baker". No gives up and closes with response 2, leaving "Dr Adams". Cancel
    // returns to the form, which is then finished with a plain OK.
    struct Case {
        unsigned answer;
        bool open;             // the form is still open afterwards
        const char* response;  // what the caller was answered, "" none yet
        const char* stored;    // the doctor's stored name
    } cases[] = {{cls::kButtonYes, false, "response 1", "Dr Baker"},
                 {cls::kButtonNo, false, "response 2", "Dr Adams"},
                 {cls::kButtonCancel, true, "", "Dr Adams"}};
    // A 20 ms busy time-out makes the change's write fail quickly while WriteLock holds the
    // database.
    probe_.busyMs = 20;
    cls::ShowLockWaitsInStatus();
    auto caller = StartCaller(Table::Doctors);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == cls::kButtonYes ? "Yes" : c.answer == cls::kButtonNo ? "No" : "Cancel");
        // Each case adds its own doctor and checks only that position, so records left by earlier
        // cases do not disturb it.
        const files::Position pos = addRecord(data::DoctorsTable(), doctor("Dr Adams", "555-0100"));
        probe_.target = pos.id;
        caller.Press("?CHANGE");
        auto form = user_.Find("TestDoctorForm");
        form.Fill("?DOC:DOCTORSNAME", "Dr Baker");

        // The lock is taken after the form has fetched and filled the record, so only OK's write
        // meets it.
        WriteLock lock(doctorsPath());
        ASSERT_TRUE(lock.held());
        // Yes: the other program has finished by the time the user answers.
        if (c.answer == cls::kButtonYes)
            messages_.onShown([&lock](int number) {
                if (number == 37) lock.Release();
            });
        // Queued in the order the boxes come: OK for message 28, then the case's answer for 37.
        messages_.answer(cls::kButtonOk);
        messages_.answer(c.answer);
        form.Press("?OK");
        messages_.onShown(nullptr);

        const auto shown = messages_.shown();
        ASSERT_EQ(messages_.numbers(), (std::vector<int>{28, 37})) << "no other question, not even message 10";
        EXPECT_EQ(shown[0].caption, "Record was not updated");
        EXPECT_EQ(shown[0].text, "An error (" + cls::TableAccessor::ErrorText(files::kTransactionTimeout) + "; another program is using " +
                                     doctorsPath() + "; trying again may work) was experienced when making changes to the Doctors file.")
            << "the cause, what may help and the file";
        EXPECT_EQ(shown[1].caption, "Record Update Error");
        {
            // The status lines are read under the presenter's mutex, because the form's thread
            // adds to them. Clearing them gives the next case a fresh list.
            std::lock_guard lock(presenter_->mutex());
            EXPECT_EQ(presenter_->statuses(), (std::vector<std::string>{cls::LockWaitText(doctorsPath()), ""}))
                << "the wait is shown while it lasts";
            presenter_->statuses().clear();
        }
        EXPECT_EQ(form.Open(), c.open);
        EXPECT_EQ(probe_.Take(), c.response[0] ? Lines{c.response} : Lines{});
        std::string stored;
        for (const auto& d : doctors())
            if (d.pos == pos) stored = name(d.record);
        EXPECT_EQ(stored, c.stored);
        messages_.clear();

        // Only the Cancel case leaves the form open. The lock is released so the second OK writes
        // and answers 1 with no messages.
        if (c.open) {
            EXPECT_EQ(form.Focus(), "?DOC:DOCTORSNAME") << "back on the first field";
            EXPECT_EQ(form.Text("?DOC:DOCTORSNAME"), "Dr Baker") << "with the user's values";
            lock.Release();
            form.Press("?OK");
            EXPECT_FALSE(form.Open());
            EXPECT_EQ(probe_.Take(), Lines{"response 1"});
            EXPECT_TRUE(messages_.shown().empty());
        }
    }
    // Leaves no lock-wait observer behind for later tests.
    files::SetLockWaitObserver(nullptr);
}

// Insert waits for a file another program holds locked as OK does: one wait, told in the status
// bar while it lasts, then the offer to try again (Yes adds the record and the form opens; No leaves
// nothing), never waits again unasked.
TEST_F(Forms, InsertWaitsForALockedFileOnceThenOffersToTryAgain) {
    // Yes lets the prime add its record and open the form, which is then cancelled with response
    // 2. No leaves no record and no form, so nothing is logged.
    struct Case {
        unsigned answer;
        std::size_t records;  // afterwards
        bool formOpens;
    } cases[] = {{cls::kButtonYes, 1, true}, {cls::kButtonNo, 0, false}};
    probe_.busyMs = 20;
    cls::ShowLockWaitsInStatus();
    data::PrescriptsRecord r{};
    const std::string path = files::TableFile(data::PrescriptsTable(), &r, nullptr).path();
    // Adds one record only so the file exists for the other program to lock. eraseAll removes it
    // before each case, so the count after priming starts from zero.
    addRecord(data::PrescriptsTable(), r);  // the file is there for the other program to lock
    auto caller = StartCaller(Table::Prescripts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == cls::kButtonYes ? "Yes" : "No");
        eraseAll(data::PrescriptsTable());
        {
            std::lock_guard lock(presenter_->mutex());
            presenter_->statuses().clear();
        }
        WriteLock lock(path);
        ASSERT_TRUE(lock.held());
        if (c.answer == cls::kButtonYes)
            messages_.onShown([&lock](int number) {
                // For Yes, the lock is released when message 35 appears, so the retry that Yes
                // asks for can add the record.
                if (number == 35) lock.Release();
            });
        messages_.answer(c.answer);
        caller.Press("?INSERT");
        messages_.onShown(nullptr);
        // Release is called again here for the No case, where the callback was never set. For Yes
        // it finds the lock already released.
        lock.Release();

        const auto shown = messages_.shown();
        ASSERT_EQ(messages_.numbers(), std::vector<int>{35}) << "one offer to try again";
        EXPECT_NE(shown[0].text.find("another program is using " + path + "; trying again may work"), std::string::npos) << shown[0].text;
        {
            std::lock_guard lock(presenter_->mutex());
            EXPECT_EQ(presenter_->statuses(), (std::vector<std::string>{cls::LockWaitText(path), ""})) << "one wait, shown while it lasts";
        }
        // Counted before the form is cancelled: with Yes, the auto-numbered record from priming is
        // still there.
        EXPECT_EQ(prescripts().size(), c.records);
        if (c.formOpens) {
            auto form = user_.Find("TestPrescriptForm");
            form.Press("?CANCEL");
            EXPECT_FALSE(form.Open());
        }
        EXPECT_EQ(probe_.Take(), c.formOpens ? Lines{"response 2"} : Lines{});
        messages_.clear();
    }
    files::SetLockWaitObserver(nullptr);
}

// Delete waits for a file another program holds locked as a write does, then says why (message 24)
// and offers to try again (36): Yes deletes once the other program is done, No keeps the record.
TEST_F(Forms, DeleteWaitsForALockedFileThenOffersToTryAgain) {
    // Yes deletes once the lock is gone and answers 1; No keeps the record and answers 2.
    struct Case {
        unsigned answer;
        std::size_t left;
    } cases[] = {{cls::kButtonYes, 0}, {cls::kButtonNo, 1}};
    probe_.busyMs = 20;
    cls::ShowLockWaitsInStatus();
    auto caller = StartCaller(Table::Doctors);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == cls::kButtonYes ? "Yes" : "No");
        probe_.target = addRecord(data::DoctorsTable(), doctor("Dr Gone", "")).id;
        {
            std::lock_guard lock(presenter_->mutex());
            presenter_->statuses().clear();
        }
        WriteLock lock(doctorsPath());
        ASSERT_TRUE(lock.held());
        if (c.answer == cls::kButtonYes)
            messages_.onShown([&lock](int number) {
                if (number == 36) lock.Release();
            });
        // Queued in order: Yes confirms the delete (message 11), OK acknowledges message 24, and
        // the case's answer goes to message 36.
        messages_.answer(cls::kButtonYes);  // delete it
        messages_.answer(cls::kButtonOk);
        messages_.answer(c.answer);
        caller.Press("?DELETE");
        messages_.onShown(nullptr);
        lock.Release();

        const auto shown = messages_.shown();
        ASSERT_EQ(messages_.numbers(), (std::vector<int>{11, 24, 36}));
        EXPECT_NE(shown[1].text.find("another program is using " + doctorsPath() + "; trying again may work"), std::string::npos) << shown[1].text;
        {
            std::lock_guard lock(presenter_->mutex());
            EXPECT_EQ(presenter_->statuses(), (std::vector<std::string>{cls::LockWaitText(doctorsPath()), ""})) << "the wait is shown while it lasts";
        }
        std::size_t left = 0;
        // Counted by the target id, since each case adds a fresh "Dr Gone" and No leaves earlier
        // ones in place.
        for (const auto& d : doctors())
            if (d.pos.id == probe_.target) ++left;
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(probe_.Take(), Lines{c.left ? "response 2" : "response 1"});
        messages_.clear();
    }
    files::SetLockWaitObserver(nullptr);
}

// Opening a file another program holds waits once, the lock recovery time, told in the status bar,
// then offers to try again as the writes do: Yes opens it once the other program is done; No reads
// it, and later opens of it neither wait nor ask again while it is held, until it is written again.
TEST_F(Forms, OpeningALockedFileWaitsOnceThenOffersToTryAgainOrToReadIt) {
    // Each case sets the file's journal mode, has another program hold it in the way given, and
    // answers the single offer. The expected line shows how the caller then found the file open.
    struct Case {
        const char* what;
        const char* journal;  // the file's journal mode
        const char* lock;     // how the other program holds it
        unsigned answer;
        const char* opened;
    } cases[] = {
        // Reading is free, but the file cannot be made ready for writing (its journal mode) meanwhile.
        {"writing held", "DELETE", "BEGIN IMMEDIATE", cls::kButtonNo, "1 read"},
        {"writing held, then free", "DELETE", "BEGIN IMMEDIATE", cls::kButtonYes, "1 written"},
        // The other program keeps even readers out.
        {"the whole file held, then free", "WAL", "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", cls::kButtonYes, "1 written"},
    };
    // busyMs also makes OpenAfresh use the short lock recovery time.
    probe_.busyMs = 20;
    cls::ShowLockWaitsInStatus();
    addRecord(data::DoctorsTable(), doctor("Dr Adams", ""));
    const std::string path = doctorsPath();
    auto caller = StartCaller(Table::Doctors);
    auto statuses = [this] {
        std::lock_guard lock(presenter_->mutex());
        return std::exchange(presenter_->statuses(), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The journal mode is set through a plain sqlite connection before the lock is taken.
            // The setting is stored in the database file, and WAL mode stays in force for later
            // cases.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, (std::string("PRAGMA journal_mode = ") + c.journal).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        statuses();
        WriteLock lock(path, c.lock);
        ASSERT_TRUE(lock.held());
        if (c.answer == cls::kButtonYes)
            messages_.onShown([&lock](int) { lock.Release(); });
        messages_.answer(c.answer);
        caller.Press("?OPEN");
        messages_.onShown(nullptr);

        const auto shown = messages_.shown();
        ASSERT_EQ(shown.size(), 1u) << "one box: the offer, which also says what No does";
        EXPECT_EQ(shown[0].caption, "Access Denied");
        EXPECT_EQ(shown[0].text, path + " could not be opened for writing: another program is using it.|Try again? No opens it read-only.");
        EXPECT_EQ(statuses(), (std::vector<std::string>{cls::LockWaitText(path), ""})) << "one wait, shown while it lasts";
        EXPECT_EQ(probe_.Take(), Lines{c.opened});
        messages_.clear();

        // After No, a second open while the lock is still held reads the file without a box or a
        // status line. Once the lock is released, a third open gets the file for writing again.
        if (c.answer == cls::kButtonNo) {
            caller.Press("?OPEN");  // another window on the same file while it is still held
            EXPECT_EQ(probe_.Take(), Lines{"1 read"});
            EXPECT_TRUE(messages_.shown().empty()) << "not asked again";
            EXPECT_TRUE(statuses().empty()) << "not waited for again";
            lock.Release();
            caller.Press("?OPEN");
            EXPECT_EQ(probe_.Take(), Lines{"1 written"}) << "written again once it is free";
            EXPECT_TRUE(messages_.shown().empty());
        }
    }
    // Leaves no lock-wait observer behind for later tests.
    files::SetLockWaitObserver(nullptr);
}

}  // namespace
