// Times the real main window's commands on large lists, side by side with
// the floor (the least work the command needs) and with the usual Qt ways.
//
//   bench_lists [N ...]          one table of medians for each N (entries per list)
//   bench_lists --memory N       (internal) peak memory of a process loading 2 x N
#include "lists/ListFiles.h"
#include "lists/Unit1.h"
#include "platform/LargeBuffer.h"
#include "platform/Paths.h"

#include <QDir>

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QSaveFile>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Median time of `runs` runs after one warm-up run; `prepare` runs untimed
// before each.
double Median(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        work();
        const double ms = Milliseconds(Clock::now() - start);
        if (i > 0)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Medians of two pieces of work run in turn, so that both meet the same
// state of the disk and the caches.
std::pair<double, double> MediansInTurn(int runs, const std::function<void()> &first,
                                        const std::function<void()> &second)
{
    std::vector<double> a, b;
    for (int i = 0; i <= runs; ++i) {
        for (auto [work, times] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
            const auto start = Clock::now();
            (*work)();
            if (i > 0)
                times->push_back(Milliseconds(Clock::now() - start));
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Deterministic titles of 10 to 60 bytes, Latin and Cyrillic.
std::string MakeListFile(std::size_t count, unsigned seed)
{
    static const char *const words[] = {"Quest",  "Legends", "Ведьмак", "Дикая",   "Охота", "Dark",   "Souls",
                                        "Космос", "War",     "Portal",  "Сталкер", "Tomb",  "Raider", "Heroes"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(count * 40);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t target = 10 + random() % 51;
        std::string title = std::to_string(i);
        while (title.size() < target) {
            title += ' ';
            title += words[random() % std::size(words)];
        }
        while (title.size() > target) // cut back to the length, keeping UTF-8 whole
            do
                title.pop_back();
            while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80 &&
                   title.size() > target);
        text += title;
        text += "\r\n";
    }
    return text;
}

void WriteFile(const std::string &path, const std::string &text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        qFatal("cannot write %s", path.c_str());
}

std::string ReadFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path.c_str());
    return file.readAll().toStdString();
}

// The floor for loading: read both files whole and find every line start,
// into memory as cheap to touch as the list box's.
using Starts = std::vector<std::size_t, LargeAllocator<std::size_t>>;
void ReadAndIndex(const std::string &path, Starts &starts)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    LargeBytes bytes = NewLargeBytes(static_cast<std::size_t>(size));
    if (::read(fd, bytes.get(), static_cast<std::size_t>(size)) != size)
        qFatal("short read");
    ::close(fd);
    Starts().swap(starts);
    const char *p = bytes.get();
    const char *end = p + size;
    while (p < end) {
        starts.push_back(static_cast<std::size_t>(p - bytes.get()));
        const void *lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        p = lf ? static_cast<const char *>(lf) + 1 : end;
    }
}

// The floor for saving: write the same bytes to a temporary file, flush, rename.
void WriteFlushRename(const std::string &path, const std::string &text)
{
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        qFatal("short write");
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
}

