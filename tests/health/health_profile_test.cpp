// The health-profile form as a user meets it, opened from the people list: the display name and
// the age it works out, what each tab page stores, the doctor visits' push-down, the stamp of the
// last change, Cancel's question, viewing, printing and the immunisation schedule.
#include <filesystem>
#include <fstream>
#include <string_view>
#include <tuple>
#include <utility>
#include <unistd.h>

#include "health/profile_rules.h"
#include "health/update_persons_name.h"
#include "people_fixture.h"
#include "support/counted_reads.h"

namespace {

using namespace people_test;

// A fixed stored stamp that differs from today() and now(), so a test can tell whether OK rewrote
// DATEUPDATED and TIMEUPDATED or kept the old one.
const rt::StdDate kStoredDay = date(2020, 1, 2);
const rt::StdTime kStoredTime = *rt::timeFromHms(8, 15, 0);

// A person as stored some time ago, with a stamp of that time.
data::PersonsNameRecord stamped(std::string_view name) {
    // Only the two stamp fields are overwritten; every other field keeps what person() put there.
    auto p = person(name);
    p.DATEUPDATED.set(kStoredDay);
    p.TIMEUPDATED.set(kStoredTime);
    return p;
}

// Both halves of the stamp must match. Today's date with the old time, or the reverse, counts as
// not stamped. Exact equality holds because today() and now() give the same values all through a
// test; the push-down test reads them back as fixed texts.
bool stampedNow(const data::PersonsNameRecord& p) { return p.DATEUPDATED.get() == today() && p.TIMEUPDATED.get() == now(); }

TEST(ProfileRules, TheDisplayNameIsFirstBlankLast) {
    // Trailing blanks of each part are dropped and one blank joins the parts, so "Ann   " and "Lee
    // " give "Ann Lee". An empty first name keeps the joining blank (" Lee"). An empty last name
    // may leave a trailing blank, which is why that case is compared after rtrim.
    EXPECT_EQ(health::ComposeDisplayName("Ann   ", "Lee    "), "Ann Lee");
    EXPECT_EQ(health::ComposeDisplayName("", "Lee"), " Lee");
    EXPECT_EQ(rt::rtrim(health::ComposeDisplayName("Ann", "")), "Ann");
}

TEST(ProfileRules, AgeInDaysThenMonthsThenYears) {
    // Every case is relative to this day. The cases built with date() match their texts only for
    // the day named in this comment.
    const rt::StdDate t = today();  // 10 June 2026
    // Ages up to 60 days are counted in days, so 61 days becomes 2 MOS. Up to 24 months the age
    // stays in months, so exactly two years is still 24 MOS. Past that it is counted in whole
    // years, so a birthday due tomorrow still gives 29. A date after today, or a zero date, gives
    // number 0 and asterisks.
    struct Case {
        rt::StdDate birth;
        double number;
        const char* text;
    } cases[] = {
        {t, 0, "0 DAYS"},
        {t - 45, 45, "45 DAYS"},
        {t - 60, 60, "60 DAYS"},
        {t - 61, 2, "2 MOS"},                 // 10 April
        {date(2024, 12, 10), 18, "18 MOS"},
        {date(2024, 6, 10), 24, "24 MOS"},    // exactly two years
        {date(2024, 5, 10), 2, "2 YRS"},      // two years and a month
        {date(1989, 6, 10), 37, "37 YRS"},
        {date(1996, 6, 11), 29, "29 YRS"},    // thirty tomorrow
        {date(2027, 3, 1), 99, "99 YRS"},     // next year read as a hundred years earlier
        {date(2130, 1, 1), 0, "******"},      // still after today
        {0, 0, "******"},                     // no birth date
    };
    // Each case checks both the number and the text. The text is streamed after the number check
    // so that a failing number names its case.
    for (const Case& c : cases) {
        const health::Age age = health::AgeOn(c.birth, t);
        EXPECT_EQ(age.number, c.number) << c.text;
        EXPECT_EQ(age.text, c.text);
    }
}

TEST(ProfileRules, TheExplanationOfBloodPressureFitsItsText) {
    // The explanation's length is pinned at 557 characters, so any edit to its text fails here
    // until the text it has to fit is checked again.
    EXPECT_EQ(health::kWhatIsBloodPressure.size(), 557u);
}

TEST_F(PeopleTest, TheDisplayNameIsMadeWhenTheFirstNameIsEnteredAndAgainOnOk) {
    auto list = OpenPeople();
    // The list's insert control opens the profile form for a new person, with focus on the last
    // name as the next line expects.
    list.Press("?INSERT:3");
    auto form = user_.Find("UpdatePersonsName");
    EXPECT_EQ(form.Focus(), "?PER:LASTNAME");
    form.Fill("?PER:LASTNAME", "Lee");
    // The display name is composed only when the first name is entered, so filling the last name
    // first leaves it empty.
    EXPECT_EQ(form.Text("?PER:PERSONSNAME"), "") << "the last name alone makes nothing";
    form.Fill("?PER:FIRSTNAME", "Ann");
    EXPECT_EQ(form.Text("?PER:PERSONSNAME"), "Ann Lee");
    // After a display name is typed by hand, a later change of last name leaves it alone on the
    // form. On OK it is composed again from first and last, as the stored "Ann Long" shows.
    form.Fill("?PER:PERSONSNAME", "Annie");
    EXPECT_EQ(personname(), "Annie") << "Will Show As names the person for the reading lists";
    form.Fill("?PER:LASTNAME", "Long");
    EXPECT_EQ(form.Text("?PER:PERSONSNAME"), "Annie");
    // A birth date with today's month and day, 37 years back, is exactly 37 years, shown with two
    // decimals as 37.00.
    form.Fill("?PER:BIRTHDATE", "06/10/1989");
    EXPECT_EQ(form.Text("?PER:AGE"), "37.00");
    // Gender and marital status are both set before OK. The next test shows that OK without a
    // gender shows message 17 and stores nothing. RADIO3 of marital status stores "Living
    // w/Partner".
    form.ChooseRadio("?PER:GENDER:RADIO2");
    form.ChooseRadio("?PER:MARITALSTATUS:RADIO3");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    const auto people = storedPeople();
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(trimmed(rt::view(people[0].PERSONSNAME)), "Ann Long") << "composed again from the final names";
    EXPECT_EQ(trimmed(rt::view(people[0].MARITALSTATUS)), "Living w/Partner");
    const double age = people[0].AGE;  // a packed field: read by value
    EXPECT_EQ(age, 37);
    // A newly inserted person is stored with today's date and the current time.
    EXPECT_TRUE(stampedNow(people[0]));
    EXPECT_EQ(personname(), "Ann Long");
}

// Here gender is left unset while a marital status is chosen. The form must stay open with message
// 17 as the last one shown, and the table must stay empty.
TEST_F(PeopleTest, OkWithoutGenderOrMaritalStatusWritesNothingAndStays) {
    auto list = OpenPeople();
    list.Press("?INSERT:3");
    auto form = user_.Find("UpdatePersonsName");
    form.Fill("?PER:FIRSTNAME", "Ann");
    form.ChooseRadio("?PER:MARITALSTATUS:RADIO1");
    form.Press("?OK");
    EXPECT_TRUE(form.Open());
    ASSERT_FALSE(messages_.shown().empty());
    // Only the last message shown is checked, and its text is printed on failure so a wrong number
    // shows what was said.
    EXPECT_EQ(messages_.shown().back().number, 17) << messages_.shown().back().text;
    EXPECT_TRUE(storedPeople().empty());
}

TEST_F(PeopleTest, OkStampsTheDateAndTimeOnlyWhenTheProfileChanged) {
    struct Case {
        const char* change;
        std::function<void(hl::UserWindow&)> act;
        bool stamps;
    };
    // City, secondary phone, other conditions, a condition box and an immunisation date stamp the
    // record. Weight, marital status and a doctor visit's purpose do not. Saving with no change
    // does not stamp either.
    const std::vector<Case> cases = {
        {"nothing", [](hl::UserWindow&) {}, false},
        {"city", [](hl::UserWindow& f) { f.Fill("?PER:CITY", "Springfield"); }, true},
        {"weight", [](hl::UserWindow& f) { f.Fill("?PER:WEIGHT", "150"); }, false},
        {"marital status", [](hl::UserWindow& f) { f.ChooseRadio("?PER:MARITALSTATUS:RADIO4"); }, false},
        {"a doctor visit", [](hl::UserWindow& f) { f.Fill("?PER:DRVISITPURPOSE3", "Checkup"); }, false},
        {"secondary phone", [](hl::UserWindow& f) { f.Fill("?PER:SECONDARYCONTACTPHONE", "5551234567"); }, true},
        {"other conditions", [](hl::UserWindow& f) { f.Fill("?PER:OTHERCONDITIONS", "Broken wrist"); }, true},
        {"a condition", [](hl::UserWindow& f) { f.SetChecked("?PER:ASTHMA", true); }, true},
        {"an immunisation date", [](hl::UserWindow& f) { f.Fill("?PER:IMMDATE4", "03/15/2020"); }, true},
    };
    std::vector<data::PersonsNameRecord> people;
    // Each case edits its own stored person, "p0" to "p8", so one case's save cannot move
    // another's stamp. The loop relies on list row i+1 and storedPeople().at(i) being the same
    // person.
    for (std::size_t i = 0; i < cases.size(); ++i) people.push_back(stamped("p" + std::to_string(i)));
    store(data::PersonsNameTable(), people);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].change);
        // In change mode the caption reads "Record Will Be Changed" and the old stamp shows as
        // 01/02/2020 before anything is touched.
        auto form = ChangePerson(static_cast<int>(i) + 1);
        EXPECT_EQ(form.Caption(), "Record Will Be Changed");
        EXPECT_EQ(form.Text("?PER:DATEUPDATED"), "01/02/2020");
        cases[i].act(form);
        form.Press("?OK");
        ASSERT_FALSE(form.Open());
        const auto stored = storedPeople().at(i);
        EXPECT_EQ(stampedNow(stored), cases[i].stamps);
        // When a case must not stamp, the stored date must still be the old one, not merely
        // something other than today.
        if (!cases[i].stamps) {
            EXPECT_EQ(stored.DATEUPDATED.get(), kStoredDay);
        }
        // OK leaves the BrowsePerson list open, so it is closed before the next case opens the
        // form again.
        user_.Find("BrowsePerson").Press("?CLOSE");
    }
}

