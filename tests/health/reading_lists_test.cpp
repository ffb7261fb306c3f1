// The two reading lists inside the health-profile form: kept to the person the form shows, their
// buttons calling the reading forms on the form's thread and starting the printed logs on threads
// of their own, and the glucose list sorted by its column headers.
#include <optional>

#include "support/counted_reads.h"

#include "platform/window/list_format.h"

#include "people_fixture.h"

namespace {

using namespace people_test;

Texts column(const std::vector<std::vector<std::string>>& rows, std::size_t c) {
    Texts out;
    for (const auto& r : rows) out.push_back(r.at(c));
    return out;
}

// A reading form that adds a reading for personname on insert, as the real one would save it.
// The buffer is the calling thread's own.
template <typename Record>
std::function<void()> addsOnInsert(Record& (*buffer)(), files::TableFile& (*file)(), void (*fill)(Record&)) {
    return [buffer, file, fill] {
        globals::CallResponse = cls::kResponseCancelled;
        if (globals::CallRequest != cls::kRequestInsert) return;
        Record& r = buffer();
        rt::assign(r.PERSONNAME, globals::personname().get());
        r.DATE.set(today());
        r.TIME.set(now());
        fill(r);
        if (file().add() == 0) globals::CallResponse = cls::kResponseCompleted;
    };
}

// `count` readings of `who` (one stored as the form would, the rest copied by raw SQL).
void storeReadings(const std::string& who, int count) {
    store(data::BloodpreTable(), std::vector{bloodPressure(who, date(2026, 1, 1), 120)});
    testing_support::copyRows("support.sqlite", "Bloodpre", "t.\"PERSONNAME\" = '" + who + "'", count - 1,
                              {{"DATE", "t.\"DATE\" + n.i % 1000"}});
}

class ReadingLists : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        store(data::PersonsNameTable(), std::vector{person("Ann Lee"), person("Bob")});
        // In place of the registered reading forms, now that they are registered.
        bpForm_.emplace("UpdateBloodpre", Recorder("UpdateBloodpre", addsOnInsert<data::BloodpreRecord>(
                                                                         [] () -> data::BloodpreRecord& { return data::BLO; }, &data::BloodpreFile,
                                                                         [](data::BloodpreRecord& r) { r.SYSTOLIC = 150; })));
        glucoseForm_.emplace("UpdateGlucose", Recorder("UpdateGlucose", addsOnInsert<data::GlucoseRecord>(
                                                                           [] () -> data::GlucoseRecord& { return data::GLU; }, &data::GlucoseFile,
                                                                           [](data::GlucoseRecord& r) { r.READING = 101; })));
    }
    void TearDown() override {
        PeopleTest::TearDown();
        bpForm_.reset();
        glucoseForm_.reset();
    }
    std::optional<StandIn> bpForm_, glucoseForm_;
};

