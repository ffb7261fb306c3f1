#include "health/person_records.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/persons_record.h"
#include "data/records.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "platform/classes/error_reporter.h"
#include "platform/classes/table_group.h"
#include "platform/runtime/fixed_string.h"

namespace health {
namespace {

// The rows that carry a person's name and no other person's, by table.
struct PersonsRecords {
    std::int64_t prescriptions = 0;
    std::int64_t bloodPressure = 0;
    std::int64_t glucose = 0;
    std::int64_t total() const { return prescriptions + bloodPressure + glucose; }
};

struct Child {
    cls::TableGroup* group;
    const rt::TableDesc& desc;
    const char* field;
    std::int64_t PersonsRecords::*count;
};

int fieldNumber(const rt::TableDesc& desc, const char* name) { return desc.fieldByName(name)->number; }

std::size_t widthOf(const rt::TableDesc& desc, const char* name) { return desc.fieldByName(name)->size; }

std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Reports a file error about `accessor`'s table as the other removals do.
void report(cls::ErrorReporter* errors, cls::TableAccessor& accessor, int code, int number) {
    if (!errors) return;
    errors->SetErrors(code, accessor.FileErrorText(code));
    errors->ThrowFile(number, accessor.FILENAMEVALUE);
}

// The question a delete of `name` asks when rows go with the person.
std::string RemovalQuestion(const std::string& name, const PersonsRecords& r) {
    std::string what;
    auto add = [&what](std::int64_t n, std::string_view one, std::string_view many) {
        if (!n) return;
        if (!what.empty()) what += ", ";
        what += counted(n, one, many);
    };
    add(r.prescriptions, "prescription", "prescriptions");
    add(r.bloodPressure, "blood pressure reading", "blood pressure readings");
    add(r.glucose, "blood glucose reading", "blood glucose readings");
    return "Are you sure you want to delete " + name + "?|" + what + " will be deleted with this person.";
}

}  // namespace

int RemovePersonWithRecords(cls::ErrorReporter* errors) {
    cls::TableGroup& people = *data::PersonsNameGroupRef;
    if (!people.ME || people.ME->UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
    files::TableFile& persons = *people.ME->FILE;
    const files::Position pos = persons.position();
    const std::string name(rt::rtrim(rt::view(data::PER.PERSONSNAME)));
    const int personField = fieldNumber(data::PersonsNameTable(), "PER:PERSONSNAME");

    // The prescription list may not be open on this thread: its table is opened for the removal.
    struct Opened {
        cls::TableGroup& group;
        bool open;
        explicit Opened(cls::TableGroup& g) : group(g), open(g.OpenGroup() == 0) {}
        ~Opened() {
            if (open) group.CloseGroup();
        }
    } prescriptions(*data::PrescriptsGroupRef);
    if (!prescriptions.open) return cls::kLevelFatal;
    const Child children[] = {
        {data::PrescriptsGroupRef, data::PrescriptsTable(), "PRE:PERSONSNAME", &PersonsRecords::prescriptions},
        {data::BloodpreGroupRef, data::BloodpreTable(), "BLO:PERSONNAME", &PersonsRecords::bloodPressure},
        {data::GlucoseGroupRef, data::GlucoseTable(), "GLU:PERSONNAME", &PersonsRecords::glucose},
    };

    // Which rows go: those under the name, unless another person has it too at the rows' width
    // (a blank name belongs to nobody, and its rows are no one's to take).
    PersonsRecords going;
    bool goes[std::size(children)] = {};
    for (std::size_t i = 0; i < std::size(children) && !name.empty(); ++i) {
        const Child& c = children[i];
        if (!c.group->ME || !c.group->ME->FILE) return cls::kLevelFatal;
        // A file that is not there holds no rows, and none is made for the removal.
        std::error_code missing;
        if (!std::filesystem::exists(c.group->ME->FILE->path(), missing)) continue;
        if (c.group->ME->UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
        const std::size_t width = widthOf(c.desc, c.field);
        std::int64_t namesakes = 0, rows = 0;
        if (int e = persons.countWhereHeld(personField, name, &namesakes, width)) {
            report(errors, *people.ME, e, 1);
            return cls::kLevelNotify;
        }
        if (namesakes > 1) continue;
        if (int e = c.group->ME->FILE->countWhereHeld(fieldNumber(c.desc, c.field), name, &rows)) {
            report(errors, *c.group->ME, e, 1);
            return cls::kLevelNotify;
        }
        going.*c.count = rows;
        goes[i] = rows > 0;
    }

    if (errors) {
        if (going.total() == 0) {
            if (errors->Throw(11) != cls::kAnswerYes) return cls::kAnswerNo;
        } else {
            cls::MessageBoxRequest q;
            q.caption = "Confirm Delete";
            q.text = RemovalQuestion(name, going);
            q.icon = cls::MessageIcon::Question;
            q.buttons = cls::kButtonYes | cls::kButtonNo;
            q.defaultButton = cls::kButtonNo;
            if (errors->Ask(q) != cls::kButtonYes) return cls::kAnswerNo;
        }
    }

    // The prescriptions live in a file of their own. Both files' write locks are taken before
    // anything is removed, and the prescriptions commit first: a program stopped between the two
    // commits leaves the person with their readings, never rows under a name nobody has.
    files::TableFile* prescriptionFile = goes[0] ? data::PrescriptsGroupRef->ME->FILE : nullptr;
    const int timeout = std::max<int>(people.LOGOUTTIMEOUT, 1);
    for (;;) {
        int e = 0;
        cls::TableAccessor* failed = people.ME;
        if (prescriptionFile && (e = prescriptionFile->begin(timeout)) != 0) {
            failed = data::PrescriptsGroupRef->ME;
        } else if ((e = persons.begin(timeout)) != 0) {
            if (prescriptionFile) prescriptionFile->rollback();
        } else {
            for (std::size_t i = 0; i < std::size(children) && e == 0; ++i) {
                if (!goes[i]) continue;
                files::TableFile& f = *children[i].group->ME->FILE;
                std::int64_t erased = 0;
                e = f.eraseWhereHeld(fieldNumber(children[i].desc, children[i].field), name, &erased);
                if (e) failed = children[i].group->ME;
            }
            if (e == 0) e = persons.eraseAt(pos);
            if (e == 0 && prescriptionFile && (e = prescriptionFile->commit()) != 0) failed = data::PrescriptsGroupRef->ME;
            if (e == 0 && (e = persons.commit()) == 0) return 0;
            if (prescriptionFile && prescriptionFile->inTransaction()) prescriptionFile->rollback();
            if (persons.inTransaction()) persons.rollback();
        }
        if (e == files::kRecordNotFound) return e;  // another station removed the person meanwhile
        if (!errors) return cls::kLevelNotify;
        errors->SetErrors(e, failed->FileErrorText(e));
        if (errors->ThrowFile(36, failed->FILENAMEVALUE) != cls::kAnswerYes) return cls::kLevelNotify;
    }
}

}  // namespace health
