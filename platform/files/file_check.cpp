/*
 * Decides whether an SQLite file belongs to this program before anything is written to it.
 * acceptFile accepts a file carrying kApplicationId, or one with id 0 and an empty schema, and
 * refuses any other application id. An unmarked file that holds objects must contain only what
 * this program makes: the opened table's layout, the other declared layouts that resolve to the
 * same path, the driver's own tables, and SQLite's internal objects. Declared layouts come from
 * SetDeclaredLayouts and sit under a mutex; readers take a copy. A refusal fills StoreError with
 * kInvalidRecordDeclaration and foreignFile set.
 */
#include "platform/files/file_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/files/connection.h"
#include "platform/files/errors.h"
#include "platform/files/file_name.h"
#include "platform/files/schema.h"

namespace files {
namespace {

// A single process-wide list, built on first use as a function-local static and replaced whole by
// SetDeclaredLayouts.
struct Declared {
    std::mutex mutex;
    std::vector<rt::TableDesc> layouts;
};

Declared& declared() {
    static Declared d;
    return d;
}

// Only ASCII A-Z are folded, which matches SQLite's case-insensitive comparison of ASCII
// identifiers; other bytes are left as they are.
std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& ch : r)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return r;
}

// sqlite is set to 0 because the refusal comes from this check, not from the engine; the code is
// returned so callers can pass it straight on.
int refuseForeign(Connection& c, std::string why, StoreError* e) {
    e->code = kInvalidRecordDeclaration;
    e->sqlite = 0;
    e->foreignFile = true;
    e->detail = c.path() + ": " + why;
    return e->code;
}

// A query that yields no row returns SQLITE_DONE, which callers treat as a failure, and *out stays
// unchanged.
int readInt(Connection& c, const char* sql, long long* out) {
    Statement st;
    int rc = c.prepare(sql, &st);
    if (rc == SQLITE_OK) rc = st.step();
    if (rc != SQLITE_ROW) return rc;
    *out = sqlite3_column_int64(st.get(), 0);
    return SQLITE_OK;
}