TEST_F(ReadingLists, EachListShowsOnlyThePersonsReadingsAndCallsItsFormOnTheFormsThread) {
    store(data::BloodpreTable(), std::vector{bloodPressure("Ann Lee", date(2026, 6, 1), 120), bloodPressure("Bob", date(2026, 6, 1), 200),
                                             bloodPressure("Ann Lee", date(2026, 6, 2), 130), bloodPressure("", date(2026, 6, 2), 210),
                                             bloodPressure("Ann Lee", date(2026, 6, 3), 140)});
    store(data::GlucoseTable(), std::vector{glucose("Bob", date(2026, 6, 1), 300), glucose("Ann Lee", date(2026, 6, 1), 99, "fasting")});
    auto form = ChangePerson(1);
    EXPECT_EQ(column(form.Rows("?LIST"), 2), (Texts{"120", "130", "140"}));
    EXPECT_EQ(form.Rows("?LIST").at(0).at(0), "06/01/2026");
    EXPECT_EQ(form.Headers("?LIST:2"), (Texts{"Date", "Time", "Reading", "Comment"}));
    EXPECT_EQ(form.Rows("?LIST:2"), (std::vector<Texts>{{"06/01/2026", "9:30 AM", "99", "fasting"}}));

    form.Press("?INSERT");
    form.ChooseRow("?LIST:2", 1);
    form.Press("?CHANGE:2");
    form.Press("?INSERT:2");
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    const int formThread = ThreadOf(form);
    const Call expected[] = {{"UpdateBloodpre", cls::kRequestInsert, "Ann Lee", formThread},
                             {"UpdateGlucose", cls::kRequestChange, "Ann Lee", formThread},
                             {"UpdateGlucose", cls::kRequestInsert, "Ann Lee", formThread}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].procedure, expected[i].procedure) << i;
        EXPECT_EQ(calls[i].request, expected[i].request) << i;
        EXPECT_EQ(calls[i].person, expected[i].person) << i;
        EXPECT_EQ(calls[i].thread, expected[i].thread) << i;
    }
    EXPECT_EQ(column(form.Rows("?LIST"), 2), (Texts{"120", "130", "140", "150"})) << "the new reading shows at once";
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"99", "101"}));

    form.Fill("?PER:PERSONSNAME", "Bob");
    EXPECT_EQ(column(form.Rows("?LIST"), 2), (Texts{"200"})) << "the lists follow the name at once";
}

TEST_F(ReadingLists, ANewPersonsListsShowTheReadingsWithoutAName) {
    store(data::BloodpreTable(), std::vector{bloodPressure("Ann Lee", date(2026, 6, 1), 120), bloodPressure("", date(2026, 6, 2), 210)});
    store(data::GlucoseTable(), std::vector{glucose("", date(2026, 6, 1), 77), glucose("Bob", date(2026, 6, 3), 300),
                                            glucose("", date(2026, 6, 2), 88)});
    auto list = OpenPeople();
    list.Press("?INSERT:3");
    auto form = user_.Find("UpdatePersonsName");
    EXPECT_EQ(column(form.Rows("?LIST"), 2), (Texts{"210"}));
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"88", "77"})) << "newest date first";
}

Texts bloodPressureOwners() {
    Texts out;
    for (const auto& r : stored<data::BloodpreRecord>(data::BloodpreTable())) out.push_back(trimmed(rt::view(r.PERSONNAME)));
    return out;
}

// A new person's readings carry the name the form shows (none is added while it shows none), follow
// the name the person is saved under, and go when the new person is cancelled.
TEST_F(ReadingLists, ANewPersonsReadingsCarryTheShownNameAndGoWithACancelledPerson) {
    auto list = OpenPeople();
    list.Press("?INSERT:3");
    auto form = user_.Find("UpdatePersonsName");
    form.Press("?INSERT");
    ASSERT_FALSE(messages_.shown().empty());
    EXPECT_EQ(messages_.shown().back().caption, "Name Required");
    EXPECT_TRUE(CallsOf("UpdateBloodpre").empty());

    form.Fill("?PER:LASTNAME", "Lee");
    form.Fill("?PER:FIRSTNAME", "Cy");
    form.Press("?INSERT");
    EXPECT_EQ(bloodPressureOwners(), (Texts{"Cy Lee"}));
    EXPECT_EQ(column(form.Rows("?LIST"), 2), (Texts{"150"}));
    form.Press("?CANCEL");  // "Changes will be lost!" answered Yes
    ASSERT_FALSE(form.Open());
    EXPECT_TRUE(bloodPressureOwners().empty()) << "the person was never added";

    list.Press("?INSERT:3");
    auto again = user_.Find("UpdatePersonsName");
    EXPECT_TRUE(again.Rows("?LIST").empty());
    again.Fill("?PER:LASTNAME", "Lee");
    again.Fill("?PER:FIRSTNAME", "Cy");
    again.Press("?INSERT");
    again.Fill("?PER:FIRSTNAME", "Di");
    again.ChooseRadio("?PER:GENDER:RADIO2");
    again.ChooseRadio("?PER:MARITALSTATUS:RADIO1");
    again.Press("?OK");
    ASSERT_FALSE(again.Open());
    EXPECT_EQ(bloodPressureOwners(), (Texts{"Di Lee"})) << "the name the person was saved under";

    // A stored person's reading stays with them when a renamed form is cancelled.
    auto changed = ChangePerson(2);  // Bob
    changed.Fill("?PER:PERSONSNAME", "Robert");
    changed.Press("?INSERT");
    changed.Press("?CANCEL");
    ASSERT_FALSE(changed.Open());
    EXPECT_EQ(bloodPressureOwners(), (Texts{"Di Lee", "Bob"}));
}

