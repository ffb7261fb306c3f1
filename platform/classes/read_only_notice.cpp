/*
 * Two process-wide sets of file paths share one mutex: paths already told of a read-only open, and
 * paths the user chose to read while another program held them locked. WritableAgain takes a path
 * out of both sets.
 */
#include "platform/classes/read_only_notice.h"

#include <mutex>
#include <set>

namespace cls {
namespace {

struct Told {
    std::mutex mutex;
    std::set<std::string> paths;
    std::set<std::string> readWhileLocked;
};

Told& told() {
    static Told t;
    return t;
}

}  // namespace

bool FirstReadOnlyNotice(const std::string& path) {
    auto& t = told();
    std::lock_guard lock(t.mutex);
    // insert's second is true only for the first caller since the path was last cleared.
    return t.paths.insert(path).second;
}

void WritableAgain(const std::string& path) {
    auto& t = told();
    std::lock_guard lock(t.mutex);
    t.paths.erase(path);
    t.readWhileLocked.erase(path);
}

void ChoseToReadWhileLocked(const std::string& path) {
    auto& t = told();
    std::lock_guard lock(t.mutex);
    t.readWhileLocked.insert(path);
}

bool ReadWhileLocked(const std::string& path) {
    auto& t = told();
    std::lock_guard lock(t.mutex);
    return t.readWhileLocked.count(path) != 0;
}

}  // namespace cls
