#pragma once
// Moves noted in a file for another file: a change spanning two database files commits in one of
// them first, together with a note of what the other still has to take on, and drops the note once
// the other has committed. A program stopped in between leaves the note, and whoever reads it
// next finishes the change from what is stored. The notes are rows of the file's table
// _noted_moves, made when the first is written.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/table_file.h"

namespace files {

// Notes, in `file`'s database and in the transaction open on it, that `what` moves from `from` to
// `to` (texts in the code page records hold).
int noteMove(TableFile& file, std::string_view what, std::string_view from, std::string_view to);
// The moves of kind `what` noted in `file`'s database, oldest first (none in a file without notes).
int notedMoves(TableFile& file, std::string_view what, std::vector<std::pair<std::string, std::string>>* moves);
// Drops one noted move (in the transaction open on the file, if any).
int dropNotedMove(TableFile& file, std::string_view what, std::string_view from, std::string_view to);

}  // namespace files
