// The program's three data files as its accessors and its list-format manager open them: what is
// taken, what is refused and in which words, and that a refused file keeps its bytes and gets no
// side files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "data/table_classes.h"
#include "data/thread_tables.h"
#include "globals/globals.h"
#include "platform/classes/list_format_manager.h"
#include "platform/files/file_check.h"
#include "platform/files/migration.h"
#include "support/own_process.h"
#include "support/program_fixture.h"
#include "support/task_thread.h"

using testing_support::MessageRecorder;
using testing_support::runOnTaskThread;
using testing_support::TempDataFolder;

namespace {

using testing_support::bytesOf;
using testing_support::sideFiles;

// A one-column list that accepts any format, used by openThrough to open the Formats file through
// a list format manager.
class OneColumnList final : public cls::FormattedList {
public:
    std::string Format() const override { return format_; }
    void SetFormat(std::string_view f) override { format_ = f; }
    // Returns one column's fields whatever count is asked for.
    std::string ColumnFields(int) const override { return "?COL1[1]"; }
    bool Accepts(std::string_view) const override { return true; }
    std::string DesignedFormat() const override { return "80L(2)|M~Name~@s40@"; }
    std::string format_ = "80L(2)|M~Name~@s40@";
};

// Opens one table of a data file as a window does, on a task thread; whether it could be used.
bool openThrough(const std::string& label) {
    bool opened = false;
    runOnTaskThread([&] {
        // The Formats file is opened through a list format manager; Initialise's result is the
        // answer, and TearDown runs only after a successful Initialise.
        if (label == "Formats") {
            OneColumnList list;
            cls::ListFormatManager m;
            m.Construct();
            opened = m.Initialise(&list, 1, "PRESCRIP", "BrowseThings", 1, 1, &data::ListFormatsFile(), &globals::AppErrors());
            if (opened) m.TearDown();
            return;
        }
        // Any label other than "Prescripts" or "Doctors", including "Manufacturer", selects the
        // manufacturer group and accessor.
        cls::TableGroup* group = label == "Prescripts" ? static_cast<cls::TableGroup*>(data::PrescriptsGroupRef)
                                 : label == "Doctors"  ? static_cast<cls::TableGroup*>(data::DoctorsGroupRef)
                                                       : static_cast<cls::TableGroup*>(data::ManufacturerGroupRef);
        cls::TableAccessor* accessor = label == "Prescripts" ? static_cast<cls::TableAccessor*>(data::PrescriptsAccessorRef)
                                       : label == "Doctors"  ? static_cast<cls::TableAccessor*>(data::DoctorsAccessorRef)
                                                             : static_cast<cls::TableAccessor*>(data::ManufacturerAccessorRef);
        // Both calls must return 0; CloseGroup below runs in either case.
        opened = group->OpenGroup() == 0 && accessor->UseTable(cls::kUseAccess) == 0;
        group->CloseGroup();
    });
    // Runs on the calling thread after the task thread has finished, before the result is
    // returned.
    files::ReleaseThreadConnections();
    return opened;
}

// Opens, or creates, the file directly with SQLite and runs one or more statements; a failed open
// ends the function at the ASSERT.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

long long applicationId(const std::string& path) {
    sqlite3* db = nullptr;
    long long id = -1;
    // Read as immutable: a plain read-only connection would leave a -wal and -shm beside the file.
    const std::string uri = "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return id;
}

// Each data file: its name, the table a first release made it with, and the one opened after.
struct DataFile {
    const char* name;
    const char* madeBy;
    const char* openedBy;
};
// support.sqlite is made by opening Doctors and then opened for Manufacturer, so the second table
// is opened in a file that does not have it yet.
constexpr DataFile kDataFiles[] = {
    {"support.sqlite", "Doctors", "Manufacturer"},  // an earlier file holding only some of its tables
    {"PRESCRIP.sqlite", "Prescripts", "Prescripts"},
    {"Formats.FDB", "Formats", "Formats"},
};

// Sets the journal mode back to DELETE and clears the application id and user version to 0.
constexpr const char* kEarlier = "PRAGMA journal_mode = DELETE; PRAGMA application_id = 0; PRAGMA user_version = 0; ";
// A table with _id and _version columns and one row.
constexpr const char* kNotes = "CREATE TABLE notes (_id INTEGER PRIMARY KEY, _version INTEGER, body TEXT); INSERT INTO notes VALUES (1, 1, 'mine'); ";

TEST(DataFiles, EachFileIsTakenOrRefusedInWordsAndARefusedOneIsLeftAsItIs) {
    const std::string foreign = "is not a data file of this program; it is left as it is";
    // How the file under test is made before it is opened.
    enum class Made { Program, Raw, Bytes, Fifo, Folder };
    struct Case {
        const char* what;
        Made made;
        std::string content;  // SQL run on the file after it is made (Program, Raw), or its bytes
        bool opens;
        std::string words;  // in the one message shown; empty: no message
        bool keepsBytes;
    } cases[] = {
        {"the program's", Made::Program, "", true, "", false},
        {"an earlier release's", Made::Program, kEarlier, true, "", false},
        {"empty", Made::Bytes, "", true, "", false},
        {"another program's with a record-shaped table", Made::Raw, kNotes, false, foreign, true},
        {"another program's holding a view only", Made::Raw, "CREATE VIEW v AS SELECT 1", false, foreign, true},
        {"an earlier release's with a table more", Made::Program, std::string(kEarlier) + kNotes, false, foreign, true},
        {"a driver's table of other columns", Made::Program,
         std::string(kEarlier) + "DROP TABLE IF EXISTS _kept_sums; CREATE TABLE _kept_sums (a, b)", false, foreign, true},
        {"a newer version", Made::Program, "PRAGMA journal_mode = DELETE; PRAGMA user_version = " + std::to_string(files::kFileVersion + 1), true,
         "was written by a newer version of this program; it is opened read-only", true},
        {"garbage", Made::Bytes, std::string("SQLite format 3\0", 16) + std::string(3000, 'Z'), false,
         "is damaged or is not a data file of this program", true},
        {"a FIFO", Made::Fifo, "", false, "is a FIFO (named pipe), not a data file of this program", false},
        {"a folder", Made::Folder, "", false, "is a folder, not a data file of this program", false},
    };
    // Every case runs against each of the three files, each time in a fresh temporary data folder.
    for (const DataFile& f : kDataFiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            TempDataFolder folder;
            const std::string path = folder.path() + "/" + f.name;
            MessageRecorder messages(globals::AppErrors());
            switch (c.made) {
                case Made::Program:
                    // The program makes the file by opening its madeBy table; any SQL is then run
                    // on it directly.
                    ASSERT_TRUE(openThrough(f.madeBy));
                    if (!c.content.empty()) rawSql(path, c.content);
                    break;
                case Made::Raw: rawSql(path, c.content); break;
                // An empty content string gives a file of zero bytes.
                case Made::Bytes: std::ofstream(path, std::ios::binary) << c.content; break;
                case Made::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
                case Made::Folder: std::filesystem::create_directory(path); break;
            }
            // Messages from making the file are dropped; only those from the open below are
            // checked.
            messages.clear();
            // Precondition: no side files stand beside the file before the open under test.
            ASSERT_EQ(sideFiles(path), "");
            // Bytes are captured only where the case expects them to be kept.
            const std::string before = c.keepsBytes ? bytesOf(path) : "";

            // A newer file is only read: its tables are opened, none is added.
            const bool newer = c.words.find("newer") != std::string::npos;
            // A newer-version file is opened through the table it was made with.
            EXPECT_EQ(openThrough(newer ? f.madeBy : f.openedBy), c.opens);
            const auto shown = messages.shown();
            // With no message expected, the file must carry the program's application id
            // afterwards, including empty and earlier-release files.
            if (c.words.empty()) {
                EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown.front().text);
                EXPECT_EQ(applicationId(path), files::kApplicationId) << "taken as the program's";
            } else {
                ASSERT_EQ(shown.size(), 1u) << "one message";
                // The message must contain the path, a space, then the expected words.
                EXPECT_NE(shown[0].text.find(path + " " + c.words), std::string::npos) << shown[0].text;
            }
            if (c.keepsBytes) {
                EXPECT_EQ(bytesOf(path) == before, true) << "its bytes are as they were";
            }
            EXPECT_EQ(sideFiles(path), "");
        }
    }
}

