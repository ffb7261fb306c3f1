#pragma once
// A person's records stay together: the prescriptions and readings that carry a person's name go
// with the person when the person is deleted, and take the new name when the person is renamed.
#include <cstdint>
#include <string>

#include "platform/files/table_file.h"

namespace cls {
class ErrorReporter;
class TableAccessor;
}  // namespace cls

namespace health {

// Deletes the person in this thread's PersonsName buffer (the current record of its file), with
// every prescription and reading under the name when no other person has that name at the
// reading's or prescription's width. Asks first: the generic question when nothing goes with the
// person, else one that says how many of each go. 0 removed, kAnswerNo when the user said No, 3
// when a table cannot be used, kRecordNotFound when another program removed the person meanwhile,
// 5 when it failed (reported; nothing removed, or at most the prescriptions, never leaving rows
// under a name nobody has).
int RemovePersonWithRecords(cls::ErrorReporter* errors);

// Writes the person in this thread's PersonsName buffer over the stored record at `pos` (expected
// at `version`), whose name was `storedName`, and moves the prescriptions and readings under the
// stored name to the new one (rows a namesake at their width also owns stay). No name, or a name
// another person has, whole or at a reading's width, is refused with words and nothing is written. Answers
// as TableAccessor::TryUpdateAt: 0 written; kLevelRefused when refused or when the prescriptions'
// file failed (reported, nothing written); kLevelFatal; or the person's file's error, unreported.
int SavePersonRenamed(cls::ErrorReporter* errors, cls::TableAccessor& people, files::Position pos,
                      std::int64_t version, const std::string& storedName);

// Finishes the renames a program stopped midway left noted in the person's file (see
// SavePersonRenamed): the prescriptions still under an old name take the new one. Run before any
// person is deleted or renamed, and when the people list opens. 0, or the error (reported).
int FinishPersonRenames(cls::ErrorReporter* errors);

}  // namespace health