TEST_F(ReadingLists, ANameLongerThanAReadingHoldsStillFindsItsReadings) {
    const std::string name = "Alexandra Montgomery-Fitzgerald Smith";  // 37 characters
    store(data::PersonsNameTable(), std::vector{person(name)});
    store(data::GlucoseTable(), std::vector{glucose(name, date(2026, 6, 1), 99)});  // stored cut to 35
    auto form = ChangePerson(1);
    EXPECT_EQ(trimmed(form.Text("?PER:PERSONSNAME")), name);
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"99"}));
}

TEST_F(ReadingLists, TheGlucoseListSortsByAColumnHeaderAndTypingSeeksInThatSort) {
    store(data::GlucoseTable(), std::vector{glucose("Ann Lee", date(2026, 6, 1), 120, "after lunch"),
                                            glucose("Ann Lee", date(2026, 6, 2), 95, "fasting"),
                                            glucose("Ann Lee", date(2026, 6, 3), 140, "before"),
                                            glucose("Bob", date(2026, 6, 3), 10, "not Ann's"),
                                            glucose("Ann Lee", date(2026, 6, 4), 95, "again")});
    auto form = ChangePerson(1);
    const Texts own = {"120", "95", "140", "95"};
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), own) << "readings of one person are equal in the person's order";
    form.ClickHeader("?LIST:2", 3);
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"95", "95", "120", "140"}));
    EXPECT_EQ(column(form.Rows("?LIST:2"), 3), (Texts{"fasting", "again", "after lunch", "before"})) << "equal readings in the list's own order";
    EXPECT_EQ(form.Headers("?LIST:2").at(2), "Reading ^");
    form.ClickHeader("?LIST:2", 3);
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"140", "120", "95", "95"}));
    EXPECT_EQ(form.Headers("?LIST:2").at(2), "Reading v");
    form.ClickHeader("?LIST:2", 3);
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), own);
    EXPECT_EQ(form.Headers("?LIST:2").at(2), "Reading");

    // The layout's own windows see the headers without the sort's mark; the sort comes back after.
    form.ClickHeader("?LIST:2", 3);
    form.RightClickRow("?LIST:2", 1);
    user_.ChoosePopup("Format &Setup...");
    auto setup = user_.Find("Format Setup");
    EXPECT_EQ(column(setup.Rows("?COLUMNS"), 0), (Texts{"Date", "Time", "Reading", "Comment"}));
    setup.Press("?CANCEL");
    EXPECT_EQ(form.Headers("?LIST:2").at(2), "Reading ^");
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"95", "95", "120", "140"}));

    form.ClickHeader("?LIST:2", 4);
    EXPECT_EQ(column(form.Rows("?LIST:2"), 3), (Texts{"after lunch", "again", "before", "fasting"}));
    EXPECT_EQ(form.Headers("?LIST:2"), (Texts{"Date", "Time", "Reading", "Comment ^"}));
    form.PressKey('F');
    EXPECT_EQ(form.Rows("?LIST:2").at(static_cast<std::size_t>(form.Choice("?LIST:2") - 1)).at(3), "fasting");
    form.Press("?INSERT:2");
    EXPECT_EQ(column(form.Rows("?LIST:2"), 3), (Texts{"", "after lunch", "again", "before", "fasting"}))
        << "a new reading takes its place in the sort";
}

