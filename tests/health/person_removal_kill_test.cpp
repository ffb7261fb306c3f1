// A program killed while it deletes people with their records never leaves a prescription or a
// reading under a name nobody has: wherever the kill lands, each person is either there with all
// their rows or gone with them (at worst gone are only the prescriptions, whose file commits first).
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

TEST(PersonRemoval, AKillNeverLeavesRowsUnderANameNobodyHas) {
    for (const int delayMs : {3, 15, 40}) {
        SCOPED_TRACE(delayMs);
        testing_support::TempDataFolder folder;
        runOnTaskThread([] {
            for (cls::TableGroup* g : groups()) {
                ASSERT_EQ(g->OpenGroup(), 0);
                ASSERT_EQ(g->ME->UseTable(cls::kUseAccess), 0);
            }
            for (int i = 0; i < kPeople; ++i) {
                rt::clearRecord(data::PersonsNameTable(), &data::PER);
                rt::assign(data::PER.PERSONSNAME, nameOf(i));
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
            for (cls::TableGroup* g : groups())
                g->CloseGroup();
        });
        files::ReleaseThreadConnections();

        int started[2];
        ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
        const pid_t pid = testing_support::runTestInOwnProcess("PersonRemoval.AnotherProgramDeletesEveryone",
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

        runOnTaskThread([] {
            for (cls::TableGroup* g : groups()) {
                ASSERT_EQ(g->OpenGroup(), 0);
                ASSERT_EQ(g->ME->UseTable(cls::kUseAccess), 0);
            }
            const auto people = ownersIn(data::PersonsNameFile(), data::PER);
            const auto prescriptions = ownersIn(data::PrescriptsFile(), data::PRE);
            const auto pressures = ownersIn(data::BloodpreFile(), data::BLO);
            const auto glucose = ownersIn(data::GlucoseFile(), data::GLU);
            EXPECT_LT(people.size(), static_cast<std::size_t>(kPeople)) << "the delete had begun";
            for (const auto* rows : {&prescriptions, &pressures, &glucose})
                for (const std::string& owner : *rows) EXPECT_TRUE(people.count(owner)) << owner << " has rows but is gone";
            // A person still there has every reading; the prescriptions of one at most are gone.
            std::size_t short_ = 0;
            for (const std::string& p : people) {
                EXPECT_EQ(pressures.count(p), 1u) << p;
                EXPECT_EQ(glucose.count(p), 1u) << p;
                if (prescriptions.count(p) != 2) ++short_;
            }
            EXPECT_LE(short_, 1u);
            for (cls::TableGroup* g : groups())
                g->CloseGroup();
        });
        files::ReleaseThreadConnections();
    }
}

}  // namespace
