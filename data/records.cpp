/*
 * Fixes the byte layout of each stored record and describes every table to the file driver. Static
 * asserts pin each struct member to its stored offset and size. The F macro feeds those same sizes
 * and offsets into the field descriptors, so a descriptor and its buffer cannot disagree with the
 * file layout and still compile. Each table function builds its keys, lookups, memo and kept sums
 * as function-local statics on the first call and returns a reference that stays valid for the
 * program. Keys and lookups name fields by descriptor number, and declaredTables gathers these
 * tables and the persons table into one list.
 */
#include "data/records.h"

#include "data/persons_record.h"

namespace data {

// Every field at its stored offset and size.
static_assert(offsetof(PrescriptsRecord, DRUGNAMEASPRESCRIBED) == 0 && sizeof(PrescriptsRecord::DRUGNAMEASPRESCRIBED) == 60);
static_assert(offsetof(PrescriptsRecord, GENERICNAME) == 60 && sizeof(PrescriptsRecord::GENERICNAME) == 60);
static_assert(offsetof(PrescriptsRecord, PURPOSE) == 120 && sizeof(PrescriptsRecord::PURPOSE) == 35);
static_assert(offsetof(PrescriptsRecord, RXNUMBER) == 155 && sizeof(PrescriptsRecord::RXNUMBER) == 20);
static_assert(offsetof(PrescriptsRecord, PERSONSNAME) == 175 && sizeof(PrescriptsRecord::PERSONSNAME) == 40);
static_assert(offsetof(PrescriptsRecord, DRNAME) == 215 && sizeof(PrescriptsRecord::DRNAME) == 30);
// 245 is not a multiple of 4, so the struct can have no padding before this 4-byte date; COST at
// 249 and the other odd offsets below rely on the same.
static_assert(offsetof(PrescriptsRecord, DATEFILLED) == 245 && sizeof(PrescriptsRecord::DATEFILLED) == 4);
static_assert(offsetof(PrescriptsRecord, COST) == 249 && sizeof(PrescriptsRecord::COST) == 4);
static_assert(offsetof(PrescriptsRecord, FORM) == 253 && sizeof(PrescriptsRecord::FORM) == 20);
static_assert(offsetof(PrescriptsRecord, MGSIZE) == 273 && sizeof(PrescriptsRecord::MGSIZE) == 20);
// Two bytes, described below as a Short; NUMBERREFILLS at 445 takes eight and is described as a
// Real.
static_assert(offsetof(PrescriptsRecord, NUMBER) == 293 && sizeof(PrescriptsRecord::NUMBER) == 2);
static_assert(offsetof(PrescriptsRecord, MANUFACTURERNAME) == 295 && sizeof(PrescriptsRecord::MANUFACTURERNAME) == 40);
static_assert(offsetof(PrescriptsRecord, PLANNAME) == 335 && sizeof(PrescriptsRecord::PLANNAME) == 50);
static_assert(offsetof(PrescriptsRecord, PHARMACYNAME) == 385 && sizeof(PrescriptsRecord::PHARMACYNAME) == 40);
static_assert(offsetof(PrescriptsRecord, TAKEWHEN) == 425 && sizeof(PrescriptsRecord::TAKEWHEN) == 20);
static_assert(offsetof(PrescriptsRecord, NUMBERREFILLS) == 445 && sizeof(PrescriptsRecord::NUMBERREFILLS) == 8);
static_assert(offsetof(PrescriptsRecord, EXPIRATIONDISCARDDATE) == 453 && sizeof(PrescriptsRecord::EXPIRATIONDISCARDDATE) == 4);
static_assert(offsetof(PrescriptsRecord, REFILLEVERY) == 457 && sizeof(PrescriptsRecord::REFILLEVERY) == 20);
static_assert(offsetof(PrescriptsRecord, REFILLREMINDERDATE) == 477 && sizeof(PrescriptsRecord::REFILLREMINDERDATE) == 4);
// A single byte that the kept sum tests against Y and that several keys sort on from high to low.
static_assert(offsetof(PrescriptsRecord, ACTIVE) == 481 && sizeof(PrescriptsRecord::ACTIVE) == 1);
static_assert(offsetof(PrescriptsRecord, DATEINACTIVE) == 482 && sizeof(PrescriptsRecord::DATEINACTIVE) == 4);
// PRINTKEY ends the fields at 486 + 120 = 606 bytes; the whole struct's size is not asserted, and
// the descriptor takes sizeof(PrescriptsRecord).
static_assert(offsetof(PrescriptsRecord, PRINTKEY) == 486 && sizeof(PrescriptsRecord::PRINTKEY) == 120);

// 50 + 14 + 20 = 84 bytes of fields; a prescription's DRNAME keeps only 30 bytes of a name that is
// 50 here.
static_assert(offsetof(DoctorsRecord, DOCTORSNAME) == 0 && sizeof(DoctorsRecord::DOCTORSNAME) == 50);
static_assert(offsetof(DoctorsRecord, PHONENUMBER) == 50 && sizeof(DoctorsRecord::PHONENUMBER) == 14);
static_assert(offsetof(DoctorsRecord, SPECIALTY) == 64 && sizeof(DoctorsRecord::SPECIALTY) == 20);

// The fields run to 226 + 50 = 276 bytes; PHARMACYNAME is 40 bytes, as in the prescription.
static_assert(offsetof(PharmacyRecord, PHARMACYNAME) == 0 && sizeof(PharmacyRecord::PHARMACYNAME) == 40);
static_assert(offsetof(PharmacyRecord, STREETADDRESS) == 40 && sizeof(PharmacyRecord::STREETADDRESS) == 60);
static_assert(offsetof(PharmacyRecord, CITY) == 100 && sizeof(PharmacyRecord::CITY) == 30);
static_assert(offsetof(PharmacyRecord, STATE) == 130 && sizeof(PharmacyRecord::STATE) == 2);
static_assert(offsetof(PharmacyRecord, ZIPCODE) == 132 && sizeof(PharmacyRecord::ZIPCODE) == 10);
static_assert(offsetof(PharmacyRecord, PHONENUMBER) == 142 && sizeof(PharmacyRecord::PHONENUMBER) == 14);
static_assert(offsetof(PharmacyRecord, HOURS) == 156 && sizeof(PharmacyRecord::HOURS) == 20);
static_assert(offsetof(PharmacyRecord, PHARMACISTSNAME) == 176 && sizeof(PharmacyRecord::PHARMACISTSNAME) == 50);
static_assert(offsetof(PharmacyRecord, WEBADDRESS) == 226 && sizeof(PharmacyRecord::WEBADDRESS) == 50);

// Both names are 40 bytes here but 60 in a prescription; PURPOSE is 35 in both.
static_assert(offsetof(DrugNamesRecord, DRUGNAMEASPRESCRIBED) == 0 && sizeof(DrugNamesRecord::DRUGNAMEASPRESCRIBED) == 40);
static_assert(offsetof(DrugNamesRecord, GENERICNAME) == 40 && sizeof(DrugNamesRecord::GENERICNAME) == 40);
static_assert(offsetof(DrugNamesRecord, PURPOSE) == 80 && sizeof(DrugNamesRecord::PURPOSE) == 35);

// One 60-byte field, wider than the prescription's 20-byte FORM.
static_assert(offsetof(FormRecord, DRUGFORM) == 0 && sizeof(FormRecord::DRUGFORM) == 60);

// PLANNAME is 50 bytes here and in the prescription.
static_assert(offsetof(PlanNameRecord, PLANNAME) == 0 && sizeof(PlanNameRecord::PLANNAME) == 50);
static_assert(offsetof(PlanNameRecord, GROUP_ORPOLICYNUMBER) == 50 && sizeof(PlanNameRecord::GROUP_ORPOLICYNUMBER) == 30);

// COMPANYNAME is 50 bytes; a prescription's MANUFACTURERNAME keeps 40.
static_assert(offsetof(ManufacturerRecord, COMPANYNAME) == 0 && sizeof(ManufacturerRecord::COMPANYNAME) == 50);

// Date and time take 4 bytes each and the three readings 8 each, putting COMMENT at 32 and
// PERSONNAME at 67. A reading keeps 35 bytes of a name against a prescription's 40, so names that
// differ only after character 35 match here.
static_assert(offsetof(BloodpreRecord, DATE) == 0 && sizeof(BloodpreRecord::DATE) == 4);
static_assert(offsetof(BloodpreRecord, TIME) == 4 && sizeof(BloodpreRecord::TIME) == 4);
static_assert(offsetof(BloodpreRecord, SYSTOLIC) == 8 && sizeof(BloodpreRecord::SYSTOLIC) == 8);
static_assert(offsetof(BloodpreRecord, DIASTOLIC) == 16 && sizeof(BloodpreRecord::DIASTOLIC) == 8);
static_assert(offsetof(BloodpreRecord, PULSE) == 24 && sizeof(BloodpreRecord::PULSE) == 8);
static_assert(offsetof(BloodpreRecord, COMMENT) == 32 && sizeof(BloodpreRecord::COMMENT) == 35);
static_assert(offsetof(BloodpreRecord, PERSONNAME) == 67 && sizeof(BloodpreRecord::PERSONNAME) == 35);

// One 2-byte READING sits between COMMENT and PERSONNAME; PERSONNAME is 35 bytes, as in the
// blood-pressure record.
static_assert(offsetof(GlucoseRecord, DATE) == 0 && sizeof(GlucoseRecord::DATE) == 4);
static_assert(offsetof(GlucoseRecord, TIME) == 4 && sizeof(GlucoseRecord::TIME) == 4);
static_assert(offsetof(GlucoseRecord, COMMENT) == 8 && sizeof(GlucoseRecord::COMMENT) == 35);
static_assert(offsetof(GlucoseRecord, READING) == 43 && sizeof(GlucoseRecord::READING) == 2);
static_assert(offsetof(GlucoseRecord, PERSONNAME) == 45 && sizeof(GlucoseRecord::PERSONNAME) == 35);

namespace {

// Size and offset straight from the struct, so a descriptor cannot drift from its buffer.
#define F(rec, member) static_cast<std::uint16_t>(sizeof(rec::member)), static_cast<std::uint16_t>(offsetof(rec, member))

// Field numbers start at 1 and follow the struct order; keys and lookups refer to fields by these
// numbers, so renumbering an entry changes what a key sorts on. COST is the only entry with a
// trailing 2, and PRINTKEY is the only CString.
constexpr rt::FieldDesc kPrescriptsFields[] = {
    {1, "PRE:DRUGNAMEASPRESCRIBED", rt::FieldType::String, F(PrescriptsRecord, DRUGNAMEASPRESCRIBED)},
    {2, "PRE:GENERICNAME", rt::FieldType::String, F(PrescriptsRecord, GENERICNAME)},
    {3, "PRE:PURPOSE", rt::FieldType::String, F(PrescriptsRecord, PURPOSE)},
    {4, "PRE:RXNUMBER", rt::FieldType::String, F(PrescriptsRecord, RXNUMBER)},
    {5, "PRE:PERSONSNAME", rt::FieldType::String, F(PrescriptsRecord, PERSONSNAME)},
    {6, "PRE:DRNAME", rt::FieldType::String, F(PrescriptsRecord, DRNAME)},
    {7, "PRE:DATEFILLED", rt::FieldType::Date, F(PrescriptsRecord, DATEFILLED)},
    {8, "PRE:COST", rt::FieldType::Decimal, F(PrescriptsRecord, COST), 2},
    {9, "PRE:FORM", rt::FieldType::String, F(PrescriptsRecord, FORM)},
    {10, "PRE:MGSIZE", rt::FieldType::String, F(PrescriptsRecord, MGSIZE)},
    {11, "PRE:NUMBER", rt::FieldType::Short, F(PrescriptsRecord, NUMBER)},
    {12, "PRE:MANUFACTURERNAME", rt::FieldType::String, F(PrescriptsRecord, MANUFACTURERNAME)},
    {13, "PRE:PLANNAME", rt::FieldType::String, F(PrescriptsRecord, PLANNAME)},
    {14, "PRE:PHARMACYNAME", rt::FieldType::String, F(PrescriptsRecord, PHARMACYNAME)},
    {15, "PRE:TAKEWHEN", rt::FieldType::String, F(PrescriptsRecord, TAKEWHEN)},
    {16, "PRE:NUMBERREFILLS", rt::FieldType::Real, F(PrescriptsRecord, NUMBERREFILLS)},
    {17, "PRE:EXPIRATIONDISCARDDATE", rt::FieldType::Date, F(PrescriptsRecord, EXPIRATIONDISCARDDATE)},
    {18, "PRE:REFILLEVERY", rt::FieldType::String, F(PrescriptsRecord, REFILLEVERY)},
    {19, "PRE:REFILLREMINDERDATE", rt::FieldType::Date, F(PrescriptsRecord, REFILLREMINDERDATE)},
    {20, "PRE:ACTIVE", rt::FieldType::String, F(PrescriptsRecord, ACTIVE)},
    {21, "PRE:DATEINACTIVE", rt::FieldType::Date, F(PrescriptsRecord, DATEINACTIVE)},
    {22, "PRE:PRINTKEY", rt::FieldType::CString, F(PrescriptsRecord, PRINTKEY)},
};

// Each support table lists its fields in struct order, numbered from 1.
constexpr rt::FieldDesc kDoctorsFields[] = {
    {1, "DOC:DOCTORSNAME", rt::FieldType::String, F(DoctorsRecord, DOCTORSNAME)},
    {2, "DOC:PHONENUMBER", rt::FieldType::String, F(DoctorsRecord, PHONENUMBER)},
    {3, "DOC:SPECIALTY", rt::FieldType::String, F(DoctorsRecord, SPECIALTY)},
};

constexpr rt::FieldDesc kPharmacyFields[] = {
    {1, "PHA:PHARMACYNAME", rt::FieldType::String, F(PharmacyRecord, PHARMACYNAME)},
    {2, "PHA:STREETADDRESS", rt::FieldType::String, F(PharmacyRecord, STREETADDRESS)},
    {3, "PHA:CITY", rt::FieldType::String, F(PharmacyRecord, CITY)},
    {4, "PHA:STATE", rt::FieldType::String, F(PharmacyRecord, STATE)},
    {5, "PHA:ZIPCODE", rt::FieldType::String, F(PharmacyRecord, ZIPCODE)},
    {6, "PHA:PHONENUMBER", rt::FieldType::String, F(PharmacyRecord, PHONENUMBER)},
    {7, "PHA:HOURS", rt::FieldType::String, F(PharmacyRecord, HOURS)},
    {8, "PHA:PHARMACISTSNAME", rt::FieldType::String, F(PharmacyRecord, PHARMACISTSNAME)},
    {9, "PHA:WEBADDRESS", rt::FieldType::String, F(PharmacyRecord, WEBADDRESS)},
};

constexpr rt::FieldDesc kDrugNamesFields[] = {
    {1, "DRU:DRUGNAMEASPRESCRIBED", rt::FieldType::String, F(DrugNamesRecord, DRUGNAMEASPRESCRIBED)},
    {2, "DRU:GENERICNAME", rt::FieldType::String, F(DrugNamesRecord, GENERICNAME)},
    {3, "DRU:PURPOSE", rt::FieldType::String, F(DrugNamesRecord, PURPOSE)},
};

constexpr rt::FieldDesc kFormFields[] = {
    {1, "FOR:DRUGFORM", rt::FieldType::String, F(FormRecord, DRUGFORM)},
};

constexpr rt::FieldDesc kPlanNameFields[] = {
    {1, "PLA:PLANNAME", rt::FieldType::String, F(PlanNameRecord, PLANNAME)},
    {2, "PLA:GROUP_ORPOLICYNUMBER", rt::FieldType::String, F(PlanNameRecord, GROUP_ORPOLICYNUMBER)},
};

constexpr rt::FieldDesc kManufacturerFields[] = {
    {1, "MAN:COMPANYNAME", rt::FieldType::String, F(ManufacturerRecord, COMPANYNAME)},
};

// These are the numbers the keys use: 7 is PERSONNAME, 1 DATE, 2 TIME, and 3 to 5 the three
// readings.
constexpr rt::FieldDesc kBloodpreFields[] = {
    {1, "BLO:DATE", rt::FieldType::Date, F(BloodpreRecord, DATE)},
    {2, "BLO:TIME", rt::FieldType::Time, F(BloodpreRecord, TIME)},
    {3, "BLO:SYSTOLIC", rt::FieldType::Real, F(BloodpreRecord, SYSTOLIC)},
    {4, "BLO:DIASTOLIC", rt::FieldType::Real, F(BloodpreRecord, DIASTOLIC)},
    {5, "BLO:PULSE", rt::FieldType::Real, F(BloodpreRecord, PULSE)},
    {6, "BLO:COMMENT", rt::FieldType::String, F(BloodpreRecord, COMMENT)},
    {7, "BLO:PERSONNAME", rt::FieldType::String, F(BloodpreRecord, PERSONNAME)},
};

// Numbered by the struct: 3 COMMENT, 4 READING, 5 PERSONNAME, which is why the glucose keys lead
// with 5 where blood pressure leads with 7.
constexpr rt::FieldDesc kGlucoseFields[] = {
    {1, "GLU:DATE", rt::FieldType::Date, F(GlucoseRecord, DATE)},
    {2, "GLU:TIME", rt::FieldType::Time, F(GlucoseRecord, TIME)},
    {3, "GLU:COMMENT", rt::FieldType::String, F(GlucoseRecord, COMMENT)},
    {4, "GLU:READING", rt::FieldType::Short, F(GlucoseRecord, READING)},
    {5, "GLU:PERSONNAME", rt::FieldType::String, F(GlucoseRecord, PERSONNAME)},
};

#undef F

}  // namespace

// Everything the descriptor is built from is a function-local static, so the returned reference
// and the arrays behind it stay valid for the program.
const rt::TableDesc& PrescriptsTable() {
    // A person's active prescriptions in the quick listing's order (-ACTIVE, +DRUGNAMEASPRESCRIBED),
    // read through this a page at a time rather than the whole active range or all of the person's.
    static const rt::KeyDesc lookups[] = {{"PRE:BYPERSON", "PRE:ByPerson", {{5}, {20, true}, {1}}}};  // PERSONSNAME, -ACTIVE, +DRUG
    // A key part is a field number; a true second value sorts that field from highest to lowest.
    static const rt::KeyDesc keys[] = {
        {"PRE:PRINTBY", "PRE:printby", {{22}}},                       // +PRINTKEY (auto-numbered)
        {"PRE:BYDOCTOR", "PRE:ByDoctor", {{6}, {20, true}}},          // +DRNAME, -ACTIVE
        {"PRE:BYACTIVE", "PRE:ByActive", {{20, true}}},               // -ACTIVE
        {"PRE:BYNAME", "PRE:ByName", {{1}, {20, true}, {7, true}}},   // +DRUGNAME, -ACTIVE, -DATEFILLED
        {"PRE:BYDATE", "PRE:ByDate", {{19}}},                         // +REFILLREMINDERDATE
    };
    // Matches the PRE_SpecialInstructionsNotes string that PrescriptsFile hands to its file, with
    // 1000 as its declared length.
    static const rt::MemoDesc memo{"PRE:SPECIALINSTRUCTIONSNOTES", "PRE:SpecialInstructionsNotes", 1000};
    // The cost of the active prescriptions, kept by the database for the list's total.
    static const rt::KeptSumDesc sums[] = {{kActiveCostSum, 8, 20, "Y"}};  // PRE:COST where PRE:ACTIVE = 'Y'
    // Arguments in order: table name, prefix, file name, record size, fields, keys, memo, kept
    // sums, lookups. PRESCRIP is also the name the people list passes to UseListFormats.
    static const rt::TableDesc desc{"Prescripts", "PRE", "PRESCRIP", sizeof(PrescriptsRecord), kPrescriptsFields, keys, &memo, sums, lookups};
    return desc;
}

// Like the other support tables below: one key on field 1, no memo, sums or lookups, and a file
// under support, where the doubled backslash is a single backslash in the path.
const rt::TableDesc& DoctorsTable() {
    static const rt::KeyDesc keys[] = {{"DOC:BYNAME", "DOC:ByName", {{1}}}};
    static const rt::TableDesc desc{"Doctors", "DOC", "support\\!doctors", sizeof(DoctorsRecord), kDoctorsFields, keys};
    return desc;
}

const rt::TableDesc& PharmacyTable() {
    static const rt::KeyDesc keys[] = {{"PHA:BYNAME", "PHA:ByName", {{1}}}};
    static const rt::TableDesc desc{"Pharmacy", "PHA", "support\\!pharmacy", sizeof(PharmacyRecord), kPharmacyFields, keys};
    return desc;
}

const rt::TableDesc& DrugNamesTable() {
    static const rt::KeyDesc keys[] = {{"DRU:BYNAME", "DRU:ByName", {{1}}}};
    static const rt::TableDesc desc{"DrugNames", "DRU", "support\\!drugs", sizeof(DrugNamesRecord), kDrugNamesFields, keys};
    return desc;
}

const rt::TableDesc& FormTable() {
    static const rt::KeyDesc keys[] = {{"FOR:BYTYPE", "FOR:ByType", {{1}}}};
    static const rt::TableDesc desc{"Form", "FOR", "support\\!Form", sizeof(FormRecord), kFormFields, keys};
    return desc;
}

const rt::TableDesc& PlanNameTable() {
    static const rt::KeyDesc keys[] = {{"PLA:BYNAME", "PLA:ByName", {{1}}}};
    static const rt::TableDesc desc{"PlanName", "PLA", "support\\!Planname", sizeof(PlanNameRecord), kPlanNameFields, keys};
    return desc;
}

const rt::TableDesc& ManufacturerTable() {
    static const rt::KeyDesc keys[] = {{"MAN:BYNAME", "MAN:ByName", {{1}}}};
    static const rt::TableDesc desc{"Manufacturer", "MAN", "support\\!manufac", sizeof(ManufacturerRecord), kManufacturerFields, keys};
    return desc;
}

// Keys and expressions spell the prefix "Blo"; the fields are named BLO:.
const rt::TableDesc& BloodpreTable() {
    static const rt::KeyDesc keys[] = {
        {"BLO:BYPERSON", "Blo:byperson", {{7}}},   // +PERSONNAME
        {"BLO:BYDATE", "Blo:ByDate", {{1}, {2}}},  // +DATE, +TIME
    };
    // One person's readings sorted on a column of the list (either way: read backward for falling),
    // a page at a time rather than all of them sorted.
    static const rt::KeyDesc lookups[] = {
        {"BLO:PERSONDATE", "Blo:PersonDate", {{7}, {1}}},          {"BLO:PERSONTIME", "Blo:PersonTime", {{7}, {2}}},
        {"BLO:PERSONSYSTOLIC", "Blo:PersonSystolic", {{7}, {3}}},  {"BLO:PERSONDIASTOLIC", "Blo:PersonDiastolic", {{7}, {4}}},
        {"BLO:PERSONPULSE", "Blo:PersonPulse", {{7}, {5}}},
    };
    // No memo and no kept sums; the empty {} keeps lookups in their own argument position.
    static const rt::TableDesc desc{"Bloodpre", "Blo", "support\\!Bloodpre", sizeof(BloodpreRecord), kBloodpreFields, keys, nullptr, {},
                                    lookups};
    return desc;
}

// Keys and expressions spell the prefix "Glu"; the fields are named GLU:.
const rt::TableDesc& GlucoseTable() {
    // Unlike blood pressure, BYDATE runs the day descending but the time ascending: within a day
    // 08:00 comes before 20:00, while a later day comes first.
    static const rt::KeyDesc keys[] = {
        {"GLU:BYPERSON", "Glu:byperson", {{5}}},         // +PERSONNAME
        {"GLU:BYDATE", "Glu:ByDate", {{1, true}, {2}}},  // -DATE (newest day first), +TIME
    };
    // As the blood-pressure readings': one person's readings sorted on a column of the list.
    static const rt::KeyDesc lookups[] = {
        {"GLU:PERSONDATE", "Glu:PersonDate", {{5}, {1}}},        {"GLU:PERSONTIME", "Glu:PersonTime", {{5}, {2}}},
        {"GLU:PERSONREADING", "Glu:PersonReading", {{5}, {4}}},  {"GLU:PERSONCOMMENT", "Glu:PersonComment", {{5}, {3}}},
    };
    static const rt::TableDesc desc{"Glucose", "Glu", "support\\!Glucose", sizeof(GlucoseRecord), kGlucoseFields, keys, nullptr, {},
                                    lookups};
    return desc;
}

// The array is a function-local static, so the returned span stays valid, and building it on the
// first call builds every listed descriptor. ListFormatsTable is not in it; declareLayouts adds it
// after these.
std::span<const rt::TableDesc* const> declaredTables() {
    static const rt::TableDesc* const tables[] = {
        &ManufacturerTable(), &FormTable(),    &DoctorsTable(),  &PlanNameTable(), &PharmacyTable(),
        &PersonsNameTable(),  &DrugNamesTable(), &BloodpreTable(), &GlucoseTable(),  &PrescriptsTable(),
    };
    return tables;
}

}  // namespace data
