// Advisory folder locks on Unix: flock on the folder itself, shared or
// exclusive, waited for a little.
#include "files/FolderLock.h"

#include "base/Exception.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace marvolin {

namespace {
constexpr long kRetryNanoseconds = 10'000'000;
} // namespace

FolderLock::FolderLock(const std::string &folder, Use use)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int kind = use == Use::Reading ? LOCK_SH : LOCK_EX;
    for (long waited = 0; ::flock(fd, kind | LOCK_NB) != 0; waited += kRetryNanoseconds / 1'000'000) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int error = errno;
            ::close(fd);
            throw EFOpenError(OpenErrorMessage(folder, SystemErrorText(error)));
        }
        if (waited >= kWaitMilliseconds) {
            ::close(fd);
            throw EFOpenError(OpenErrorMessage(folder, kInUse));
        }
        const timespec pause{0, kRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    handle_ = fd;
}

FolderLock::~FolderLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_)); // closing lets the lock go
}

} // namespace marvolin
