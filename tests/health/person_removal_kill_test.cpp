// A program killed while it deletes or renames people with their records never leaves a
// prescription or a reading under a name nobody has: wherever the kill lands, each person is either
// there with all their rows or gone with them (at worst gone are only the prescriptions, whose file
// commits first), and a rename cut short is finished from what the files hold at the next open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/persons_record.h"
#include "data/records.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "health/person_records.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "support/own_process.h"
#include "support/program_fixture.h"
#include "support/task_thread.h"

namespace {

using testing_support::runOnTaskThread;

constexpr const char* kFolderVariable = "PRESCRIPTS_TEST_REMOVAL_FOLDER";
constexpr int kStartedOut = 100;
constexpr int kPeople = 120;

// This thread's groups of the four tables a person's records span.
std::vector<cls::TableGroup*> groups() {
    return {data::PersonsNameGroupRef, data::PrescriptsGroupRef, data::BloodpreGroupRef, data::GlucoseGroupRef};
}

std::string nameOf(int i) { return "Person " + std::to_string(1000 + i); }

// The other program: deletes every person, first to last, as the people list's Delete does (with
// nobody to ask), telling its parent once it has begun.
CHILD_TEST(PersonRemoval, AnotherProgramDeletesEveryone) {
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(folder, nullptr) << "run by AKillNeverLeavesRowsUnderANameNobodyHas";
    files::SetDataFolder(folder);
    runOnTaskThread([] {
        ASSERT_EQ(data::PersonsNameGroupRef->OpenGroup(), 0);
        ASSERT_EQ(data::PersonsNameAccessorRef->UseTable(cls::kUseAccess), 0);
        bool told = false;
        for (;;) {
            files::TableFile& people = data::PersonsNameFile();
            if (people.setKeyOrder(-1) != 0 || people.next() != 0) break;
            ASSERT_EQ(health::RemovePersonWithRecords(nullptr), 0);
            if (!told) {
                const char c = 'd';
                (void)!::write(kStartedOut, &c, 1);
                told = true;
            }
        }
        data::PersonsNameGroupRef->CloseGroup();
    });
}

std::string renamedOf(int i) { return "Renamed " + std::to_string(1000 + i); }

// The other program: renames every person, first to last, as the profile form's OK does (with
// nobody to ask), telling its parent once it has begun.
CHILD_TEST(PersonRemoval, AnotherProgramRenamesEveryone) {
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(folder, nullptr) << "run by AKilledRenameLeavesEveryRowWithItsPerson";
    files::SetDataFolder(folder);
    runOnTaskThread([] {
        ASSERT_EQ(data::PersonsNameGroupRef->OpenGroup(), 0);
        cls::TableAccessor& people = *data::PersonsNameAccessorRef;
        ASSERT_EQ(people.UseTable(cls::kUseAccess), 0);
        files::TableFile& file = data::PersonsNameFile();
        std::vector<files::Position> all;
        file.setKeyOrder(-1);
        while (file.next() == 0) all.push_back(file.position());
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(file.getAt(all[i]), 0);
            const std::string old(rt::rtrim(rt::view(data::PER.PERSONSNAME)));
            rt::assign(data::PER.PERSONSNAME, renamedOf(static_cast<int>(i)));
            ASSERT_EQ(health::SavePersonRenamed(nullptr, people, all[i], file.version(), old), 0);
            if (i == 0) {
                const char c = 'r';
                (void)!::write(kStartedOut, &c, 1);
            }
        }
        data::PersonsNameGroupRef->CloseGroup();
    });
}

template <typename Record>
std::multiset<std::string> ownersIn(files::TableFile& f, Record& buffer) {
    std::multiset<std::string> out;
    f.setKeyOrder(-1);
    while (f.next() == 0) {
        if constexpr (requires { buffer.PERSONNAME; }) out.insert(std::string(rt::rtrim(rt::view(buffer.PERSONNAME))));
        else out.insert(std::string(rt::rtrim(rt::view(buffer.PERSONSNAME))));
    }
    return out;
}

void openGroups() {
    for (cls::TableGroup* g : groups()) {
        ASSERT_EQ(g->OpenGroup(), 0);
        ASSERT_EQ(g->ME->UseTable(cls::kUseAccess), 0);
    }
}

void closeGroups() {
    for (cls::TableGroup* g : groups())
        g->CloseGroup();
}