TEST_F(PeopleTest, ThePlanAndDoctorDropDownsCopyTheirChoiceAndAddTypedNames) {
    // The record is value-initialised and then cleared through the table's own layout, so fields
    // the test never sets hold the table's cleared values.
    data::PlanNameRecord plan{};
    rt::clearRecord(data::PlanNameTable(), &plan);
    // The 44-character plan name is cut to its first 30 characters when it is copied to
    // HEALTHINSURER. The 30th of those is a blank, which trimmed() drops in the check further
    // down.
    rt::assign(plan.PLANNAME, "Blue Cross Blue Shield of the Northern Plains");  // 44 characters
    // The 25-character number is cut to 20 in GROUPPLANNUMBER, ending at "ABCDE".
    rt::assign(plan.GROUP_ORPOLICYNUMBER, "GRP-1234567890-ABCDEFGHIJ");         // 25
    store(data::PlanNameTable(), std::vector{plan});
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    std::string typedDoctor;
    StandIn doctors("UpdateDoctors", Recorder("UpdateDoctors", [&] {
        typedDoctor = trimmed(rt::view(data::DOC.DOCTORSNAME));
        globals::CallResponse = cls::kResponseCancelled;
    }));
    auto form = ChangePerson(1);
    form.ChooseRow("?PLA:PLANNAME", 1);
    EXPECT_EQ(form.Text("?PER:GROUPPLANNUMBER"), "GRP-1234567890-ABCDE");
    // A visit name not found among the doctors calls the doctors form once, with an insert request
    // and the typed name already in its buffer.
    form.Fill("?PER:DRVISITNAME4", "Dr. New");
    const auto calls = CallsOf("UpdateDoctors");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, cls::kRequestInsert);
    EXPECT_EQ(typedDoctor, "Dr. New");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    const auto p = storedPeople().at(0);
    EXPECT_EQ(trimmed(rt::view(p.HEALTHINSURER)), "Blue Cross Blue Shield of the") << "its first 30 characters";
    EXPECT_EQ(trimmed(rt::view(p.GROUPPLANNUMBER)), "GRP-1234567890-ABCDE");

    user_.Find("BrowsePerson").Press("?CLOSE");
    // Reopened, the drop-down shows the full plan name from the plan table, not the 30 characters
    // kept in HEALTHINSURER.
    form = ChangePerson(1);
    EXPECT_EQ(form.Text("?PLA:PLANNAME"), "Blue Cross Blue Shield of the Northern Plains") << "the person's own plan";

    // A number typed over the plan's own is kept: opening the form again copies nothing over it.
    form.Fill("?PER:GROUPPLANNUMBER", "MY-OWN-42");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    user_.Find("BrowsePerson").Press("?CLOSE");
    // The hand-typed number survives reopening and a later save that changes only the city.
    form = ChangePerson(1);
    EXPECT_EQ(form.Text("?PER:GROUPPLANNUMBER"), "MY-OWN-42");
    form.Fill("?PER:CITY", "Fargo");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    EXPECT_EQ(trimmed(rt::view(storedPeople().at(0).GROUPPLANNUMBER)), "MY-OWN-42");
}

