// The people list as a user meets it: started from the frame's menu or on a thread of its own, its
// rows in name order, the shared personname following the highlighted row, and its buttons calling
// the health-profile form on the list's thread.
#include <filesystem>

#include "people_fixture.h"
#include "support/headless_program.h"

namespace {

using namespace people_test;

// The name has 46 characters. Cut to 40 it shows how much personname keeps. Its first 38
// characters give the twins below, whose two names are 40 characters long, differ only at the end
// and so match in their first 35.
const std::string kLongName = "Margaret Anne Fitzwilliam-Oyelaran-Castellanos";  // 46 characters

// Takes column 0 of each row, the Name column, so rows can be compared by name alone. A row with
// no cells throws from at() instead of reading past the end.
Texts names(const std::vector<std::vector<std::string>>& rows) {
    Texts out;
    for (const auto& r : rows) out.push_back(r.at(0));
    return out;
}

// The frame procedure is set before the program starts and cleared after the inner block has
// destroyed the program, so later tests start with no frame procedure.
TEST_F(PeopleTest, TheFramesMenuItemStartsTheListOnceItIsRegistered) {
    shell::SetFrameProcedure(&shell::Main);
    {
        testing_support::HeadlessProgram program(user_);
        auto frame = program.Start();
        // This is an assertion so a disabled item is reported as such, rather than being pressed
        // and failing later at Find.
        ASSERT_TRUE(frame.Enabled("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE"));
        frame.Press("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE");
        auto list = user_.Find("BrowsePerson");
        EXPECT_EQ(list.Caption(), "List People");
        EXPECT_NE(ThreadOf(list), ThreadOf(frame)) << "a thread of its own";
    }
    shell::SetFrameProcedure(nullptr);
}

// The blank-named person gets a city so the row is not empty. It must still be left out of the
// list, which leaves four rows from five people.
TEST_F(PeopleTest, PeopleAreListedByNameAndPersonnameFollowsTheHighlightedRow) {
    auto nobody = person("");
    rt::assign(nobody.CITY, "Nowhere");
    store(data::PersonsNameTable(), std::vector{person("mother", "Springfield"), person("Aaron"), nobody,
                                                person("bob"), person(kLongName)});
    // It starts as a value no row holds, so each later match shows the list wrote it.
    globals::personname().set("before");
    auto list = OpenPeople();
    EXPECT_EQ(list.Headers("?BROWSE:1"),
              (Texts{"Name", "Street Address", "City", "Zip Code", "Phone Number", "Gender", "Email Address",
                     "Primary Contact Name", "Primary Contact Relationship"}));
    const auto rows = list.Rows("?BROWSE:1");
    // In byte order "Margaret…" would come before "bob", because 'M' is 77 and 'b' is 98. So
    // Aaron, bob, Margaret, mother is only reached when case is ignored.
    EXPECT_EQ(names(rows), (Texts{"Aaron", "bob", kLongName, "mother"})) << "case ignored; a blank name is in no list";
    // Row index 3 is "mother". Column 2 is the City header, which holds the city given to
    // person().
    EXPECT_EQ(rows.at(3).at(2), "Springfield");
    // Column 5 is the Gender header, filled for mother as the fixture stores her.
    EXPECT_EQ(rows.at(3).at(5), "F");
    for (const char* b : {"?INSERT:3", "?CHANGE:3", "?DELETE:3", "?VIEW:2"}) EXPECT_TRUE(list.Enabled(b)) << b;

    // Rows are counted from 1 here, so row 2 is "bob".
    list.ChooseRow("?BROWSE:1", 2);
    EXPECT_EQ(personname(), "bob");
    list.ChooseRow("?BROWSE:1", 3);
    // The 46-character name arrives cut to its first 40 characters.
    EXPECT_EQ(personname(), kLongName.substr(0, 40)) << "personname holds 40 characters";
    // One key down moves from row 3 to row 4, "mother", without a click.
    list.PressKey(wnd::kKeyDown);
    EXPECT_EQ(personname(), "mother") << "moving with the keys highlights another row too";
}

// The form is replaced by a recorder that logs each call, with its request, personname and thread,
// and answers Cancelled. Nothing is saved, so the list keeps its rows between cases.
TEST_F(PeopleTest, EachButtonCallsTheFormOnTheListsThreadAndOnlyChangeNamesThePerson) {
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("bob"), person("mother")});
    StandIn form("UpdatePersonsName", Recorder("UpdatePersonsName", [] { globals::CallResponse = cls::kResponseCancelled; }));
    auto list = OpenPeople();
    // "mother" is highlighted first, so the Change case must name her even after personname is
    // overwritten.
    list.ChooseRow("?BROWSE:1", 3);
    const int listThread = ThreadOf(list);

    // The cases run in order. The double click also moves the highlight to row 2, which the cases
    // after it do not depend on, because they expect "elsewhere".
    struct Case {
        const char* act;  // a button, or "double click" on row 2, or "Ctrl+Enter"
        int request;
        const char* named;  // personname the form finds
    } cases[] = {
        {"?CHANGE:3", cls::kRequestChange, "mother"},  // named again though another window changed it
        {"double click", cls::kRequestChange, "bob"},
        {"?INSERT:3", cls::kRequestInsert, "elsewhere"},
        {"?VIEW:2", cls::kRequestView, "elsewhere"},
        {"?DELETE:3", cls::kRequestDelete, "elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        // Reset before every action. Only an action that writes the highlighted row's name before
        // calling the form can make the call see anything but "elsewhere".
        globals::personname().set("elsewhere");  // as a window on another thread may leave it
        // Counting before the action lets each case prove that exactly one call was added.
        const std::size_t before = CallsOf("UpdatePersonsName").size();
        if (std::string(c.act) == "double click") list.DoubleClickRow("?BROWSE:1", 2);
        else list.Press(c.act);
        const auto calls = CallsOf("UpdatePersonsName");
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().request, c.request);
        EXPECT_EQ(calls.back().person, c.named);
        // The form runs on the list's own thread, not on the test's thread or the frame's.
        EXPECT_EQ(calls.back().thread, listThread);
    }
}

