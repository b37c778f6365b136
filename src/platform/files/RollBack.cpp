// SPDX-License-Identifier: GPL-3.0-or-later
// Putting a stopped save's lists back as they were, where it cannot be
// finished and some of them are new already.
#include "CommitRecord.h"

#include "Disk.h"
#include "Leftovers.h"
#include "base/PathParts.h"

#include <set>

namespace marvolin::batch {

namespace {

// Where a list's bytes from before the save are: in its generation, or
// else in the backup the save made of it; nothing where neither was kept.
std::string KeptBefore(const std::vector<Move> &moves, const Move &list)
{
    const std::string name = NameOf(list.to);
    for (const Move &move : moves)
        if (move.how == Move::How::Generation && disk::Exists(InFolder(move.to, name)))
            return InFolder(move.to, name);
    for (const Move &move : moves)
        if (move.how == Move::How::Backup && move.to == list.to + ".bak" && !disk::Exists(move.from))
            return move.to;
    return {};
}

// What a list stands as: the one the save wrote, the one before it, or
// neither (a person's).
enum class State { New, Before, Other };

State StateOf(const Move &list, const std::string &before)
{
    const Parts sizes = PartsOf(list.size), files = PartsOf(list.identity);
    if (sizes.hasBefore ? !before.empty() && disk::SameBytes(list.to, before) : !disk::Exists(list.to))
        return State::Before;
    // A list written over keeps its new file until the record is gone,
    // and is the same file throughout.
    const bool fromThere = disk::Exists(list.from), writtenOver = list.how == Move::How::WriteOver;
    if (writtenOver && fromThere ? disk::SameBytes(list.from, list.to)
                                 : !fromThere && IsFile(list.to, sizes.moved, writtenOver ? files.before : files.moved))
        return State::New;
    return State::Other;
}

// A name for the new list beside it, taken by no file.
std::string KeptName(const std::string &list, const std::string &mark)
{
    std::string name = list + ".stopped-save-" + mark;
    for (int taken = 2; disk::Exists(name) && taken <= kNameAttempts; ++taken)
        name = list + ".stopped-save-" + mark + "-" + std::to_string(taken);
    return name;
}

// Puts the list back from `before` (nothing: it was not there), the new
// one kept first under a name of its own.
int PutBack(const Move &list, const std::string &before, const std::string &mark)
{
    const std::string keptAs = KeptName(list.to, mark);
    if (list.how == Move::How::WriteOver) {
        // Its new file, where still there, is kept as the others are.
        if (!disk::Exists(list.from)) {
            TellWatcher(SaveStep::Kind::Copy, list.to, keptAs);
            if (const int error = disk::LinkOrCopy(list.to, keptAs, true))
                return error;
        }
        TellWatcher(SaveStep::Kind::WriteOver, before, list.to);
        return disk::WriteOver(before, list.to);
    }
    if (before.empty()) {
        TellWatcher(SaveStep::Kind::Rename, list.to, keptAs);
        return disk::Rename(list.to, keptAs);
    }
    TellWatcher(SaveStep::Kind::Link, list.to, keptAs);
    if (const int error = disk::LinkOrCopy(list.to, keptAs, false))
        return error;
    // A copy of its own: the generation stays the pair it was, whatever
    // is done to the list later.
    const std::string copy = TemporaryName(list.to);
    TellWatcher(SaveStep::Kind::Copy, before, copy);
    int error = disk::LinkOrCopy(before, copy, true);
    if (error == 0) {
        TellWatcher(SaveStep::Kind::Replace, copy, list.to);
        error = disk::Replace(copy, list.to);
    }
    if (error != 0)
        disk::Remove(copy);
    return error;
}

} // namespace

int RollBack(const std::vector<Move> &moves, const std::string &mark, std::string &from)
{
    std::vector<std::pair<const Move *, std::string>> newLists;
    bool beforeToo = false;
    for (const Move &move : moves) {
        if (move.how != Move::How::Replace && move.how != Move::How::WriteOver)
            continue;
        const std::string before = KeptBefore(moves, move);
        const State state = StateOf(move, before);
        if (state == State::Other)
            return 0; // a person's: left as it is
        if (state == State::New)
            newLists.emplace_back(&move, before);
        beforeToo = beforeToo || state == State::Before;
    }
    if (newLists.empty() || !beforeToo)
        return 0;
    for (const auto &[list, before] : newLists)
        if (before.empty() && list->size.find('/') != std::string::npos)
            return 0; // nothing to put back
    std::set<std::string> folders;
    for (const auto &[list, before] : newLists) {
        if (const int error = PutBack(*list, before, mark))
            return error;
        folders.insert(FolderOf(list->to));
        if (!before.empty())
            from = before.ends_with(".bak") ? before : FolderOf(before);
    }
    Unflushed unflushed;
    FlushFolders(folders, unflushed);
    return 0;
}

} // namespace marvolin::batch