QStringList DecodeLines(const std::string &path)
{
    const QString text = QString::fromUtf8(QByteArray::fromStdString(ReadFile(path)));
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A field of /proc/self/status in KiB: VmRSS now, VmHWM at its peak. (Not
// getrusage: a child's ru_maxrss starts from its parent's at the fork.)
long StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

void Flush(QWidget &window)
{
    QApplication::processEvents();
    window.repaint();
}

// Times a usual Qt list view, two of them placed where the main window's
// lists are, filled from both files and shown.
template <class View, class Fill>
double TimePeerLoad(int runs, const std::string &path1, const std::string &path2, Fill fill)
{
    return Median(runs, [&] {
        QWidget window;
        View view1(&window), view2(&window);
        view1.setGeometry(8, 48, 273, 265);
        view2.setGeometry(344, 48, 273, 265);
        fill(view1, DecodeLines(path1));
        fill(view2, DecodeLines(path2));
        window.show();
        Flush(window);
    });
}

int MeasureMemory(std::size_t count)
{
    TForm1 form;
    form.show();
    Flush(form);
    const long before = StatusKiB("VmRSS");
    form.Button8Click(nullptr);
    Flush(form);
    const long peak = StatusKiB("VmHWM");
    std::printf("%ld %ld\n", before, peak);
    return form.ListBox1->Count() == static_cast<int>(count) ? 0 : 1;
}

struct Row {
    std::string name;
    double ours;
    double reference;
    std::string referenceName;
};

void Print(const std::vector<Row> &rows)
{
    std::printf("| measure | Marvolin | compared with | that | ratio |\n|---|---:|---|---:|---:|\n");
    for (const Row &row : rows) {
        if (row.referenceName.empty())
            std::printf("| %s | %.2f ms | | | |\n", row.name.c_str(), row.ours);
        else
            std::printf("| %s | %.2f ms | %s | %.2f ms | %.2f |\n", row.name.c_str(), row.ours,
                        row.referenceName.c_str(), row.reference, row.ours / row.reference);
    }
}

void Benchmark(std::size_t count)
{
    const std::string path1 = ListFilePath(TListFile::InProgress, TFileUse::Load);
    const std::string path2 = ListFilePath(TListFile::Completed, TFileUse::Load);
    const std::string text1 = MakeListFile(count, 1);
    const std::string text2 = MakeListFile(count, 2);
    WriteFile(path1, text1);
    WriteFile(path2, text2);
    const int runs = count >= 1000000 ? 9 : 15;
    const int peerRuns = count >= 1000000 ? 1 : 5;

    TForm1 form;
    form.show();
    Flush(form);
    std::vector<Row> rows;

    // Load, against the floor and the usual Qt ways.
    Starts starts;
    const auto [load, floorLoad] = MediansInTurn(
        runs,
        [&] {
            form.Button8Click(nullptr);
            Flush(form);
        },
        [&] {
            ReadAndIndex(path1, starts);
            ReadAndIndex(path2, starts);
        });
    const double widgetLoad = TimePeerLoad<QListWidget>(
        peerRuns, path1, path2, [](QListWidget &list, const QStringList &lines) { list.addItems(lines); });
    const double modelLoad =
        TimePeerLoad<QListView>(peerRuns, path1, path2, [](QListView &view, const QStringList &lines) {
            view.setUniformItemSizes(true);
            view.setModel(new QStringListModel(lines, &view));
        });
    rows.push_back({"load both lists", load, floorLoad, "read whole + find line starts"});
    rows.push_back({"load both lists", load, widgetLoad, "QListWidget::addItems"});
    rows.push_back({"load both lists", load, modelLoad, "QStringListModel"});

    // Save, against writing the same bytes safely.
    const std::string savePath = ListFilePath(TListFile::InProgress, TFileUse::Save);
    const auto [save, floorSave] = MediansInTurn(
        runs, [&] { form.Button7Click(nullptr); },
        [&] {
            WriteFlushRename(savePath, text1);
            WriteFlushRename(ListFilePath(TListFile::Completed, TFileUse::Save), text2);
        });
    rows.push_back({"save both lists", save, floorSave, "write + fsync + rename"});

    // Each list command on the full lists, with the repaint that follows.
    const auto command = [&](const char *name, const std::function<void()> &prepare,
                             const std::function<void()> &work) {
        rows.push_back({name,
                        Median(
                            runs,
                            [&] {
                                work();
                                Flush(form);
                            },
                            prepare),
                        0, ""});
    };
    const auto select = [&](TListBox *list, bool last) { list->SetItemIndex(last ? list->Count() - 1 : 0); };
    command(
        "add", [&] { form.Edit1->setText(QStringLiteral("Ведьмак 3: Дикая Охота")); },
        [&] { form.Button1Click(nullptr); });
    for (bool last : {false, true}) {
        const std::string where = last ? " last entry" : " first entry";
        command((">>" + where).c_str(), [&] { select(form.ListBox1, last); }, [&] { form.Button3Click(nullptr); });
        command(("<<" + where).c_str(), [&] { select(form.ListBox2, last); }, [&] { form.Button4Click(nullptr); });
        command(("Удалить" + where).c_str(),
                [&] {
                    select(form.ListBox1, last);
                    select(form.ListBox2, last);
                },
                [&] { form.Button6Click(nullptr); });
    }

    // Type-ahead at its worst: a key that no entry starts with, so the whole
    // list is searched. A pause before each key makes it a fresh search.
    command(
        "type-ahead, no match", [&] { QTest::qWait(QApplication::keyboardInputInterval() + 1); },
        [&] { form.ListBox1->KeyboardSearch(QStringLiteral("ж")); });

    std::printf("\n### %zu entries in each list (files %.1f MB)\n\n", count,
                static_cast<double>(text1.size() + text2.size()) / 1e6);
    Print(rows);

    // Peak memory of a fresh process that loads both lists.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--memory", QString::number(count)});
    child.waitForFinished(-1);
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    if (kib.size() == 2) {
        const double added = static_cast<double>(kib[1].toLong() - kib[0].toLong()) * 1024;
        std::printf("\npeak memory added by both lists: %.1f MB, %.2f x the files' %.1f MB\n", added / 1e6,
                    added / static_cast<double>(text1.size() + text2.size()),
                    static_cast<double>(text1.size() + text2.size()) / 1e6);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir data;
    if (!qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QDir().mkpath(QString::fromStdString(UserDataFolder() + "/marvolin"));

    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory(std::stoul(argv[2]));

    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::stoul(argv[i]));
    if (counts.empty())
        counts = {10000, 100000, 1000000};
    for (std::size_t count : counts)
        Benchmark(count);
    return 0;
}