// Each person with two prescriptions and one reading of each kind, as the program stores them.
void seedPeople() {
    runOnTaskThread([] {
        openGroups();
        for (int i = 0; i < kPeople; ++i) {
            rt::clearRecord(data::PersonsNameTable(), &data::PER);
            rt::assign(data::PER.PERSONSNAME, nameOf(i));
            rt::assign(data::PER.GENDER, "F");  // what the table's checks ask of a person written
            rt::assign(data::PER.MARITALSTATUS, "Single");
            ASSERT_EQ(data::PersonsNameFile().add(), 0);
            for (int n = 0; n < 2; ++n) {
                rt::clearRecord(data::PrescriptsTable(), &data::PRE);
                rt::assign(data::PRE.PERSONSNAME, nameOf(i));
                rt::assignC(data::PRE.PRINTKEY, std::to_string(i * 2 + n + 1));
                ASSERT_EQ(data::PrescriptsFile().add(), 0);
            }
            rt::clearRecord(data::BloodpreTable(), &data::BLO);
            rt::assign(data::BLO.PERSONNAME, nameOf(i));
            ASSERT_EQ(data::BloodpreFile().add(), 0);
            rt::clearRecord(data::GlucoseTable(), &data::GLU);
            rt::assign(data::GLU.PERSONNAME, nameOf(i));
            ASSERT_EQ(data::GlucoseFile().add(), 0);
        }
        closeGroups();
    });
    files::ReleaseThreadConnections();
}

// Starts `child` over the folder and kills it `delayMs` after it has begun.
void killWhileItRuns(const char* child, const testing_support::TempDataFolder& folder, int delayMs) {
    int started[2];
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t pid = testing_support::runTestInOwnProcess(child,
                                                           std::string(kFolderVariable) + "=" + folder.path(),
                                                           {{started[1], kStartedOut}});
    ASSERT_GE(pid, 0);
    ::close(started[1]);
    char c = 0;
    ASSERT_EQ(::read(started[0], &c, 1), 1);
    ::close(started[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The owners of every row of the four tables, read afresh.
struct Owners {
    std::multiset<std::string> people, prescriptions, pressures, glucose;
};
Owners ownersNow() {
    Owners o;
    o.people = ownersIn(data::PersonsNameFile(), data::PER);
    o.prescriptions = ownersIn(data::PrescriptsFile(), data::PRE);
    o.pressures = ownersIn(data::BloodpreFile(), data::BLO);
    o.glucose = ownersIn(data::GlucoseFile(), data::GLU);
    return o;
}


TEST(PersonRemoval, AKillNeverLeavesRowsUnderANameNobodyHas) {
    for (const int delayMs : {3, 15, 40}) {
        SCOPED_TRACE(delayMs);
        testing_support::TempDataFolder folder;
        seedPeople();
        killWhileItRuns("PersonRemoval.AnotherProgramDeletesEveryone", folder, delayMs);

        runOnTaskThread([] {
            openGroups();
            const Owners o = ownersNow();
            EXPECT_LT(o.people.size(), static_cast<std::size_t>(kPeople)) << "the delete had begun";
            for (const auto* rows : {&o.prescriptions, &o.pressures, &o.glucose})
                for (const std::string& owner : *rows) EXPECT_TRUE(o.people.count(owner)) << owner << " has rows but is gone";
            // A person still there has every reading; the prescriptions of one at most are gone.
            std::size_t short_ = 0;
            for (const std::string& p : o.people) {
                EXPECT_EQ(o.pressures.count(p), 1u) << p;
                EXPECT_EQ(o.glucose.count(p), 1u) << p;
                if (o.prescriptions.count(p) != 2) ++short_;
            }
            EXPECT_LE(short_, 1u);
            closeGroups();
        });
        files::ReleaseThreadConnections();
    }
}

// Killed while it renames everyone, the other program leaves each person under one name or the
// other; once the files are next opened every row is its person's, none lost.
TEST(PersonRemoval, AKilledRenameLeavesEveryRowWithItsPerson) {
    for (const int delayMs : {3, 15, 40}) {
        SCOPED_TRACE(delayMs);
        testing_support::TempDataFolder folder;
        seedPeople();
        killWhileItRuns("PersonRemoval.AnotherProgramRenamesEveryone", folder, delayMs);

        runOnTaskThread([] {
            openGroups();
            ASSERT_EQ(health::FinishPersonRenames(nullptr), 0);
            const Owners o = ownersNow();
            ASSERT_EQ(o.people.size(), static_cast<std::size_t>(kPeople));
            EXPECT_GT(o.people.count(renamedOf(0)), 0u) << "the renames had begun";
            for (const std::string& p : o.people) {
                EXPECT_EQ(o.prescriptions.count(p), 2u) << p;
                EXPECT_EQ(o.pressures.count(p), 1u) << p;
                EXPECT_EQ(o.glucose.count(p), 1u) << p;
            }
            EXPECT_EQ(o.prescriptions.size(), 2u * kPeople) << "no row under a name nobody has";
            EXPECT_EQ(o.pressures.size() + o.glucose.size(), 2u * kPeople);
            closeGroups();
        });
        files::ReleaseThreadConnections();
    }
}

}  // namespace