// A NULL column gives an empty string.
std::string text(sqlite3_stmt* st, int column) {
    const auto* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// What a file may hold, all names in lower case: the tables with their columns, and for each
// table the names of the indexes and triggers the driver gives it.
struct Allowed {
    std::map<std::string, std::set<std::string>> columns;
    std::map<std::string, std::set<std::string>> indexes, triggers;

    void addLayout(const TableSchema& s) {
        const std::string t = lower(s.table());
        auto& cols = columns[t];
        // Assigned, not inserted into, so a table added twice keeps only the columns of its last
        // layout.
        cols = {"_id", "_version"};
        for (const auto& f : s.desc().fields) cols.insert(lower(columnName(f)));
        if (s.hasMemo()) cols.insert(lower(s.memoColumnName()));
        for (const KeyPlan* k : s.indexes()) indexes[t].insert(lower(k->indexName));
        triggers[t].insert(lower(s.table() + ":version"));
        for (const auto& k : s.desc().keptSums)
            for (const char* what : {":insert", ":update", ":delete"}) triggers[t].insert(lower(s.table() + ":" + std::string(k.name) + what));
    }
};

// The driver's own tables, with the columns it makes them with.
const std::map<std::string, std::set<std::string>>& driverTables() {
    static const std::map<std::string, std::set<std::string>> tables = {
        {"_provisional", {"tbl", "id", "owner"}},
        {"_kept_sums", {"name", "definition", "total", "odd"}},
        {"_pending_upgrades", {"tbl", "since"}},
        {"_noted_moves", {"what", "from_text", "to_text"}},
    };
    return tables;
}

// The declared layouts stored in the same file as `opened`, the opened one left out.
std::vector<rt::TableDesc> layoutsBeside(const TableSchema& opened) {
    // The list is copied and the lock released before the slower name resolution below runs.
    std::vector<rt::TableDesc> all;
    {
        auto& d = declared();
        std::lock_guard lock(d.mutex);
        all = d.layouts;
    }
    std::vector<rt::TableDesc> out;
    const auto here = resolveFileName(opened.desc().fileName, "");
    // When the opened table's own name does not resolve, no other layout is allowed beside it.
    if (!here) return out;
    for (const auto& layout : all) {
        const auto place = resolveFileName(layout.fileName, "");
        // Kept when it resolves to the same path under a different table name, compared
        // case-insensitively; the opened table is left out because the caller adds it itself.
        if (place && place->path == here->path && lower(place->table) != lower(opened.table())) out.push_back(layout);
    }
    return out;
}

int storedColumns(Connection& c, const std::string& table, std::set<std::string>* out, bool* idIsKey) {
    Statement st;
    int rc = c.prepare("SELECT name, type, pk FROM pragma_table_info(?1)", &st);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text64(st.get(), 1, table.data(), table.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    *idIsKey = false;
    while ((rc = st.step()) == SQLITE_ROW) {
        const std::string name = lower(text(st.get(), 0));
        out->insert(name);
        // _id counts as the key only when it is the first primary-key column and its declared type
        // is integer.
        if (name == "_id" && sqlite3_column_int(st.get(), 2) == 1 && lower(text(st.get(), 1)) == "integer") *idIsKey = true;
    }
    // Any ending other than SQLITE_DONE is a failure passed back to the caller.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

void SetDeclaredLayouts(std::vector<rt::TableDesc> layouts) {
    auto& d = declared();
    std::lock_guard lock(d.mutex);
    d.layouts = std::move(layouts);
}

std::string foreignFileCause(const std::string& path) {
    return path + " is not a data file of this program; it is left as it is";
}

int acceptFile(Connection& c, const TableSchema& opened, StoreError* e) {
    long long objects = 0, appId = 0;
    int rc = readInt(c, "SELECT count(*) FROM sqlite_master", &objects);
    if (rc == SQLITE_OK) rc = readInt(c, "PRAGMA application_id", &appId);
    if (rc != SQLITE_OK) return storeFail(c, rc, e);
    // A matching application id is accepted without looking at the contents.
    if (appId == kApplicationId) return kNoError;
    if (appId != 0) return refuseForeign(c, "application id " + std::to_string(appId), e);
    // An unmarked file with no objects is accepted as it is; the id is not written here.
    if (objects == 0) return kNoError;  // nothing in it yet: made this program's at its first table

    // A file of the earlier releases: everything in it must be something this program makes.
    Allowed allowed;
    allowed.addLayout(opened);
    const std::vector<rt::TableDesc> beside = layoutsBeside(opened);  // outlives the schemas made of it
    for (const auto& layout : beside) {
        std::string error;
        // A layout whose schema fails to build adds nothing, so any table of its still in the file
        // is refused below.
        if (auto s = TableSchema::build(layout, resolveFileName(layout.fileName, "")->table, &error)) allowed.addLayout(*s);
    }

    std::vector<std::pair<std::string, std::string>> tables;  // name as stored, lower-case name
    {
        Statement st;
        rc = c.prepare("SELECT type, name, tbl_name FROM sqlite_master", &st);
        if (rc != SQLITE_OK) return storeFail(c, rc, e);
        while ((rc = st.step()) == SQLITE_ROW) {
            const std::string type = text(st.get(), 0), name = text(st.get(), 1);
            const std::string key = lower(name), on = lower(text(st.get(), 2));
            // SQLite's own (sqlite_sequence, sqlite_stat1, the indexes of a table's constraints).
            if (key.rfind("sqlite_", 0) == 0) continue;
            // Tables are only collected here; their columns are checked once this scan has
            // finished.
            if (type == "table") {
                tables.emplace_back(name, key);
                continue;
            }
            // Indexes and triggers are looked up under the table they belong to (tbl_name); any
            // other type, such as a view, is refused.
            const auto& named = type == "index" ? allowed.indexes : allowed.triggers;
            const auto it = named.find(on);
            if ((type != "index" && type != "trigger") || it == named.end() || !it->second.count(key))
                return refuseForeign(c, type + " " + name + " is not one of this program's", e);
        }
        if (rc != SQLITE_DONE) return storeFail(c, rc, e);
    }
    for (const auto& [name, key] : tables) {
        // The driver's tables are matched against their fixed column sets and do not need an
        // integer _id key.
        const bool own = driverTables().count(key) != 0;
        const auto it = own ? driverTables().find(key) : allowed.columns.find(key);
        if (!own && it == allowed.columns.end()) return refuseForeign(c, "table " + name + " is not one of this program's", e);
        std::set<std::string> columns;
        bool idIsKey = false;
        if ((rc = storedColumns(c, name, &columns, &idIsKey)) != SQLITE_OK) return storeFail(c, rc, e);
        // Sets must be equal, so a missing column and an extra one both refuse the file: a table
        // with _id, _version, its declared fields and an added "note" column is refused.
        if (columns != it->second || (!own && !idIsKey))
            return refuseForeign(c, "table " + name + " does not have the columns this program gives it", e);
    }
    return kNoError;
}

}  // namespace files