// Maximised (or made larger), the form's tab sheet and its lists take the extra height and the
// buttons below follow; the other rows keep their designed spacing; an entry keeps its place beside
// its prompt and ends where the window's width puts its right edge; back at its first size
// everything is where it was.
TEST_F(PeopleTest, TheFormsSheetAndListsGrowWithItsWindowAndTheButtonsFollow) {
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    auto form = ChangePerson(1);
    // The tab sheet and both lists grow; OK and Cancel sit in the button row under the sheet. The
    // last-name entry is measured against its prompt.
    const char* watched[] = {"?CURRENTTAB", "?LIST", "?LIST:2", "?OK", "?CANCEL", "?PER:LASTNAME"};
    // The OK row stands at the right edge; an entry keeps beside its prompt.
    const char* rowFirst[] = {"", "", "", "", "", "?PER:LASTNAME:PROMPT"};
    const bool atRightEdge[] = {false, false, false, true, true, false};
    std::vector<wnd::Rect> designed;
    // Rectangles are recorded at the designed size so every later size can be compared with them.
    for (const char* use : watched) designed.push_back(form.Control(use).at);
    const wnd::Rect firstDesigned = form.Control("?PER:LASTNAME:PROMPT").at;
    // The designed window is taken as 440 by 300. Doubling it adds 300 to the height, which is
    // exactly what the growing controls gain and what the button row moves down by.
    const wnd::Rect window = {0, 0, 440, 300};
    const wnd::Rect helpDesigned = form.Control("?HELP").at;
    form.Resize(window.width * 2, window.height * 2);
    // The row of buttons ends at the right edge, where the sheet above it ends.
    const wnd::Rect help = form.Control("?HELP").at;
    // The help button's right edge doubles with the width; for example, a designed edge at 420 is
    // expected within one unit of 840.
    EXPECT_NEAR(help.x + help.width, (helpDesigned.x + helpDesigned.width) * 2, 1);
    for (std::size_t i = 0; i < std::size(watched); ++i) {
        SCOPED_TRACE(watched[i]);
        const wnd::Rect& was = designed[i];
        const wnd::Rect now = form.Control(watched[i]).at;
        // An empty text in rowFirst means no prompt to measure against. Only the last-name entry
        // has one.
        if (*rowFirst[i]) {
            const wnd::Rect first = form.Control(rowFirst[i]).at;
            EXPECT_EQ(now.x - first.x, was.x - firstDesigned.x) << "beside the row's first control, as designed";
        } else if (atRightEdge[i]) {
            EXPECT_EQ(help.x - now.x, helpDesigned.x - was.x) << "in the row of buttons, as designed";
        } else {
            // Controls with neither a prompt nor a place in the button row keep their position in
            // proportion, so their x doubles.
            EXPECT_NEAR(now.x, was.x * 2, 1);
        }
        // Only "?CURRENTTAB" and the two controls whose names start with "?LIST" take the extra
        // height and width.
        const bool grows = std::string_view(watched[i]) == "?CURRENTTAB" || std::string_view(watched[i]).starts_with("?LIST");
        const bool below = atRightEdge[i];  // the row under the sheet
        EXPECT_EQ(now.y, below ? was.y + window.height : was.y);
        // The entry's width is left out here; its right edge is checked after the loop instead.
        if (!*rowFirst[i]) {
            EXPECT_NEAR(now.width, grows ? was.width * 2 : was.width, 1);
        }
        EXPECT_EQ(now.height, grows ? was.height + window.height : was.height);
    }
    const wnd::Rect name = form.Control("?PER:LASTNAME").at, nameDesigned = designed.back();
    EXPECT_NEAR(name.x + name.width, (nameDesigned.x + nameDesigned.width) * 2, 1) << "the entry grows with the window";
    // Back at its first size, and smaller than that (laid out as designed: nothing overlaps).
    for (const auto& [w, h] : {std::pair{window.width, window.height}, std::pair{200, 100}}) {
        form.Resize(w, h);
        for (std::size_t i = 0; i < std::size(watched); ++i) {
            const wnd::Rect now = form.Control(watched[i]).at;
            // std::tie compares all four sides at once, and the control's name and the tried width
            // are printed on failure.
            EXPECT_EQ(std::tie(now.x, now.y, now.width, now.height),
                      std::tie(designed[i].x, designed[i].y, designed[i].width, designed[i].height)) << watched[i] << " at " << w;
        }
    }
    form.Press("?CANCEL");
}

