// Which files the driver takes as its own: a file is read, and nothing in it is written, until it
// is found to be this program's (its application id, or for the earlier releases everything it
// holds); any other file keeps its bytes and gets no side files, also while the program runs.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_bytes.h"
#include "files_test_support.h"
#include "platform/files/file_check.h"
#include "platform/files/migration.h"

namespace filetest {
namespace {

using testing_support::bytesOf;
using testing_support::sideFiles;

using namespace files;

long long pragmaOf(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    long long v = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

// Two tables of one file, as the program declares them: the one the tests open and another.
const rt::TableDesc kMeds = medTable("store\\!meds");
const rt::TableDesc kOther = medTable("store\\!other");

class FileAcceptance : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        SetDeclaredLayouts({kMeds, kOther, medTable("elsewhere\\!notes")});
    }
    void TearDown() override {
        SetDeclaredLayouts({});
        FilesTest::TearDown();
    }
    // A file of this program holding the given tables, one row in each, in rollback-journal mode
    // so that reading it makes no side files; then changed by sql.
    void programFile(const std::string& path, std::initializer_list<const rt::TableDesc*> tables, const std::string& sql) {
        for (const auto* d : tables) {
            MedFile t{*d};
            ASSERT_EQ(t.openOrCreate(), 0) << t.file.lastErrorText();
            ASSERT_EQ(t.add(med("a", "Y", 0, 1)), 0);
        }
        ReleaseThreadConnections();
        rawSql(path, "PRAGMA journal_mode = DELETE; " + sql);
    }
};

constexpr const char* kEarlier = "PRAGMA application_id = 0; PRAGMA user_version = 0; DROP TABLE IF EXISTS _pending_upgrades; ";
constexpr const char* kRecordShaped = "CREATE TABLE notes (_id INTEGER PRIMARY KEY, _version INTEGER, body TEXT); INSERT INTO notes VALUES (1, 1, 'mine')";

TEST_F(FileAcceptance, OnlyThisProgramsFilesAreChangedAndTheOthersAreLeftAsTheyAre) {
    const std::string path = file("store.sqlite");
    const std::string foreign = "is not a data file of this program; it is left as it is";
    enum class Made { Raw, Bytes, Program, Earlier, Fifo, Folder, Device };
    struct Case {
        const char* what;
        Made made;
        std::string content;  // SQL (Raw, Program, Earlier) or the file's bytes
        int open;             // what a writable open gives
        std::string words;    // in the cause of the refusal
        bool readable;        // a read-only open succeeds
    } cases[] = {
        {"another program's file", Made::Raw, "CREATE TABLE invoices (id INTEGER PRIMARY KEY, total REAL); INSERT INTO invoices VALUES (1, 9.5)",
         kInvalidRecordDeclaration, foreign, false},
        {"another program's, in WAL mode, with a table shaped like records", Made::Raw,
         std::string("PRAGMA journal_mode = WAL; ") + kRecordShaped, kInvalidRecordDeclaration, foreign, false},
        {"another program's application id", Made::Raw,
         "PRAGMA application_id = 1234; CREATE TABLE meds (_id INTEGER PRIMARY KEY, _version INTEGER)", kInvalidRecordDeclaration, foreign, false},
        {"a view only", Made::Raw, "CREATE VIEW totals AS SELECT 1 AS one", kInvalidRecordDeclaration, foreign, false},
        {"an earlier release's with a table more", Made::Earlier, kRecordShaped, kInvalidRecordDeclaration, foreign, false},
        {"an earlier release's with an index more", Made::Earlier, "CREATE INDEX \"meds:mine\" ON meds (NAME)", kInvalidRecordDeclaration, foreign, false},
        {"an earlier release's with a trigger more", Made::Earlier,
         "CREATE TRIGGER mine AFTER INSERT ON meds BEGIN SELECT 1; END", kInvalidRecordDeclaration, foreign, false},
        {"an earlier release's table with a column more", Made::Earlier, "ALTER TABLE other ADD COLUMN extra TEXT", kInvalidRecordDeclaration,
         foreign, false},
        {"a driver's table of other columns", Made::Earlier, "DROP TABLE _kept_sums; CREATE TABLE _kept_sums (a, b); PRAGMA journal_mode = WAL",
         kInvalidRecordDeclaration, foreign, false},
        {"this program's file with a table that does not match", Made::Program,
         "DROP TABLE meds; CREATE TABLE meds (_id INTEGER PRIMARY KEY, _version INTEGER NOT NULL DEFAULT 1, other TEXT)",
         kInvalidRecordDeclaration, "holds a table that does not match", false},
        {"a newer version", Made::Program, "PRAGMA user_version = " + std::to_string(kFileVersion + 1), kAccessDenied,
         "was written by a newer version of this program; it is opened read-only", true},
        {"garbage", Made::Bytes, std::string("SQLite format 3\0", 16) + std::string(3000, '\x5a'), kFileDamaged,
         "is damaged or is not a data file of this program; it is left as it is", false},
        {"a FIFO", Made::Fifo, "", kFileDamaged, "is a FIFO (named pipe), not a data file of this program", false},
        {"a folder", Made::Folder, "", kFileDamaged, "is a folder, not a data file of this program", false},
        {"a device", Made::Device, "", kFileDamaged, "is a device, not a data file of this program", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        switch (c.made) {
            case Made::Bytes: std::ofstream(path, std::ios::binary) << c.content; break;
            case Made::Raw: rawSql(path, c.content); break;
            case Made::Program: programFile(path, {&kMeds, &kOther}, c.content); break;
            case Made::Earlier: programFile(path, {&kMeds, &kOther}, kEarlier + c.content); break;
            case Made::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case Made::Folder: std::filesystem::create_directory(path); break;
            case Made::Device: std::filesystem::create_symlink("/dev/null", path); break;
        }
        const bool regular = c.made != Made::Fifo && c.made != Made::Folder && c.made != Made::Device;
        const std::string before = regular ? bytesOf(path) : "";
        ASSERT_EQ(sideFiles(path), "");
        const auto started = std::chrono::steady_clock::now();
        {
            MedFile t{kMeds};
            EXPECT_EQ(t.file.open(), c.open) << t.file.lastErrorText();
            const std::string said = t.file.lastErrorCause();
            EXPECT_NE(said.find(c.words), std::string::npos) << said;
            EXPECT_EQ(said.rfind(path, 0), 0u) << "the file is named first: " << said;
            EXPECT_EQ(sideFiles(path), "") << "none while the program runs either";
            EXPECT_NE(t.file.create(), 0) << "nothing is added to it";
            EXPECT_NE(t.file.buildKeys(), 0);
            EXPECT_EQ(t.file.open(OpenMode::ReadOnly) == 0, c.readable) << t.file.lastErrorText();
            if (c.readable) {
                EXPECT_EQ(t.order(kByName, 1), std::vector<int>{1});
                t.rec = med("b", "Y", 0, 2);
                EXPECT_EQ(t.file.add(), kReadOnlyFile);
                EXPECT_NE(t.file.lastErrorCause().find("was written by a newer version"), std::string::npos) << "a refused save says why";
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "refused at once, without a wait";
        ReleaseThreadConnections();
        if (regular) {
            EXPECT_EQ(bytesOf(path) == before, true) << "its bytes are as they were (journal mode included)";
        }
        EXPECT_EQ(sideFiles(path), "");
    }
}

// Another program's file with commits still in its -wal (it stopped before moving them into the
// file): the refused open moves none of them in, though its close is the file's last.
TEST_F(FileAcceptance, AnotherProgramsWalIsNotMovedIntoItsFile) {
    const std::string path = file("store.sqlite");
    rawSql(path, std::string("PRAGMA journal_mode = WAL; ") + kRecordShaped);
    sqlite3* theirs = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &theirs), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(theirs, "PRAGMA wal_autocheckpoint = 0; INSERT INTO notes VALUES (2, 1, 'more')", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string before = bytesOf(path), walBefore = bytesOf(path + "-wal");
    ASSERT_GT(walBefore.size(), 0u);
    sqlite3_close(theirs);  // moves its -wal in: put back as it was, as if it had stopped
    std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
    std::ofstream(path + "-wal", std::ios::binary | std::ios::trunc) << walBefore;
    std::filesystem::remove(path + "-shm");
    {
        MedFile t{kMeds};
        EXPECT_EQ(t.file.open(), kInvalidRecordDeclaration);
    }
    ReleaseThreadConnections();
    EXPECT_EQ(bytesOf(path) == before, true);
    EXPECT_EQ(bytesOf(path + "-wal") == walBefore, true);
}

// An empty file is taken over as a new one; a file of the earlier releases (no application id) is
// accepted by what it holds, also when it holds only some of the file's tables, and carries the id
// once it is migrated.
TEST_F(FileAcceptance, AnEmptyFileAndAnEarlierReleasesFileAreTaken) {
    const std::string path = file("store.sqlite");
    struct Case {
        const char* what;
        std::vector<const rt::TableDesc*> tables;  // none: an empty file
        std::size_t rows;
    } cases[] = {
        {"empty", {}, 0},
        {"an earlier release's", {&kMeds, &kOther}, 1},
        {"an earlier release's without the table opened", {&kOther}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.tables.empty()) {
            std::ofstream(path, std::ios::binary).flush();
        } else {
            for (const auto* d : c.tables) {
                MedFile t{*d};
                ASSERT_EQ(t.openOrCreate(), 0) << t.file.lastErrorText();
                ASSERT_EQ(t.add(med("a", "Y", 0, 1)), 0);
            }
            ReleaseThreadConnections();
            rawSql(path, kEarlier);
        }
        {
            MedFile t{kMeds};
            ASSERT_EQ(t.openOrCreate(), 0) << t.file.lastErrorText();
            EXPECT_EQ(t.order(kByName, 1).size(), c.rows);
        }
        ReleaseThreadConnections();
        EXPECT_EQ(pragmaOf(path, "PRAGMA application_id"), kApplicationId);
        EXPECT_EQ(pragmaOf(path, "PRAGMA user_version"), kFileVersion);
    }
}

}  // namespace
}  // namespace filetest
