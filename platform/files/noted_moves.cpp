/*
 * Keeps notes of moves as rows of a _noted_moves table in a file's database. Writes take the
 * connection from requireWritable and call noteWrite on it; reads take it from requireOpen and
 * find nothing when the table is absent. Texts are converted from the record code page to UTF-8
 * when bound, and back when read. Only noteMove creates the table.
 */
#include "platform/files/noted_moves.h"

#include <sqlite3.h>

#include <memory>

#include "platform/files/connection.h"
#include "platform/files/table_file_impl.h"
#include "platform/runtime/codepage.h"

namespace files {
namespace {

// IF NOT EXISTS lets this run before every insert, whether or not a note was stored before.
constexpr const char* kNotesSql =
    "CREATE TABLE IF NOT EXISTS _noted_moves (what TEXT NOT NULL, from_text TEXT NOT NULL, to_text TEXT NOT NULL)";

// Runs one statement over the notes with its text parameters.
int run(Connection& c, const char* sql, std::initializer_list<std::string_view> texts) {
    // Texts bind in order from parameter 1, each converted to UTF-8. The first failing bind stops
    // binding and skips the step. Only a statement that ends in SQLITE_DONE gives SQLITE_OK.
    Statement st;
    int rc = c.prepare(sql, &st);
    int i = 1;
    for (std::string_view t : texts) {
        if (rc != SQLITE_OK) break;
        const std::string utf8 = rt::cp1252ToUtf8(t);
        rc = sqlite3_bind_text64(st.get(), i++, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc == SQLITE_OK) rc = st.step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A failed prepare counts as no notes table.
bool hasNotes(Connection& c) {
    Statement st;
    if (c.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '_noted_moves'", &st) != SQLITE_OK) return false;
    return st.step() == SQLITE_ROW;
}

}  // namespace

int noteMove(TableFile& file, std::string_view what, std::string_view from, std::string_view to) {
    TableFile::Impl& m = file.impl();
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    int rc = run(*c, kNotesSql, {});
    if (rc == SQLITE_OK)
        rc = run(*c, "INSERT INTO _noted_moves (what, from_text, to_text) VALUES (?1, ?2, ?3)", {what, from, to});
    c->noteWrite();
    return rc == SQLITE_OK ? m.ok() : m.sqlFail(*c, rc, "noting a move in " + c->path());
}

int notedMoves(TableFile& file, std::string_view what, std::vector<std::pair<std::string, std::string>>* moves) {
    TableFile::Impl& m = file.impl();
    moves->clear();
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    // A file that never got a note leaves moves empty and succeeds.
    if (!hasNotes(*c)) return m.ok();
    Statement st;
    int rc = c->prepare("SELECT from_text, to_text FROM _noted_moves WHERE what = ?1 ORDER BY rowid", &st);
    const std::string kind = rt::cp1252ToUtf8(what);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text64(st.get(), 1, kind.data(), kind.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    auto text = [&st](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
        // A null column, or one that cannot be converted back to the code page, reads as an empty
        // string.
        return rt::utf8ToCp1252(t ? t : "").value_or(std::string());
    };
    while (rc == SQLITE_OK && (rc = st.step()) == SQLITE_ROW) {
        moves->emplace_back(text(0), text(1));
        // Resetting to SQLITE_OK keeps the loop going; it ends on SQLITE_DONE, which counts as
        // success.
        rc = SQLITE_OK;
    }
    return rc == SQLITE_DONE || rc == SQLITE_OK ? m.ok() : m.sqlFail(*c, rc, "reading the noted moves of " + c->path());
}

int dropNotedMove(TableFile& file, std::string_view what, std::string_view from, std::string_view to) {
    TableFile::Impl& m = file.impl();
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    // Without a notes table there is nothing to drop, so this succeeds without writing.
    if (!hasNotes(*c)) return m.ok();
    const int rc = run(*c, "DELETE FROM _noted_moves WHERE what = ?1 AND from_text = ?2 AND to_text = ?3", {what, from, to});
    c->noteWrite();
    return rc == SQLITE_OK ? m.ok() : m.sqlFail(*c, rc, "dropping a noted move in " + c->path());
}

}  // namespace files
