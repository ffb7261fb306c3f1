#pragma once
// Whether a database file is one of this program's, decided by reading alone: nothing is written
// to a file before it is accepted, so a file of another program keeps its bytes and gets no side
// files. A file made by this program carries kApplicationId; a file of the earlier releases
// (which had none) is taken only when everything it holds is something the program declares:
// each table one of the declared layouts of that file (or the driver's own), by name and by
// columns, each index one of their keys or lookups, each trigger one of the driver's; no view.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/record_layout.h"

namespace files {

class Connection;
class TableSchema;
struct StoreError;

// PRAGMA application_id of this program's data files ("Prsc").
inline constexpr std::int32_t kApplicationId = 0x50727363;

// Every layout the program stores, in all of its files: a file is matched against those whose
// file name leads to it. Process-wide; set before the first file is opened (the layouts' fields
// and keys must outlive every open). The layout being opened always counts as declared.
void SetDeclaredLayouts(std::vector<rt::TableDesc> layouts);

// kNoError when the file at c is this program's (or holds nothing yet), opened for the table of
// `opened`; otherwise kInvalidRecordDeclaration with e->foreignFile set and nothing changed.
int acceptFile(Connection& c, const TableSchema& opened, StoreError* e);

// The words for a file that is not this program's, naming it.
std::string foreignFileCause(const std::string& path);

}  // namespace files