// Data files the user may only read: one message for each, naming it, for all its tables and lists on
// every thread (the list layouts still apply); nothing is left beside them. (Root may write
// anything: the check runs as another user.)
constexpr const char* kReadOnlyFolder = "PRESCRIPTS_TEST_READ_ONLY_FILE_FOLDER";
TEST(DataFiles, AFileTheUserMayNotWriteIsOpenedReadOnlyWithOneMessage) {
    TempDataFolder folder;
    // Makes all three files by opening each table once.
    for (const char* table : {"Doctors", "Manufacturer", "Prescripts", "Formats"}) ASSERT_TRUE(openThrough(table));
    // Gives every user full access to the folder while the files themselves are set to read-only
    // (0444) below.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    for (const DataFile& f : kDataFiles) std::filesystem::permissions(folder.path() + "/" + f.name, std::filesystem::perms(0444));
    // Runs the child test below in its own process, passing the folder through the environment
    // variable.
    const int code = testing_support::exitCodeOfTestInOwnProcess("DataFiles.AReadOnlyFileAsAnotherUser",
                                                                 std::string(kReadOnlyFolder) + "=" + folder.path(), {}, true);
    // Sets the folder back to owner-only access once the child has run.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_NE(code, -1) << "it did not run to its end";
    EXPECT_EQ(code, 0) << "10: cannot give up root; otherwise the other user's test failed";
    for (const DataFile& f : kDataFiles) EXPECT_EQ(sideFiles(folder.path() + "/" + f.name), "") << f.name << ": nothing is left beside it";
}

// Run only through exitCodeOfTestInOwnProcess, which supplies the folder in the environment.
CHILD_TEST(DataFiles, AReadOnlyFileAsAnotherUser) {
    const char* folder = std::getenv(kReadOnlyFolder);
    ASSERT_NE(folder, nullptr) << "run by AFileTheUserMayNotWriteIsOpenedReadOnlyWithOneMessage";
    files::SetDataFolder(folder);
    MessageRecorder messages(globals::AppErrors());
    // Two passes over all four tables, eight opens in all.
    for (int thread = 0; thread < 2; ++thread)
        for (const char* table : {"Doctors", "Manufacturer", "Prescripts", "Formats"}) EXPECT_TRUE(openThrough(table)) << table;
    const auto shown = messages.shown();
    // Three messages, one per file: Doctors and Manufacturer share support.sqlite, and no message
    // repeats on the second pass.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Could not get write access to " + std::string(folder) + "/support.sqlite so trying read-only.");
    EXPECT_EQ(shown[1].text, "Could not get write access to " + std::string(folder) + "/PRESCRIP.sqlite so trying read-only.");
    // Only the list format manager's message carries a caption that this test checks.
    EXPECT_EQ(shown[2].caption, "List Format Manager");
    EXPECT_EQ(shown[2].text, "Could not get write access to " + std::string(folder) +
                                 "/Formats.FDB so trying read-only.|The list layouts apply, but changes to them are not kept.");
}

}  // namespace