TEST_F(PeopleTest, TheTabPagesStoreWhatTheyShow) {
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    auto form = ChangePerson(1);
    for (const char* check : {"?PER:ALZHEIMERSDISEASE", "?PER:ANEMIA", "?PER:ASTHMA", "?PER:NOKNOWNMEDICALCONDITIONS:2"})
        form.SetChecked(check, true);
    EXPECT_TRUE(form.Checked("?PER:ASTHMA")) << "No Known Medical Conditions changes no other box";
    // The text fills the field exactly, so nothing may be cut off.
    form.Fill("?PER:FOODALLERGY1", "Peanuts and tree nut");  // all 20 characters
    form.Fill("?PER:DEFIBRILLATOR", "Model X");
    form.Fill("?PER:IMM1", "Tetanus");
    form.Fill("?PER:IMMDATE1", "03/15/2020");
    form.Fill("?PER:EMAILADDRESS:2", std::string(59, 'a'));  // and a terminating zero
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    auto p = storedPeople().at(0);
    // A checked box is stored as 'Y' and an unchecked one as ' ', as DIABETES shows.
    EXPECT_EQ(p.ALZHEIMERSDISEASE[0], 'Y');
    EXPECT_EQ(p.ANEMIA[0], 'Y');
    EXPECT_EQ(p.ASTHMA[0], 'Y');
    EXPECT_EQ(p.NOKNOWNMEDICALCONDITIONS[0], 'Y');
    EXPECT_EQ(p.DIABETES[0], ' ');
    EXPECT_EQ(trimmed(rt::view(p.FOODALLERGY1)), "Peanuts and tree nut");
    EXPECT_EQ(trimmed(rt::view(p.DEFIBRILLATOR)), "Model X");
    EXPECT_EQ(trimmed(rt::view(p.IMM1)), "Tetanus");
    EXPECT_EQ(p.IMMDATE1.get(), date(2020, 3, 15));
    // rt::cstr reads EMAILADDRESS up to its zero, so all 59 characters must come back.
    EXPECT_EQ(rt::cstr(p.EMAILADDRESS), std::string(59, 'a'));

    user_.Find("BrowsePerson").Press("?CLOSE");
    form = ChangePerson(1);
    EXPECT_TRUE(form.Checked("?PER:ANEMIA"));
    // In a later edit, clearing one box stores ' ' for it alone; the other boxes keep their 'Y'.
    form.SetChecked("?PER:ANEMIA", false);
    form.Press("?OK");
    p = storedPeople().at(0);
    EXPECT_EQ(p.ANEMIA[0], ' ');
    EXPECT_EQ(p.ALZHEIMERSDISEASE[0], 'Y');
}

