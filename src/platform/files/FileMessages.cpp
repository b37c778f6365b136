// SPDX-License-Identifier: GPL-3.0-or-later
// The failure messages of the file layer.
#include "files/FileMessages.h"

#include "files/Paths.h"

namespace marvolin {

// Gives `reason` a sentence of its own after the quoted path and adds no full stop, so the message
// ends just as the reason does.
std::string CreateErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot create file \"" + FullPath(path) + "\". " + reason;
}

std::string OpenErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}

// An empty `reason` is allowed here: the message then stops at the closing quotation mark, with no
// ". " left hanging.
std::string WriteErrorMessage(const std::string &path, const std::string &reason)
{
    std::string message = std::string(kWriteError) + " in file \"" + FullPath(path) + '"';
    return reason.empty() ? message : message + ". " + reason;
}

std::string FlushErrorMessage(const std::string &folder, const std::string &reason)
{
    return "Saved, but cannot flush folder \"" + FullPath(folder) + "\" to disk. " + reason;
}

std::string ForeignFolderReason(const std::string &owner, bool othersMayWrite)
{
    // The brackets keep the shared ending on both wordings: `+` binds tighter than `?:`, so
    // without them it would join only the second.
    return (othersMayWrite ? "The folder is \"" + owner + "\"'s, but other users may write to it"
                           : "The folder belongs to another user, \"" + owner + "\"") +
           "; lists are kept only in a folder of your own";
}

std::string ForeignRecordFolderReason(const std::string &owner, bool othersMayWrite)
{
    return (othersMayWrite ? "The folder is \"" + owner + "\"'s, but other users may write to it"
                           : "The folder belongs to another user, \"" + owner + "\"") +
           "; the records of stopped saves are kept only in a folder of your own";
}

// `reason` lands mid-message and gets its full stop here, so it should come without one, as
// ChangedSinceReason returns it.
std::string SetAsideMessage(const std::string &record, const std::string &keptAs, const std::string &reason)
{
    return "The stopped save's record \"" + FullPath(record) + "\" was not followed. " + reason +
           ". It was set aside as \"" + FullPath(keptAs) + "\"; loading and saving go on";
}

// Reads as a follow-on to a sentence naming the record, which "it" refers to. An empty
// `putBackFrom` means that no step was taken, so there is no folder or file to name.
std::string ChangedSinceReason(const std::string &path, const std::string &mark, const std::string &putBackFrom)
{
    const std::string done =
        putBackFrom.empty() ? "none of its steps was taken"
                            : "the lists it had put in place already were put back as they were before it, from \"" +
                                  FullPath(putBackFrom) + "\"";
    // `mark` goes in as given, without FullPath, since it is part of a name: "7" gives
    // ".stopped-save-7".
    return "\"" + FullPath(path) + "\", which it names, was changed or removed since; " + done +
           ", and the new files it left are kept beside the lists, their names ending in \".stopped-save-" + mark +
           "\"";
}

std::string ChangedElsewhereMessage(const std::string &path, const std::string &keptIn)
{
    return "File \"" + FullPath(path) +
           "\" was changed by another program since it was loaded or saved here. Saved all the same; the "
           "version it replaced is kept in \"" +
           FullPath(keptIn) + "\"";
}

// Serves as the `reason` of CreateErrorMessage when FileBatch::Add meets one file twice: Cannot
// create file "b". It is the same file as "a", each path in full.
std::string SameFileReason(const std::string &other)
{
    return "It is the same file as \"" + FullPath(other) + "\"";
}

// `readBytes` counts the text before the NUL, not the NUL itself: 12 means that the thirteenth
// byte is the NUL.
std::string CutShortMessage(const std::string &path, std::size_t readBytes)
{
    return "File \"" + FullPath(path) + "\" cannot be read whole as text: a NUL byte stands after the first " +
           std::to_string(readBytes) +
           " bytes of its text, and only the titles before it were loaded. The file is kept as it " +
           "is (\".original\") when the lists are next saved";
}

} // namespace marvolin
