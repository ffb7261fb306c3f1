#pragma once
// A person's records stay together: the prescriptions and readings that carry a person's name go
// with the person when the person is deleted.
namespace cls {
class ErrorReporter;
}

namespace health {

// Deletes the person in this thread's PersonsName buffer (the current record of its file), with
// every prescription and reading under the name when no other person has that name at the
// reading's or prescription's width. Asks first: the generic question when nothing goes with the
// person, else one that says how many of each go. 0 removed, kAnswerNo when the user said No, 3
// when a table cannot be used, kRecordNotFound when another program removed the person meanwhile,
// 5 when it failed (reported; nothing removed, or at most the prescriptions, never leaving rows
// under a name nobody has).
int RemovePersonWithRecords(cls::ErrorReporter* errors);

}  // namespace health