TEST_F(PeopleTest, PushDownMovesEveryVisitALineDownAfterItsOwnQuestion) {
    std::vector<data::DoctorsRecord> doctors;
    auto p = stamped("Ann Lee");
    // The record is viewed as bytes so that the ten numbered visit fields can be set by name
    // through the table's field list.
    auto* record = reinterpret_cast<char*>(&p);
    const auto& table = data::PersonsNameTable();
    // Visit n holds "Dr. n", the n-th day of the month, and "visit n". Ten matching doctors are
    // stored as well.
    for (int n = 1; n <= 10; ++n) {
        data::DoctorsRecord d{};
        rt::clearRecord(data::DoctorsTable(), &d);
        rt::assign(d.DOCTORSNAME, "Dr. " + std::to_string(n));
        doctors.push_back(d);
        rt::setFieldText(*table.fieldByName("PER:DRVISITNAME" + std::to_string(n)), record, "Dr. " + std::to_string(n));
        rt::setFieldNumber(*table.fieldByName("PER:DRVISITDATE" + std::to_string(n)), record, date(2025, 1, n));
        rt::setFieldText(*table.fieldByName("PER:DRVISITPURPOSE" + std::to_string(n)), record, "visit " + std::to_string(n));
    }
    store(data::DoctorsTable(), doctors);
    store(data::PersonsNameTable(), std::vector{p});
    auto form = ChangePerson(1);
    EXPECT_EQ(form.Text("?PER:DRVISITNAME10"), "Dr. 10");

    // Answering No to the Push Down question leaves every line and the old stamp as they were
    // read.
    messages_.answer(cls::kButtonNo);
    form.Press("?BUTTON5");
    const auto question = messages_.shown().back();
    EXPECT_EQ(question.caption, "Push Down?");
    EXPECT_EQ(question.text, "This will push down all visits by one line, and DELETE the last line.|Do you wish to proceed?");
    EXPECT_EQ(form.Text("?PER:DRVISITNAME1"), "Dr. 1") << "No changes nothing";
    EXPECT_EQ(form.Text("?PER:DATEUPDATED"), "01/02/2020");

    messages_.answer(cls::kButtonYes);
    form.Press("?BUTTON5");
    messages_.answer(cls::kButtonYes);
    form.Press("?BUTTON5");
    EXPECT_EQ(form.Text("?PER:DATEUPDATED"), "06/10/2026");
    EXPECT_EQ(form.Text("?PER:TIMEUPDATED"), "9:30 AM");
    for (int n : {1, 2}) {
        EXPECT_EQ(form.Text("?PER:DRVISITNAME" + std::to_string(n)), "") << n;
        EXPECT_EQ(form.Text("?PER:DRVISITDATE" + std::to_string(n)), "") << n;
        EXPECT_EQ(form.Text("?PER:DRVISITPURPOSE" + std::to_string(n)), "") << n;
    }
    EXPECT_EQ(form.Text("?PER:DRVISITNAME3"), "Dr. 1");
    EXPECT_EQ(form.Text("?PER:DRVISITDATE3"), "01/01/2025");
    EXPECT_EQ(form.Text("?PER:DRVISITPURPOSE10"), "visit 8") << "the former lines 9 and 10 are gone";

    // The record differs from what was read: Cancel asks before the visits are lost.
    messages_.answer(cls::kButtonNo);
    form.Press("?CANCEL");
    EXPECT_EQ(messages_.shown().back().number, 10);
    ASSERT_TRUE(form.Open());
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    const auto saved = storedPeople().at(0);
    EXPECT_EQ(trimmed(rt::view(saved.DRVISITNAME3)), "Dr. 1");
    EXPECT_EQ(trimmed(rt::view(saved.DRVISITNAME1)), "");
    EXPECT_TRUE(stampedNow(saved));
}

