#include "platform/FileStream.h"

#include "platform/Exception.h"
#include "platform/ListStore.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <QFile>
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string CreateErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot create file \"" + FullPath(path) + "\". " + reason;
}

std::string OpenErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}

const char *const kWriteError = "Stream write error";
const char *const kReadError = "Stream read error";

} // namespace

std::string FullPath(const std::string &path)
{
    const QString full = QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath();
    return QDir::toNativeSeparators(full).toLocal8Bit().toStdString();
}

#ifndef _WIN32

namespace {

// Closes a descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Writes all bytes, going on after partial writes; false on a failure or
// when the system stops taking bytes (disk full, file-size limit).
bool WriteAll(int fd, const char *bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// How old a temporary file must be before a save takes it for a crash's
// leftover rather than another save under way.
constexpr qint64 kStaleTemporarySeconds = 3600;

// A save names its temporary file "<file>.<number>.tmp".
QString TemporaryFileName(const QString &file, const QString &number)
{
    return file + QLatin1Char('.') + number + QStringLiteral(".tmp");
}

void RemoveStaleTemporaryFiles(const QFileInfo &target)
{
    const QDateTime cutOff = QDateTime::currentDateTime().addSecs(-kStaleTemporarySeconds);
    const QString pattern = TemporaryFileName(target.fileName(), QStringLiteral("*"));
    const QRegularExpression ours(QRegularExpression::anchoredPattern(QRegularExpression::escape(target.fileName()) +
                                                                      QStringLiteral("\\.[0-9]+\\.tmp")));
    QDir folder = target.absoluteDir();
    for (const QFileInfo &file : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden))
        if (ours.match(file.fileName()).hasMatch() && file.lastModified() < cutOff)
            folder.remove(file.fileName());
}

void SyncFolder(const std::string &folder)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

FileText ReadWholeFile(const std::string &path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    if (S_ISDIR(info.st_mode))
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(EISDIR)));

    FileText text;
    text.size = static_cast<std::size_t>(info.st_size);
    text.bytes = ListStore::NewTextBuffer(text.size);
    std::size_t done = 0;
    while (done < text.size) {
        const ssize_t got = ::read(file.get(), text.bytes.get() + done, text.size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(kReadError);
        if (got == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    text.size = done;
    return text;
}

void WriteWholeFile(const std::string &path, const char *bytes, std::size_t size)
{
    const QFileInfo target(QString::fromLocal8Bit(path));
    const std::string folder = target.absolutePath().toLocal8Bit().toStdString();
    // Failing here is reported below, by the system's own reason for not
    // being able to create the file.
    QDir().mkpath(target.absolutePath());
    if (target.isDir())
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EISDIR)));

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary =
            TemporaryFileName(QString::fromLocal8Bit(path), QString::number(QRandomGenerator::global()->generate()))
                .toLocal8Bit()
                .toStdString();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));

    Descriptor file(fd);
    const bool written = WriteAll(file.get(), bytes, size) && ::fsync(file.get()) == 0;
    const bool closed = ::close(file.release()) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        throw EWriteError(kWriteError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    }
    SyncFolder(folder);
    RemoveStaleTemporaryFiles(target);
}

#else // _WIN32: Qt's file classes, with their own wording of the reason.

FileText ReadWholeFile(const std::string &path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(OpenErrorMessage(path, TrimErrorText(file.errorString().toLocal8Bit().toStdString())));
    FileText text;
    text.size = static_cast<std::size_t>(file.size());
    text.bytes = ListStore::NewTextBuffer(text.size);
    const qint64 got = file.read(text.bytes.get(), static_cast<qint64>(text.size));
    if (got < 0)
        throw EReadError(kReadError);
    text.size = static_cast<std::size_t>(got);
    return text;
}

void WriteWholeFile(const std::string &path, const char *bytes, std::size_t size)
{
    const QString name = QString::fromLocal8Bit(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(CreateErrorMessage(path, TrimErrorText(file.errorString().toLocal8Bit().toStdString())));
    if (file.write(bytes, static_cast<qint64>(size)) != static_cast<qint64>(size) || !file.commit())
        throw EWriteError(kWriteError);
}

#endif
