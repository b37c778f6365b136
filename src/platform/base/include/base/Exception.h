// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace marvolin {

// Failures a command raises. The message is text in the program's encoding
// (UTF-8); the error box shows it as it stands (plus its full-stop rule).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

class EFCreateError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};
// Not a failure: the command did what it was asked, and the error box
// tells what the user should know besides (a stopped save's record set
// aside, a list read only in part).
class ENotice : public Exception {
    using Exception::Exception;
};

} // namespace marvolin