// A double click begins with a click: the list is sorted on the column as that click chose, and the
// double click widens the column without turning the order round.
TEST_F(ReadingLists, ADoubleClickOnAGlucoseHeaderSizesTheColumnAndKeepsTheClicksOrder) {
    store(data::GlucoseTable(), std::vector{glucose("Ann Lee", date(2026, 6, 1), 120, "zero sugar, a comment far wider than its column"),
                                            glucose("Ann Lee", date(2026, 6, 2), 95, "fasting")});
    auto form = ChangePerson(1);
    const auto widthOf = [&](std::size_t c) { return wnd::ParseListFormat(form.Control("?LIST:2").format).at(c).width; };
    const int before = widthOf(3);
    ASSERT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"120", "95"}));
    form.DoubleClickHeader("?LIST:2", 4);
    EXPECT_GT(widthOf(3), before) << "widened to the comments it shows";
    EXPECT_EQ(column(form.Rows("?LIST:2"), 2), (Texts{"95", "120"})) << "rising, as the first click chose";
    EXPECT_EQ(form.Headers("?LIST:2").at(3), "Comment ^");
}

TEST_F(ReadingLists, TheLogButtonsStartTheReportsOnThreadsOfTheirOwn) {
    StandIn bp("bpaverages", Recorder("bpaverages"));
    StandIn glu("glucreport", Recorder("glucreport"));
    auto form = ChangePerson(1);
    form.Press("?BUTTON12");
    form.Press("?BUTTON16");
    const int formThread = ThreadOf(form);
    for (const char* report : {"bpaverages", "glucreport"}) {
        const auto calls = CallsOf(report);
        ASSERT_EQ(calls.size(), 1u) << report;
        EXPECT_NE(calls[0].thread, formThread) << report;
        EXPECT_EQ(calls[0].person, "Ann Lee") << report;
    }
    EXPECT_FALSE(form.Inert());
}

TEST_F(ReadingLists, ButtonsWaitForTheProceduresTheyCall) {
    const char* absent[] = {"UpdateBloodpre", "UpdateGlucose", "bpaverages", "glucreport", "profile"};
    std::vector<std::unique_ptr<StandIn>> gone;
    for (const char* p : absent) gone.push_back(std::make_unique<StandIn>(p, shell::WindowProcedure{}));
    store(data::GlucoseTable(), std::vector{glucose("Ann Lee", date(2026, 6, 1), 99)});
    auto form = ChangePerson(1);
    for (const char* b : {"?INSERT", "?CHANGE", "?DELETE", "?INSERT:2", "?CHANGE:2", "?DELETE:2", "?BUTTON12", "?BUTTON16", "?PRINT"})
        EXPECT_FALSE(form.Enabled(b)) << b;
    form.DoubleClickRow("?LIST:2", 1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(form.Open());
}

}  // namespace

// After OK on a new reading the list shows it, reading about two pages of rows: the same for a
// person with many readings as for one with few. Reading on past the row inside the person's
// readings must not walk the rest of them.
TEST_F(ReadingLists, ReloadingAfterANewReadingReadsAboutTwoPagesWhateverThePersonHolds) {
    storeReadings("Ann Lee", 20000);
    storeReadings("Bob", 200);
    testing_support::CountedReads counted("Bloodpre");
    auto form = ChangePerson(1);
    struct Cost {
        long long rows, steps;
        std::size_t page;
    };
    const auto insert = [&] {
        counted.clear();
        form.Press("?INSERT");
        const auto rows = form.Rows("?LIST");
        EXPECT_EQ(rows.back().at(2), "150") << "the new reading shows";
        return Cost{counted.rows(), counted.steps(), rows.size()};
    };
    const Cost many = insert();
    form.Fill("?PER:PERSONSNAME", "Bob");
    ASSERT_EQ(form.Rows("?LIST").at(0).at(2), "120");
    const Cost few = insert();
    for (const Cost& c : {many, few}) EXPECT_LE(c.rows, static_cast<long long>(2 * c.page + 4)) << "rows of two pages and the probes";
    EXPECT_LT(many.steps, 2 * few.steps + 2000) << many.steps << " steps at 20 000 readings, " << few.steps << " at 200";
}

