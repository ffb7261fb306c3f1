#pragma once
// A data file as the file system holds it: its bytes, and the side files SQLite keeps beside it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The side files that stand beside `path`, named by their endings ("-wal-shm"), "" for none.
inline std::string sideFiles(const std::string& path) {
    std::string found;
    for (const char* side : {"-wal", "-shm", "-journal"})
        if (std::filesystem::exists(path + side)) found += side;
    return found;
}

}  // namespace testing_support
