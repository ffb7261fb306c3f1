// Writes a small household into the data folder named on the command line, as the program itself
// stores it: two people, the drug list and a few prescriptions, one of them due for a refill within
// the month, so the real program shows its refill reminders at start-up. With --stored it prints
// what the folder holds instead, as another program reads it beside the running one: each
// prescription ("rx drug|purpose|cost"), then how many records each reference list holds. Used by
// the window-manager suite.
#include <cstdio>
#include <string>
#include <functional>
#include <utility>
#include <vector>

#include "data/persons_record.h"
#include "data/records.h"
#include "data/thread_tables.h"
#include "globals/globals.h"
#include "platform/files/table_file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "platform/runtime/threads.h"
#include "shell/run_application.h"
#include "support/open_or_create.h"

namespace {

struct Rx {
    const char* drug;
    const char* person;
    int reminderIn;  // days from today; 0: none
};

int Seed() {
    files::TableFile& people = data::PersonsNameFile();
    if (const int e = testing_support::openOrCreate(people)) return e;
    for (const char* name : {"Alex Smith", "Robin Smith"}) {
        rt::clearRecord(data::PersonsNameTable(), &data::PER);
        rt::assign(data::PER.PERSONSNAME, name);
        if (const int e = people.add()) return e;
    }
    people.close();

    files::TableFile& drugs = data::DrugNamesFile();
    if (const int e = testing_support::openOrCreate(drugs)) return e;
    for (const char* name : {"Amoxicillin", "Lisinopril", "Metformin"}) {
        rt::clearRecord(data::DrugNamesTable(), &data::DRU);
        rt::assign(data::DRU.DRUGNAMEASPRESCRIBED, name);
        if (const int e = drugs.add()) return e;
    }
    drugs.close();

    files::TableFile& rx = data::PrescriptsFile();
    if (const int e = testing_support::openOrCreate(rx)) return e;
    const Rx rows[] = {{"Amoxicillin", "Alex Smith", 5}, {"Lisinopril", "Robin Smith", 0}, {"Metformin", "Alex Smith", 0}};
    int n = 0;
    for (const Rx& r : rows) {
        rt::clearRecord(data::PrescriptsTable(), &data::PRE);
        rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, r.drug);
        rt::assign(data::PRE.PERSONSNAME, r.person);
        rt::assign(data::PRE.ACTIVE, "Y");
        rt::assign(data::PRE.RXNUMBER, "RX" + std::to_string(++n));
        if (r.reminderIn) data::PRE.REFILLREMINDERDATE.set(rt::today() + r.reminderIn);
        rt::assignC(data::PRE.PRINTKEY, std::to_string(n));
        if (const int e = rx.add()) return e;
    }
    rx.close();
    return 0;
}

// Every record of a table, in the order added (0 when the file cannot be read).
int EachRecord(files::TableFile& f, const std::function<void()>& each) {
    if (f.open() != 0) return 0;
    f.setKeyOrder(-1);
    int n = 0;
    while (f.next() == 0) {
        ++n;
        if (each) each();
    }
    f.close();
    return n;
}

int Report() {
    const rt::TableDesc& pre = data::PrescriptsTable();
    EachRecord(data::PrescriptsFile(), [&] {
        std::printf("rx %s|%s|%s\n", rt::fieldText(*pre.fieldByName("PRE:DRUGNAMEASPRESCRIBED"), &data::PRE).c_str(),
                    rt::fieldText(*pre.fieldByName("PRE:PURPOSE"), &data::PRE).c_str(),
                    rt::fieldText(*pre.fieldByName("PRE:COST"), &data::PRE).c_str());
    });
    const std::pair<const char*, files::TableFile& (*)()> lists[] = {
        {"drugs", &data::DrugNamesFile}, {"doctors", &data::DoctorsFile}, {"pharmacies", &data::PharmacyFile},
        {"makers", &data::ManufacturerFile}, {"plans", &data::PlanNameFile}, {"forms", &data::FormFile}};
    for (const auto& [name, file] : lists) std::printf("ref %s %d\n", name, EachRecord(file(), nullptr));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool report = argc == 3 && std::string(argv[2]) == "--stored";
    if (argc != 2 && !report) {
        std::fprintf(stderr, "usage: %s DATA-FOLDER [--stored]\n", argv[0]);
        return 2;
    }
    files::SetDataFolder(argv[1]);
    shell::InstallThreadHooks();
    globals::AppErrors().Init(nullptr, [] { return globals::ThreadErrorState.get(); });
    rt::TouchThreadData();
    int rc = 1;
    rt::StartThreadProcedure([&rc, report] { rc = report ? Report() : Seed(); }, 0);
    rt::WaitForTaskThreads();
    if (rc != 0) std::fprintf(stderr, "seeding %s failed: error %d\n", argv[1], rc);
    return rc == 0 ? 0 : 1;
}