// With no visits at all, a push-down answered Yes still stamps the form.
TEST_F(PeopleTest, PushDownOnEmptyVisitsStillStamps) {
    store(data::PersonsNameTable(), std::vector{stamped("Ann Lee")});
    auto form = ChangePerson(1);
    messages_.answer(cls::kButtonYes);
    form.Press("?BUTTON5");
    EXPECT_EQ(form.Text("?PER:DRVISITNAME1"), "");
    EXPECT_EQ(form.Text("?PER:DATEUPDATED"), "06/10/2026");
}

TEST_F(PeopleTest, CancelAsksAboutChangesAndForgetsThePersonOnlyWhenTheFormCloses) {
    store(data::PersonsNameTable(), std::vector{stamped("Ann Lee")});
    auto form = ChangePerson(1);
    EXPECT_EQ(personname(), "Ann Lee");
    form.Fill("?PER:CITY", "Springfield");
    // Answering No to question 10 keeps the form and the global person name as they were.
    messages_.answer(cls::kButtonNo);
    form.Press("?CANCEL");
    EXPECT_EQ(messages_.shown().back().number, 10);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(personname(), "Ann Lee") << "the form still shows the person";
    messages_.answer(cls::kButtonYes);
    globals::personname().set("Ann Lee");
    form.Press("?CANCEL");
    EXPECT_FALSE(form.Open());
    // Answering Yes closes without writing, so the typed city never reaches the table.
    EXPECT_EQ(trimmed(rt::view(storedPeople().at(0).CITY)), "");
    EXPECT_EQ(personname(), "Ann Lee") << "the list names its highlighted row again";
}