// Nothing is stored, so the list opens on an empty table with no row to highlight.
TEST_F(PeopleTest, AnEmptyListOffersOnlyInsertAndLeavesPersonnameAlone) {
    globals::personname().set("kept");
    auto list = OpenPeople();
    EXPECT_TRUE(list.Rows("?BROWSE:1").empty());
    EXPECT_TRUE(list.Enabled("?INSERT:3"));
    for (const char* b : {"?CHANGE:3", "?DELETE:3", "?VIEW:2"}) EXPECT_FALSE(list.Enabled(b)) << b;
    // With no row, nothing overwrites personname.
    EXPECT_EQ(personname(), "kept");
}

// Aaron and bob are stored, and row 2, bob, is deleted. No prescription table is seeded.
TEST_F(PeopleTest, DeleteAsksAndRemovesThePersonWithoutShowingTheForm) {
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("bob")});
    auto list = OpenPeople();
    list.ChooseRow("?BROWSE:1", 2);
    globals::personname().set("elsewhere");
    list.Press("?DELETE:3");  // the question is answered Yes, its default
    ASSERT_FALSE(messages_.shown().empty());
    // The number is compared exactly as the program shows it.
    EXPECT_EQ(messages_.shown().back().number, 11);
    // Delete goes through its question alone: no profile form is ever opened.
    EXPECT_FALSE(user_.Has("UpdatePersonsName"));
    EXPECT_EQ(names(list.Rows("?BROWSE:1")), (Texts{"Aaron"}));
    EXPECT_EQ(storedPeople().size(), 1u);
    // There was no prescription file before, and deleting a person must not create one.
    EXPECT_FALSE(std::filesystem::exists(files::DataFolder() + "/PRESCRIP.sqlite")) << "no prescription file is made for it";
}

