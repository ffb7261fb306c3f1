// The program on data files it cannot use as it would, as a user meets them when a list opens them.
// A prescriptions file not its own: one box that names the file and says what it is, then the program
// ends through its normal shut-down, and the file is left byte for byte, with nothing beside it. A
// layouts file it may not write: one box, the lists still open, nothing left beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "data/list_format_record.h"
#include "globals/globals.h"
#include "globals/program_end.h"
#include "health/headless_program_test.h"
#include "platform/headless/scripted_user.h"
#include "platform/window/window_system.h"
#include "shell/main_frame.h"
#include "shell/procedure_services.h"
#include "shell/run_application.h"
#include "support/headless_program.h"
#include "support/own_process.h"
#include "support/program_fixture.h"

namespace {

using testing_support::bytesOf;

// The child's folder and the words it expects, one line each.
constexpr const char* kCaseVariable = "PRESCRIPTS_TEST_FOREIGN_FILE";

class ProgramFiles : public health_test::HeadlessProgramTest {};

// The program, in a process of its own on the folder it is given: the one box it shows is the one
// the parent expects; answered, the program ends with the fatal exit code.
CHILD_TEST_F(ProgramFiles, StartOnAFileNotItsOwn) {
    const char* given = std::getenv(kCaseVariable);
    ASSERT_NE(given, nullptr) << "run by AnotherProgramsFileFifoOrFolderIsRefusedInOneBoxAndLeftAsItIs";
    const std::string both = given;
    const std::string folder = both.substr(0, both.find('\n')), words = both.substr(both.find('\n') + 1);
    files::SetDataFolder(folder);
    auto frame = program_.Start();
    EXPECT_TRUE(user_.Messages().empty()) << "the start-up's refill check only reads, and says nothing";
    frame.Press("?BROWSEPRESCRIPTS");
    const auto asked = user_.Messages();
    ASSERT_EQ(asked.size(), 1u) << "one box";
    EXPECT_EQ(asked[0].caption, "File Access Error");
    EXPECT_NE(asked[0].text.find(folder + "/PRESCRIP.sqlite " + words), std::string::npos) << asked[0].text;
    user_.Answer(wnd::kButtonOk);
    program_.Join();
    EXPECT_TRUE(user_.Messages().empty());
    if (HasFailure()) return;
    std::_Exit(program_.exitCode());
}

TEST_F(ProgramFiles, AnotherProgramsFileFifoOrFolderIsRefusedInOneBoxAndLeftAsItIs) {
    enum class Made { Notes, Fifo, Folder };
    struct Case {
        const char* what;
        Made made;
        const char* words;
    } cases[] = {
        {"another program's notes", Made::Notes, "is not a data file of this program; it is left as it is"},
        {"a FIFO", Made::Fifo, "is a FIFO (named pipe), not a data file of this program"},
        {"a folder", Made::Folder, "is a folder, not a data file of this program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDataFolder folder;
        const std::string path = folder.path() + "/PRESCRIP.sqlite";
        switch (c.made) {
            case Made::Notes: {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(db,
                                       "PRAGMA journal_mode = WAL; CREATE TABLE notes (_id INTEGER PRIMARY KEY, _version INTEGER, body TEXT); "
                                       "INSERT INTO notes VALUES (1, 1, 'mine')",
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
                sqlite3_close(db);
                break;
            }
            case Made::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case Made::Folder: std::filesystem::create_directory(path); break;
        }
        const std::string before = c.made == Made::Notes ? bytesOf(path) : "";
        const std::filesystem::path config = std::filesystem::path(folder.path()) / "config";
        std::filesystem::create_directories(config);
        ASSERT_EQ(::setenv(kCaseVariable, (folder.path() + "\n" + c.words).c_str(), 1), 0);
        const int code =
            testing_support::exitCodeOfTestInOwnProcess("ProgramFiles.StartOnAFileNotItsOwn", "XDG_CONFIG_HOME=" + config.string());
        ::unsetenv(kCaseVariable);
        ASSERT_NE(code, -1) << "the program did not run to its end";
        EXPECT_EQ(code, globals::kFatalExitCode) << "1: a check failed in the child";
        if (c.made == Made::Notes) {
            EXPECT_EQ(bytesOf(path) == before, true) << "its bytes are as they were";
        }
        for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(std::filesystem::exists(path + side)) << side;
    }
}

// A Formats.FDB the user may not write, in a folder where the program makes its other files: the
// first list tells the user once, naming the file, a list opened later says nothing, and nothing is
// left beside the file when the program ends. (Root may write anything: the child runs as another
// user.)
constexpr const char* kLayoutsFolderVariable = "PRESCRIPTS_TEST_READ_ONLY_LAYOUTS";

CHILD_TEST_F(ProgramFiles, ListsOnALayoutsFileItMayNotWrite) {
    const char* folder = std::getenv(kLayoutsFolderVariable);
    ASSERT_NE(folder, nullptr) << "run by AReadOnlyLayoutsFileIsToldOnceAndLeftAsItIs";
    files::SetDataFolder(folder);
    auto frame = program_.Start();
    EXPECT_TRUE(user_.Messages().empty());
    frame.Press("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE");
    const auto asked = user_.Messages();
    ASSERT_EQ(asked.size(), 1u) << "one box";
    EXPECT_EQ(asked[0].caption, "List Format Manager");
    EXPECT_NE(asked[0].text.find("Could not get write access to " + std::string(folder) + "/Formats.FDB so trying read-only."),
              std::string::npos)
        << asked[0].text;
    user_.Answer(wnd::kButtonOk);
    auto list = user_.Find("BrowsePerson");
    list.CloseBox();
    EXPECT_FALSE(list.Open());
    frame.Press("?PRESCRIPTIONSADDUPDATEORCHANGEPEOPLE");
    EXPECT_TRUE(user_.Find("BrowsePerson").Open());
    EXPECT_TRUE(user_.Messages().empty()) << "told once, not at every list";
    frame.Press("?EXIT");
    program_.Join();
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(ProgramFiles, AReadOnlyLayoutsFileIsToldOnceAndLeftAsItIs) {
    testing_support::TempDataFolder folder;
    const std::string path = folder.path() + "/Formats.FDB";
    std::thread([] {
        data::ListFormatRecord r{};
        files::TableFile f(data::ListFormatsTable(), &r, nullptr);
        EXPECT_EQ(f.create(), 0);
        files::ReleaseThreadConnections();
    }).join();
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const std::string before = bytesOf(path);
    const std::filesystem::path config = std::filesystem::path(folder.path()) / "config";
    std::filesystem::create_directories(config);
    std::filesystem::permissions(config, std::filesystem::perms::all);
    ASSERT_EQ(::setenv(kLayoutsFolderVariable, folder.path().c_str(), 1), 0);
    const int code = testing_support::exitCodeOfTestInOwnProcess("ProgramFiles.ListsOnALayoutsFileItMayNotWrite",
                                                                 "XDG_CONFIG_HOME=" + config.string(), {}, true);
    ::unsetenv(kLayoutsFolderVariable);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_NE(code, -1) << "it did not run to its end";
    EXPECT_EQ(code, 0) << "10: cannot give up root; otherwise a check failed in the child";
    EXPECT_EQ(bytesOf(path) == before, true) << "its bytes are as they were";
    for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(std::filesystem::exists(path + side)) << side;
}

}  // namespace
