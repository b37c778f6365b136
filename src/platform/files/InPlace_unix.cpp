// Writing a list file over its own bytes, from a staging file, on Unix.
#include "InPlace_unix.h"

#include "Descriptor_unix.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>

namespace marvolin {

int OpenStagingElsewhere()
{
    const char *folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0')
        folder = "/tmp";
#ifdef O_TMPFILE
    const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return fd;
#endif
    // A file system without unnamed files: a named one, gone at once.
    std::string name = std::string(folder) + "/marvolin-XXXXXX";
    const int fd2 = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd2 >= 0)
        ::unlink(name.c_str());
    return fd2;
}

int ReserveRoom(int fd, off_t size)
{
#ifdef __linux__
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
#else
    (void)fd;
    (void)size;
#endif
    return 0;
}

int WriteOver(int to, int from, off_t size)
{
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = CopyAll(from, to))
        return error;
    if (::ftruncate(to, size) != 0 || ::fsync(to) != 0)
        return errno;
    return 0;
}

} // namespace marvolin