namespace {

// `count` readings of `who` of each kind, their dates, times and measures all different, so every
// sort shows them in one order.
void storeVariedReadings(const std::string& who, int count) {
    store(data::BloodpreTable(), std::vector{bloodPressure(who, date(2026, 1, 1), 120)});
    store(data::GlucoseTable(), std::vector{glucose(who, date(2026, 1, 1), 99, "c0")});
    testing_support::copyRows("support.sqlite", "Bloodpre", "t.\"PERSONNAME\" = '" + who + "'", count - 1,
                              {{"DATE", "t.\"DATE\" + n.i"}, {"TIME", "1 + (n.i * 7919) % 8640000"}, {"SYSTOLIC", "100 + n.i % 97"},
                               {"DIASTOLIC", "60 + n.i % 41"}, {"PULSE", "50 + n.i % 53"}});
    testing_support::copyRows("support.sqlite", "Glucose", "t.\"PERSONNAME\" = '" + who + "'", count - 1,
                              {{"DATE", "t.\"DATE\" + n.i"}, {"TIME", "1 + (n.i * 7919) % 8640000"}, {"READING", "70 + n.i % 150"},
                               {"COMMENT", "'c' || (n.i % 37)"}});
}

}  // namespace

// After a delete the list stays where the reading stood: on the reading that followed it, in the
// person's order (where every reading shares the key) and in a header's sort, rising and falling.
TEST_F(ReadingLists, AfterADeleteTheListStaysAtTheDeletedReadingsNeighbour) {
    bpForm_.reset();  // the real reading forms
    glucoseForm_.reset();
    storeVariedReadings("Ann Lee", 400);
    auto form = ChangePerson(1);
    const struct {
        const char* list;
        const char* remove;
        int clicks;  // on the list's third header: 0 the person's order, 1 rising, 2 falling
    } cases[] = {{"?LIST", "?DELETE", 0}, {"?LIST:2", "?DELETE:2", 0}, {"?LIST", "?DELETE", 1}, {"?LIST:2", "?DELETE:2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " after " + std::to_string(c.clicks) + " clicks");
        for (int i = 0; i < c.clicks; ++i) form.ClickHeader(c.list, 3);
        form.Click(c.list);
        form.PressKey(wnd::kKeyEnd);
        for (int i = 0; i < 10; ++i) form.PressKey(wnd::kKeyPageUp);
        form.PressKey(wnd::kKeyUp);
        const auto shown = form.Rows(c.list);
        const int at = form.Choice(c.list);
        ASSERT_GE(at, 1);
        ASSERT_LT(static_cast<std::size_t>(at), shown.size()) << "a row follows the highlighted one";
        const Texts next = shown.at(static_cast<std::size_t>(at));
        messages_.answer(cls::kButtonYes);
        form.Press(c.remove);
        const auto after = form.Rows(c.list);
        ASSERT_GE(form.Choice(c.list), 1);
        EXPECT_EQ(after.at(static_cast<std::size_t>(form.Choice(c.list) - 1)), next) << "the reading that followed the deleted one";
        EXPECT_EQ(std::count(after.begin(), after.end(), shown.at(static_cast<std::size_t>(at - 1))), 0) << "the deleted one is gone";
        messages_.clear();
        for (int i = c.clicks; i > 0 && i < 3; ++i) form.ClickHeader(c.list, 3);  // back to the person's order
    }
}

// A header's sort reads a page, as the person's own order does: clicking each header (rising, then
// falling), End and Home cost about the same for a person with 20 000 readings as for one with 200.
TEST_F(ReadingLists, ASortedOrderReadsAboutAPageWhateverThePersonHolds) {
    storeVariedReadings("Ann Lee", 20000);
    storeVariedReadings("Bob", 200);
    testing_support::CountedReads counted("Bloodpre");
    auto form = ChangePerson(1);
    const struct {
        const char* list;
        int columns;
        const char* table;
    } lists[] = {{"?LIST", 5, "Bloodpre"}, {"?LIST:2", 4, "Glucose"}};
    for (const auto& l : lists)
        for (int header = 1; header <= l.columns; ++header)
            for (int clicks = 1; clicks <= 2; ++clicks) {
                SCOPED_TRACE(std::string(l.list) + " header " + std::to_string(header) + (clicks == 1 ? " rising" : " falling"));
                long long steps[2] = {};
                for (const char* who : {"Ann Lee", "Bob"}) {
                    form.Fill("?PER:PERSONSNAME", who);
                    counted.count(l.table);
                    for (int i = 0; i < clicks; ++i) form.ClickHeader(l.list, header);
                    form.Click(l.list);
                    form.PressKey(wnd::kKeyEnd);
                    form.PressKey(wnd::kKeyHome);
                    steps[who[0] == 'B'] = counted.steps();
                    for (int i = clicks; i < 3; ++i) form.ClickHeader(l.list, header);  // back to the person's order
                }
                EXPECT_LT(steps[0], 2 * steps[1] + 5000) << steps[0] << " steps at 20 000 readings, " << steps[1] << " at 200";
            }
}

namespace {

// Whether another connection changed a database of the data folder since this watch began: its
// schema and every row, as another program reads them. (SQLite's data_version also moves when a
// connection that closes checkpoints the WAL, which writes nothing new.)
class CommitWatch {
public:
    explicit CommitWatch(const std::string& database) {
        EXPECT_EQ(sqlite3_open((files::DataFolder() + "/" + database).c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 10000);
        start_ = content();
    }
    ~CommitWatch() { sqlite3_close(db_); }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;
    bool committed() { return content() != start_; }

private:
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                out.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
        sqlite3_finalize(st);
        return out;
    }
    std::vector<std::string> content() {
        std::vector<std::string> all = column("SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (const std::string& table : column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            all.push_back(table);
            for (std::string& v : column("SELECT * FROM \"" + table + "\"")) all.push_back(std::move(v));
        }
        return all;
    }
    sqlite3* db_ = nullptr;
    std::vector<std::string> start_;
};

}  // namespace

// Opening the people list and a person's profile (its two reading lists and their layouts) and
// closing them again writes nothing once their layouts are stored; a layout the user changes is
// still kept.
TEST_F(ReadingLists, OpeningAndClosingTheListsWritesNothingOnceTheirLayoutsAreStored) {
    store(data::BloodpreTable(), std::vector{bloodPressure("Ann Lee", date(2026, 6, 1), 120)});
    const auto openAndClose = [&](const std::function<void(hl::UserWindow&)>& meanwhile) {
        auto form = ChangePerson(1);
        ASSERT_EQ(column(form.Rows("?LIST"), 2), (Texts{"120"}));
        meanwhile(form);
        form.Press("?CANCEL");
        auto list = user_.Find("BrowsePerson");
        list.Press("?CLOSE");
        user_.WaitIdle();
    };
    openAndClose([](hl::UserWindow&) {});  // the first opening stores the layouts
    {
        CommitWatch formats("Formats.FDB"), support("support.sqlite");
        openAndClose([](hl::UserWindow&) {});
        EXPECT_FALSE(formats.committed()) << "Formats.FDB written";
        EXPECT_FALSE(support.committed()) << "support.sqlite written";
    }
    CommitWatch formats("Formats.FDB");
    openAndClose([](hl::UserWindow& form) { form.ResizeColumn("?LIST", 1, 77); });
    EXPECT_TRUE(formats.committed()) << "a changed layout is stored";
    openAndClose([](hl::UserWindow& form) { EXPECT_EQ(wnd::ParseListFormat(form.Control("?LIST").format).at(0).width, 77); });
}