// The record is cleared through the table description first, so every field not assigned holds the
// table's cleared value. Then the drug and owner are set.
data::PrescriptsRecord prescriptionOf(std::string_view who, std::string_view drug) {
    data::PrescriptsRecord p{};
    rt::clearRecord(data::PrescriptsTable(), &p);
    rt::assign(p.DRUGNAMEASPRESCRIBED, drug);
    rt::assign(p.PERSONSNAME, who);
    return p;
}

// Returns the trimmed owner of each stored row, in stored order. The requires-expression picks
// PERSONNAME for the reading tables and PERSONSNAME for prescriptions, so one template serves both
// kinds.
template <typename Record>
Texts ownersOf(const rt::TableDesc& desc) {
    Texts out;
    for (const Record& r : stored<Record>(desc)) {
        if constexpr (requires { r.PERSONNAME; }) out.push_back(trimmed(rt::view(r.PERSONNAME)));
        else out.push_back(trimmed(rt::view(r.PERSONSNAME)));
    }
    return out;
}

// A person goes with the prescriptions and readings under their name, after a question that says
// how many of each; No keeps everything; a namesake at the rows' width keeps what is also theirs.
TEST_F(PeopleTest, DeletingAPersonTakesTheirPrescriptionsAndReadingsAlong) {
    // Each twin is 38 + 2 = 40 characters, so the list keeps it whole. Readings keep 35
    // characters, so a reading of either twin shows the same owner.
    const std::string twinA = kLongName.substr(0, 38) + "-A", twinB = kLongName.substr(0, 38) + "-B";  // equal at 35
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("bob"), person(twinA), person(twinB)});
    store(data::PrescriptsTable(), std::vector{prescriptionOf("bob", "Zocor"), prescriptionOf("Aaron", "Aspirin"),
                                               prescriptionOf("bob", "Lipitor"), prescriptionOf("Bob", "Other case"),
                                               prescriptionOf(twinA, "Twin's")});
    store(data::BloodpreTable(), std::vector{bloodPressure("bob", today(), 120), bloodPressure("Aaron", today(), 130),
                                             bloodPressure(twinA, today(), 140)});
    store(data::GlucoseTable(), std::vector{glucose("bob", today(), 99), glucose("bob", today(), 101)});
    auto list = OpenPeople();

    // The sorted rows are Aaron, bob, twinA, twinB, with case ignored, so row 2 is bob.
    list.ChooseRow("?BROWSE:1", 2);
    // The answer is set before the press, so the question is met with No.
    messages_.answer(cls::kButtonNo);
    list.Press("?DELETE:3");
    ASSERT_FALSE(messages_.shown().empty());
    EXPECT_EQ(messages_.shown().back().caption, "Confirm Delete");
    // For bob the counts are 2 prescriptions (Zocor and Lipitor; "Bob" is not his), 1 blood
    // pressure reading and 2 glucose readings. A count of 1 takes the singular word.
    EXPECT_EQ(messages_.shown().back().text,
              "Are you sure you want to delete bob?|2 prescriptions, 1 blood pressure reading, 2 blood glucose readings "
              "will be deleted with this person.");
    EXPECT_EQ(names(list.Rows("?BROWSE:1")).size(), 4u) << "No keeps the person";
    // Both glucose rows are still there after No.
    EXPECT_EQ(ownersOf<data::GlucoseRecord>(data::GlucoseTable()).size(), 2u);

    messages_.answer(cls::kButtonYes);
    list.Press("?DELETE:3");
    // After Yes the person and all of their rows are gone.
    EXPECT_EQ(names(list.Rows("?BROWSE:1")), (Texts{"Aaron", twinA, twinB}));
    // Rows keep their stored order. "Bob" survives because the match is exact.
    EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()), (Texts{"Aaron", "Bob", twinA}))
        << "names compare as stored, case and all";
    // twinA's blood pressure row is stored cut to 35 characters.
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Aaron", twinA.substr(0, 35)}));
    EXPECT_TRUE(ownersOf<data::GlucoseRecord>(data::GlucoseTable()).empty());

    // The twins' readings are both theirs at 35 characters: they stay; the prescription is A's alone.
    list.ChooseRow("?BROWSE:1", 2);
    messages_.clear();
    messages_.answer(cls::kButtonYes);  // the question's default is No
    list.Press("?DELETE:3");
    ASSERT_FALSE(messages_.shown().empty());
    // Only the prescription is listed. The 35-character reading also matches twinB, so it is
    // neither counted nor deleted.
    EXPECT_EQ(messages_.shown().back().text,
              "Are you sure you want to delete " + twinA + "?|1 prescription will be deleted with this person.");
    EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()), (Texts{"Aaron", "Bob"}));
    // That shared reading is still there.
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Aaron", twinA.substr(0, 35)}));

    // The reading is now B's alone.
    list.ChooseRow("?BROWSE:1", 2);
    messages_.clear();
    messages_.answer(cls::kButtonYes);
    list.Press("?DELETE:3");
    ASSERT_FALSE(messages_.shown().empty());
    // With twinA gone, twinB is the only person matching the reading's 35 characters, so it is
    // counted and removed.
    EXPECT_EQ(messages_.shown().back().text,
              "Are you sure you want to delete " + twinB + "?|1 blood pressure reading will be deleted with this person.");
    // Only Aaron remains.
    EXPECT_EQ(names(list.Rows("?BROWSE:1")), (Texts{"Aaron"}));
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Aaron"}));
}