TEST_F(PeopleTest, ViewingShowsThePersonAndWritesNothing) {
    store(data::PersonsNameTable(), std::vector{stamped("Ann Lee")});
    store(data::BloodpreTable(), std::vector{bloodPressure("Ann Lee", date(2026, 6, 1), 120)});
    StandIn reading("UpdateBloodpre", Recorder("UpdateBloodpre"));
    StandIn report("profile", Recorder("profile"));
    int response = -1;
    const shell::WindowProcedure real = shell::FindProcedure("UpdatePersonsName");
    StandIn form("UpdatePersonsName", [&] {
        real();
        response = globals::CallResponse;
    });
    auto list = OpenPeople();
    list.Press("?VIEW:2");
    auto view = user_.Find("UpdatePersonsName");
    EXPECT_EQ(view.Caption(), "View Record");
    EXPECT_TRUE(view.Control("?PER:CITY").readOnly);
    EXPECT_TRUE(view.Control("?PER:PERSONSNAME").readOnly);
    // In view mode every control that would change the person, call another form or print is
    // disabled.
    for (const char* c : {"?PLA:PLANNAME", "?BUTTON6", "?PER:DRVISITNAME1", "?PER:DRVISITNAME10", "?BUTTON5", "?INSERT",
                          "?CHANGE", "?DELETE:2", "?BUTTON12", "?BUTTON16", "?PRINT"})
        EXPECT_FALSE(view.Enabled(c)) << c;
    // Double-clicking a reading row while viewing must not call the readings form.
    view.DoubleClickRow("?LIST", 1);
    EXPECT_TRUE(CallsOf("UpdateBloodpre").empty()) << "viewing calls no reading form";
    // A box can still be toggled while viewing, but OK reports cancelled and leaves the box and
    // the old stamp unchanged in storage.
    view.SetChecked("?PER:DIABETES", true);
    view.Press("?OK");
    EXPECT_FALSE(view.Open());
    EXPECT_EQ(response, cls::kResponseCancelled);
    const auto p = storedPeople().at(0);
    EXPECT_EQ(p.DIABETES[0], ' ');
    EXPECT_EQ(p.DATEUPDATED.get(), kStoredDay);
}

TEST_F(PeopleTest, PrintingTheProfileKeepsWhatTheFormHolds) {
    store(data::PersonsNameTable(), std::vector{stamped("Ann Lee")});
    std::string reportSaw;
    StandIn report("profile", Recorder("profile", [&] {
        reportSaw = trimmed(rt::view(data::PER.PERSONSNAME));
        // A report reads the stored people through the very buffer the form edits.
        rt::clearRecord(data::PersonsNameTable(), &data::PER);
    }));
    auto form = ChangePerson(1);
    form.Fill("?PER:CITY", "Springfield");
    form.Press("?PRINT");
    const auto calls = CallsOf("profile");
    ASSERT_EQ(calls.size(), 1u);
    // The report must run on the form's own thread.
    EXPECT_EQ(calls[0].thread, ThreadOf(form)) << "called on the form's own thread";
    EXPECT_EQ(reportSaw, "Ann Lee");
    // The form's values, including the unsaved city, must survive the report clearing PER, and OK
    // then saves that city.
    EXPECT_EQ(form.Text("?PER:CITY"), "Springfield");
    EXPECT_EQ(form.Text("?PER:PERSONSNAME"), "Ann Lee");
    form.Press("?OK");
    ASSERT_FALSE(form.Open());
    EXPECT_EQ(trimmed(rt::view(storedPeople().at(0).CITY)), "Springfield");
}

TEST_F(PeopleTest, TheScheduleButtonOpensTheDocumentOrSaysItIsMissing) {
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    const std::filesystem::path was = std::filesystem::current_path();
    // The schedule document is looked for relative to the current folder. The test works in its
    // temporary folder and switches back at the end.
    std::filesystem::current_path(folder_.path());
    auto form = ChangePerson(1);
    // Without the file, a message naming it is shown and no document reaches the presenter.
    form.Press("?BUTTON6");
    ASSERT_FALSE(messages_.shown().empty());
    EXPECT_NE(messages_.shown().back().text.find("IZSchedule_2006.pdf"), std::string::npos);
    {
        // The presenter's list of documents is read under its mutex.
        std::lock_guard lock(presenter_->mutex());
        EXPECT_TRUE(presenter_->documents().empty());
    }
    // With a minimal file in place, the same button shows no message and hands exactly that one
    // document to the presenter. The form stays open.
    std::ofstream(std::filesystem::path(folder_.path()) / "IZSchedule_2006.pdf") << "%PDF-1.4\n";
    messages_.clear();
    form.Press("?BUTTON6");
    EXPECT_TRUE(messages_.shown().empty());
    {
        std::lock_guard lock(presenter_->mutex());
        ASSERT_EQ(presenter_->documents().size(), 1u);
        EXPECT_EQ(std::filesystem::path(presenter_->documents()[0]).filename(), "IZSchedule_2006.pdf");
    }
    EXPECT_TRUE(form.Open());
    form.Press("?CANCEL");
    std::filesystem::current_path(was);
}

