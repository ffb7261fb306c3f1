#include "health/person_records.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/persons_record.h"
#include "data/records.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "platform/classes/error_reporter.h"
#include "platform/classes/table_group.h"
#include "platform/files/noted_moves.h"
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

// The prescription list may not be open on this thread: its table is opened for the work.
struct OpenedGroup {
    cls::TableGroup& group;
    bool open;
    explicit OpenedGroup(cls::TableGroup& g) : group(g), open(g.OpenGroup() == 0) {}
    ~OpenedGroup() {
        if (open) group.CloseGroup();
    }
    OpenedGroup(const OpenedGroup&) = delete;
    OpenedGroup& operator=(const OpenedGroup&) = delete;
};

// A file that is not there holds no rows, and none is made for the work.
bool fileThere(files::TableFile& f) {
    std::error_code missing;
    return std::filesystem::exists(f.path(), missing);
}

int personField() { return fieldNumber(data::PersonsNameTable(), "PER:PERSONSNAME"); }

// How many people hold `name` at `width` characters (0: the whole field).
int peopleNamed(const std::string& name, std::size_t width, std::int64_t* count) {
    return data::PersonsNameFile().countWhereHeld(personField(), name, count, width);
}

// The kind of the moves a rename notes in the person's file for the prescriptions' file.
constexpr const char* kPrescriptionsMove = "prescriptions' person";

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

    const OpenedGroup prescriptions(*data::PrescriptsGroupRef);
    if (!prescriptions.open) return cls::kLevelFatal;
    // A rename a stopped program left half done is finished first, so no row under the old name is missed.
    if (FinishPersonRenames(errors) != 0) return cls::kLevelNotify;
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
        if (!fileThere(*c.group->ME->FILE)) continue;
        if (c.group->ME->UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
        const std::size_t width = widthOf(c.desc, c.field);
        std::int64_t namesakes = 0, rows = 0;
        if (int e = peopleNamed(name, width, &namesakes)) {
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

// A rename spans two files: the person and the readings live in the person's file, the
// prescriptions in a file of their own, and no order of two commits alone is safe (whichever
// commits first, a stop before the second leaves rows under a name nobody has). So the person's
// file commits first and carries, in the same transaction, a note of the move the prescriptions
// still have to make (files::noteMove); the prescriptions commit second and the note is dropped
// last. A program stopped in between leaves the note, and FinishPersonRenames completes the move
// from it before the next delete or rename and when the people list opens. Both write locks are
// taken before anything is written, the prescriptions' first, as the delete takes them.
int SavePersonRenamed(cls::ErrorReporter* errors, cls::TableAccessor& people, files::Position pos,
                      std::int64_t version, const std::string& storedName) {
    if (people.UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
    if (people.CheckRecord() != 0) return cls::kLevelRefused;
    files::TableFile& persons = *people.FILE;
    const std::string old(rt::rtrim(storedName));
    const std::string now(rt::rtrim(rt::view(data::PER.PERSONSNAME)));
    const OpenedGroup prescriptions(*data::PrescriptsGroupRef);
    if (!prescriptions.open) return cls::kLevelFatal;
    if (FinishPersonRenames(errors) != 0) return cls::kLevelRefused;

    // Under no name the person's rows would belong to nobody.
    if (now.empty() && !old.empty()) {
        if (errors) {
            cls::MessageBoxRequest m;
            m.caption = "Name Required";
            m.text = "Enter the name the person will show as.|A person's prescriptions and readings are kept under their name.";
            m.icon = cls::MessageIcon::Exclamation;
            errors->Ask(m);
        }
        return cls::kLevelRefused;
    }
    // A name another person has, or one a reading could not tell from theirs, would give this
    // person's records to them both.
    const std::size_t readingWidth = widthOf(data::BloodpreTable(), "BLO:PERSONNAME");
    for (const std::size_t width : {std::size_t{0}, readingWidth}) {
        std::int64_t holders = 0;
        if (int e = peopleNamed(now, width, &holders)) {
            report(errors, people, e, 1);
            return cls::kLevelRefused;
        }
        const std::size_t room = width ? width : sizeof(data::PER.PERSONSNAME);
        if (rt::rtrim(std::string_view(old).substr(0, std::min(room, old.size()))) ==
            rt::rtrim(std::string_view(now).substr(0, std::min(room, now.size()))))
            --holders;  // the person's own stored record
        if (holders <= 0) continue;
        if (errors) {
            cls::MessageBoxRequest m;
            m.caption = "Name In Use";
            m.text = width ? "Another person's name begins with the same " + std::to_string(width) + " characters as " + now +
                                 ".|Readings keep only the first " + std::to_string(width) +
                                 " characters of a name: choose a name that differs within them."
                           : now + " is already the name of another person.|A person's prescriptions and readings are kept "
                                   "under their name: choose a name of their own.";
            m.icon = cls::MessageIcon::Exclamation;
            errors->Ask(m);
        }
        return cls::kLevelRefused;
    }

    // What moves: the rows under the stored name, unless another person has it too at the rows' width.
    struct Move {
        cls::TableGroup* group;
        const rt::TableDesc& desc;
        const char* field;
        bool moves = false;
    };
    Move moves[] = {
        {data::PrescriptsGroupRef, data::PrescriptsTable(), "PRE:PERSONSNAME"},
        {data::BloodpreGroupRef, data::BloodpreTable(), "BLO:PERSONNAME"},
        {data::GlucoseGroupRef, data::GlucoseTable(), "GLU:PERSONNAME"},
    };
    for (Move& m : moves) {
        if (old.empty() || !m.group->ME || !m.group->ME->FILE || !fileThere(*m.group->ME->FILE)) continue;
        if (m.group->ME->UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
        std::int64_t namesakes = 0, rows = 0;
        if (int e = peopleNamed(old, widthOf(m.desc, m.field), &namesakes)) {
            report(errors, people, e, 1);
            return cls::kLevelRefused;
        }
        if (namesakes > 1) continue;
        if (int e = m.group->ME->FILE->countWhereHeld(fieldNumber(m.desc, m.field), old, &rows)) {
            report(errors, *m.group->ME, e, 1);
            return cls::kLevelRefused;
        }
        m.moves = rows > 0;
    }

    files::TableFile* prescriptionFile = moves[0].moves ? moves[0].group->ME->FILE : nullptr;
    auto rollback = [&] {
        if (prescriptionFile && prescriptionFile->inTransaction()) prescriptionFile->rollback();
        if (persons.inTransaction()) persons.rollback();
    };
    const int timeout = std::max<int>(data::PersonsNameGroupRef->LOGOUTTIMEOUT, 1);
    if (prescriptionFile) {
        if (int e = prescriptionFile->begin(timeout)) {
            report(errors, *moves[0].group->ME, e, 28);
            return cls::kLevelRefused;
        }
    }
    if (int e = persons.begin(timeout)) {
        rollback();
        return e;
    }
    if (int e = persons.putAt(pos, version)) {
        rollback();
        return e;
    }
    for (const Move& m : moves) {
        if (!m.moves) continue;
        std::int64_t moved = 0;
        int e = m.group->ME->FILE->moveWhereHeld(fieldNumber(m.desc, m.field), old, now, &moved);
        if (e == 0 && m.group == data::PrescriptsGroupRef) e = files::noteMove(persons, kPrescriptionsMove, old, now);
        if (e) {
            report(errors, *m.group->ME, e, 28);
            rollback();
            return cls::kLevelRefused;
        }
    }
    if (int e = persons.commit()) {
        rollback();
        return e;
    }
    // The person is saved under the new name. Should the prescriptions fail now, the note in the
    // person's file moves them the next time it is read.
    if (prescriptionFile) {
        if (int e = prescriptionFile->commit()) {
            report(errors, *moves[0].group->ME, e, 28);
            rollback();
            return 0;
        }
        files::dropNotedMove(persons, kPrescriptionsMove, old, now);
    }
    return 0;
}

int FinishPersonRenames(cls::ErrorReporter* errors) {
    cls::TableAccessor* people = data::PersonsNameGroupRef->ME;
    if (!people || people->UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
    files::TableFile& persons = *people->FILE;
    std::vector<std::pair<std::string, std::string>> noted;
    if (int e = files::notedMoves(persons, kPrescriptionsMove, &noted)) {
        report(errors, *people, e, 1);
        return cls::kLevelNotify;
    }
    if (noted.empty()) return 0;
    const OpenedGroup opened(*data::PrescriptsGroupRef);
    if (!opened.open) return cls::kLevelFatal;
    cls::TableAccessor& prescriptions = *data::PrescriptsGroupRef->ME;
    const int field = fieldNumber(data::PrescriptsTable(), "PRE:PERSONSNAME");
    const int timeout = std::max<int>(data::PersonsNameGroupRef->LOGOUTTIMEOUT, 1);
    for (const auto& [from, to] : noted) {
        // A person who holds the old name now (one added after the rename was finished) keeps
        // the prescriptions under it: the note is stale and only goes.
        std::int64_t holders = 0;
        if (int e = peopleNamed(from, widthOf(data::PrescriptsTable(), "PRE:PERSONSNAME"), &holders)) {
            report(errors, *people, e, 1);
            return cls::kLevelNotify;
        }
        if (holders == 0 && fileThere(*prescriptions.FILE)) {
            if (prescriptions.UseTable(cls::kUseAccess) != 0) return cls::kLevelFatal;
            files::TableFile& f = *prescriptions.FILE;
            std::int64_t moved = 0;
            int e = f.begin(timeout);
            if (e == 0) e = f.moveWhereHeld(field, from, to, &moved);
            if (e == 0) e = f.commit();
            if (e) {
                if (f.inTransaction()) f.rollback();
                report(errors, prescriptions, e, 28);
                return cls::kLevelNotify;
            }
        }
        if (int e = files::dropNotedMove(persons, kPrescriptionsMove, from, to)) {
            report(errors, *people, e, 28);
            return cls::kLevelNotify;
        }
    }
    return 0;
}

}  // namespace health