// Renamed in the profile form ("Will Show As", OK), a person keeps their prescriptions and
// readings under the new name; rows that a namesake at their width also owns stay where they are.
TEST_F(PeopleTest, ARenamedPersonKeepsTheirPrescriptionsAndReadings) {
    const std::string twinA = kLongName.substr(0, 38) + "-A", twinB = kLongName.substr(0, 38) + "-B";  // equal at 35
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("bob"), person(twinA), person(twinB)});
    store(data::PrescriptsTable(), std::vector{prescriptionOf("bob", "Zocor"), prescriptionOf("Aaron", "Aspirin"),
                                               prescriptionOf("bob", "Lipitor"), prescriptionOf("Bob", "Other case"),
                                               prescriptionOf(twinA, "Twin's")});
    store(data::BloodpreTable(), std::vector{bloodPressure("bob", today(), 120), bloodPressure(twinA, today(), 140)});
    store(data::GlucoseTable(), std::vector{glucose("bob", today(), 99), glucose("Aaron", today(), 101)});

    // The returned form is open on bob's profile.
    auto form = ChangePerson(2);  // bob
    form.Fill("?PER:PERSONSNAME", "Robert Lee");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    auto list = user_.Find("BrowsePerson");
    // "Robert Lee" now sorts last, because 'r' comes after 'm' when case is ignored.
    EXPECT_EQ(names(list.Rows("?BROWSE:1")), (Texts{"Aaron", twinA, twinB, "Robert Lee"}));
    // Rows are renamed in place, so the stored order is unchanged. bob's two rows become "Robert
    // Lee" and "Bob" is left alone.
    EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()),
              (Texts{"Robert Lee", "Aaron", "Robert Lee", "Bob", twinA}))
        << "names compare as stored, case and all";
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Robert Lee", twinA.substr(0, 35)}));
    // The glucose row is renamed too, while Aaron's is left alone.
    EXPECT_EQ(ownersOf<data::GlucoseRecord>(data::GlucoseTable()), (Texts{"Robert Lee", "Aaron"}));

    // The twins share their reading at 35 characters: it stays; the prescription is A's alone.
    list.ChooseRow("?BROWSE:1", 2);
    // Row 2 is now twinA: Aaron, twinA, twinB, Robert Lee.
    list.Press("?CHANGE:3");
    auto twin = user_.Find("UpdatePersonsName");
    twin.Fill("?PER:PERSONSNAME", "Zoe");
    twin.Press("?OK");
    ASSERT_FALSE(twin.Open());
    // twinA's prescription moves to "Zoe". The blood pressure row, whose 35 characters twinB
    // shares, keeps its owner.
    EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()), (Texts{"Robert Lee", "Aaron", "Robert Lee", "Bob", "Zoe"}));
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Robert Lee", twinA.substr(0, 35)}));
}