TEST_F(PeopleTest, TabLeadsFromTheLastControlOfEachPageToTheFirstOfTheNext) {
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    auto form = ChangePerson(1);
    const std::pair<const char*, const char*> pairs[] = {
        {"?PER:MARITALSTATUS:RADIO5", "?PER:PRIMARYCONTACTNAME"}, {"?PER:GROUPPLANNUMBER", "?PER:ALZHEIMERSDISEASE"},
        {"?PER:SEIZUREDISORDER:2", "?PER:DEFIBRILLATOR"},         {"?PER:OTHER", "?PER:FOODALLERGY1"},
        {"?PER:DRUGALLERGY5", "?PER:OTHERCONDITIONS"},            {"?PER:OTHERALLERGY5", "?PER:IMM1"},
        {"?PER:IMMDATE10", "?BUTTON6"},                           {"?BUTTON6", "?PER:DRVISITNAME1"},
        {"?BUTTON5", "?LIST"},
        {"?BUTTON12", "?LIST:2"},                                 {"?BUTTON16", "?PRINT"},
    };
    // For each pair, clicking the first control and pressing Tab must move focus to the second.
    // This walks from the last control of each tab page to the first of the next.
    for (const auto& [from, to] : pairs) {
        form.Click(from);
        form.PressKey(wnd::kKeyTab);
        EXPECT_EQ(form.Focus(), to) << from;
    }
}

TEST_F(PeopleTest, TheHelpButtonsAndKeysShowTheWindowsPages) {
    store(data::PersonsNameTable(), std::vector{person("Ann Lee")});
    auto list = OpenPeople();
    list.Press("?HELP");
    list.ChooseRow("?BROWSE:1", 1);
    list.Press("?CHANGE:3");
    auto form = user_.Find("UpdatePersonsName");
    form.Press("?HELP");
    form.Click("?PER:PERSONSNAME");
    form.PressKey(wnd::kKeyF1);
    Texts asked;
    // The list's help button asks for the list's page. The form's help button and F1 on one of its
    // entries both ask for the form's page.
    for (const wnd::HelpRequest& r : user_.HelpRequests()) asked.push_back(r.topic);
    EXPECT_EQ(asked, (Texts{"list people.htm", "update profile.htm", "update profile.htm"}));
    EXPECT_TRUE(user_.Actions().empty()) << "no standard help action ran beside the agent";
}

// Another program stored a name longer than the record holds: the profile printed from the form
// finds the person by the name as stored, not "No Records".
TEST_F(PeopleTest, PrintHealthProfileFindsAPersonWhoseStoredNameIsLongerThanItsField) {
    // The name is 60 characters long, while the form shows only its first 50.
    const std::string name = "Alexandra Montgomery-Fitzgerald of the Northern Plains Smith";  // 60 characters
    store(data::PersonsNameTable(), std::vector{person("Aaron"), person("placeholder"), person("Zed")});
    // The middle person is stored under a placeholder name and then renamed by raw SQL, so the
    // stored name is longer than the record's field. ChangePerson(2) still finds that person
    // between Aaron and Zed.
    testing_support::rawSqlInDataFolder("support.sqlite", "UPDATE persons SET PERSONSNAME = '" + name + "' WHERE PERSONSNAME = 'placeholder'");
    auto form = ChangePerson(2);
    EXPECT_EQ(form.Text("?PER:PERSONSNAME"), name.substr(0, 50));
    form.Press("?PRINT");
    // Printing must show no message at all, and "No Records" in particular.
    EXPECT_EQ(messages_.numbers(), std::vector<int>{}) << "no \"No Records\"";
    ASSERT_TRUE(user_.Has("Report Preview"));
    auto preview = user_.Find("Report Preview");
    const auto pages = preview.Pages("?PAGES");
    ASSERT_FALSE(pages->pages.empty());
    bool named = false;
    // The first page of the preview must hold an item whose text is the 50 characters the form
    // showed.
    for (const wnd::PageItem& i : pages->pages[0].items) named = named || i.text == name.substr(0, 50);
    EXPECT_TRUE(named) << "the long-named person's profile";
    preview.Press("?EXIT");
}

}  // namespace
