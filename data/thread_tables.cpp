/*
 * Keeps one table file per table for each thread, made on first use and bound to that table's
 * global record buffer and, for people and prescriptions, its memo string. Before any file is
 * made, every layout is declared to the file driver once for the whole process. ReleaseThreadFiles
 * drops the calling thread's files and then its connections.
 */
#include "data/thread_tables.h"

#include <memory>
#include <vector>

#include "platform/files/file_check.h"

namespace data {
namespace {

enum Slot { kMan, kFor, kDoc, kPla, kPha, kPer, kDru, kBlo, kGlu, kPre, kCfg, kSlots };

// Each thread holds its own set of files, indexed by Slot.
thread_local std::unique_ptr<files::TableFile> tFiles[kSlots];

// The driver is told every table of the program's files before the first of them is opened, so
// that a file of an earlier release is known by all it holds, whichever table opens it.
void declareLayouts() {
    // A static local runs its initialiser once per process, unlike tFiles, so another thread's
    // first open does not declare the layouts again.
    static const bool declared = [] {
        std::vector<rt::TableDesc> all;
        for (const rt::TableDesc* t : declaredTables()) all.push_back(*t);
        all.push_back(ListFormatsTable());
        files::SetDeclaredLayouts(std::move(all));
        return true;
    }();
    (void)declared;
}

files::TableFile& instance(Slot s, const rt::TableDesc& desc, void* buffer, std::string* memo) {
    declareLayouts();
    auto& f = tFiles[s];
    // Only the first call on a thread uses desc, buffer and memo; later calls return the file
    // already made.
    if (!f) f = std::make_unique<files::TableFile>(desc, buffer, memo);
    return *f;
}

}  // namespace

files::TableFile& ManufacturerFile() { return instance(kMan, ManufacturerTable(), &MAN, nullptr); }
files::TableFile& FormFile() { return instance(kFor, FormTable(), &FOR, nullptr); }
files::TableFile& DoctorsFile() { return instance(kDoc, DoctorsTable(), &DOC, nullptr); }
files::TableFile& PlanNameFile() { return instance(kPla, PlanNameTable(), &PLA, nullptr); }
files::TableFile& PharmacyFile() { return instance(kPha, PharmacyTable(), &PHA, nullptr); }
files::TableFile& PersonsNameFile() { return instance(kPer, PersonsNameTable(), &PER, &PER_OtherConditions); }
files::TableFile& DrugNamesFile() { return instance(kDru, DrugNamesTable(), &DRU, nullptr); }
files::TableFile& BloodpreFile() { return instance(kBlo, BloodpreTable(), &BLO, nullptr); }
files::TableFile& GlucoseFile() { return instance(kGlu, GlucoseTable(), &GLU, nullptr); }
files::TableFile& PrescriptsFile() { return instance(kPre, PrescriptsTable(), &PRE, &PRE_SpecialInstructionsNotes); }
files::TableFile& ListFormatsFile() { return instance(kCfg, ListFormatsTable(), &CFG, nullptr); }

void ReleaseThreadFiles() {
    // The files are dropped before the thread's connections are released.
    for (auto& f : tFiles) f.reset();
    files::ReleaseThreadConnections();
}

}  // namespace data