// No name, or a name another person has, whole or in the 35 characters a reading keeps, is refused
// with words naming why; the form stays open with what the user typed and nothing is written.
TEST_F(PeopleTest, RenamingToAnotherPersonsNameIsRefused) {
    // 40 characters, with the same first 35 as the 40-character name typed in the third case.
    const std::string twin = kLongName.substr(0, 38) + "-A";
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("bob"), person(twin)});
    store(data::BloodpreTable(), std::vector{bloodPressure("Aaron", today(), 120), bloodPressure("bob", today(), 130)});
    store(data::PrescriptsTable(), std::vector{prescriptionOf("Aaron", "Aspirin")});

    struct Case {
        std::string typed, caption, text;
    };
    // The three refusals are a blank name, a name equal to bob's, and a name that differs from
    // twin's only after character 38.
    const Case cases[] = {
        {"", "Name Required", "Enter the name the person will show as.|A person's prescriptions and readings are kept under their name."},
        {"bob", "Name In Use", "bob is already the name of another person.|A person's prescriptions and readings are kept under their "
                "name: choose a name of their own."},
        {kLongName.substr(0, 38) + "-B", "Name In Use",
         "Another person's name begins with the same 35 characters as " + kLongName.substr(0, 38) +
             "-B.|Readings keep only the first 35 characters of a name: choose a name that differs within them."},
    };
    // Every case edits Aaron's profile, so the refused names all belong to other people.
    auto form = ChangePerson(1);  // Aaron
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared so the last message shown belongs to this case.
        messages_.clear();
        form.Fill("?PER:PERSONSNAME", c.typed);
        form.Press("?OK");
        ASSERT_TRUE(form.Open());
        ASSERT_FALSE(messages_.shown().empty());
        EXPECT_EQ(messages_.shown().back().caption, c.caption);
        EXPECT_EQ(messages_.shown().back().text, c.text);
        // The field keeps exactly what was typed, even after the refusal.
        EXPECT_EQ(form.Text("?PER:PERSONSNAME"), c.typed);
        // The list, readings and prescriptions are the same after every refusal.
        EXPECT_EQ(names(user_.Find("BrowsePerson").Rows("?BROWSE:1")), (Texts{"Aaron", "bob", twin}));
        EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"Aaron", "bob"}));
        EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()), (Texts{"Aaron"}));
    }
    // A name that differs from the others only in case is the person's own.
    form.Fill("?PER:PERSONSNAME", "BOB");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    // Aaron's reading becomes "BOB" while bob's stays "bob". A match that ignored case would have
    // refused the name.
    EXPECT_EQ(ownersOf<data::BloodpreRecord>(data::BloodpreTable()), (Texts{"BOB", "bob"}));
    EXPECT_EQ(ownersOf<data::PrescriptsRecord>(data::PrescriptsTable()), (Texts{"BOB"}));
}

// The new person is typed in as last and first names, not as one name.
TEST_F(PeopleTest, APersonAddedThroughTheFormIsListedAndHighlighted) {
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("mother")});
    auto list = OpenPeople();
    list.Press("?INSERT:3");
    auto form = user_.Find("UpdatePersonsName");
    // The caption says the form is adding, not changing.
    EXPECT_EQ(form.Caption(), "Record Will Be Added");
    form.Fill("?PER:LASTNAME", "Lee");
    form.Fill("?PER:FIRSTNAME", "Ann");
    // A gender and a marital status are chosen, as the table's checks ask of a person written.
    form.ChooseRadio("?PER:GENDER:RADIO2");
    form.ChooseRadio("?PER:MARITALSTATUS:RADIO1");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    // The shown name "Ann Lee" is built from first then last name, and sorts between Aaron and
    // mother.
    EXPECT_EQ(names(list.Rows("?BROWSE:1")), (Texts{"Aaron", "Ann Lee", "mother"}));
    // The new row is highlighted.
    EXPECT_EQ(list.Choice("?BROWSE:1"), 2);
    // personname is set to the new person.
    EXPECT_EQ(personname(), "Ann Lee");
}

}  // namespace
