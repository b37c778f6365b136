// SPDX-License-Identifier: GPL-3.0-or-later
// Times the real main window's list commands on large lists against the
// floor (the least work a command needs) and against Qt's own list views.
//
//   bench_lists [--runs R] [N ...]   markdown tables on standard output, and
//                                    one "@goal|..." line per goal measured
//   bench_lists --memory             peak memory over title lengths and sizes
//   bench_lists --second-load-memory [R]  peak over a first and a second load,
//                                    read from outside R fresh processes
//   bench_lists --commands N         each command on 2 x N short titles
//   bench_lists --converting N       saves that convert, on 2 x N titles
//
// First loads and first saves are timed in fresh processes, as a user's
// first click meets them: the kernel zeroing fresh pages is most of their
// cost. Whatever is compared runs in turn with ours, so both meet the same
// state of the caches and the disk; every row gives min / median / max.
#include "BenchSetUp.h"
#include "LoadFloor.h"
#include "ListFiles.h"
#include "widgets/TApplication.h"
#include "Native.h"
#include "Unit1.h"
#include "store/LargeBuffer.h"
#include "files/FileBatch.h"
#include "files/Paths.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <functional>
#include <random>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include <immintrin.h>

using namespace marvolin;
using bench::Indexed;
using bench::ReadAndIndex;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Time(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return Milliseconds(Clock::now() - start);
}

struct Spread {
    std::vector<double> times;
    double Min() const { return *std::min_element(times.begin(), times.end()); }
    double Max() const { return *std::max_element(times.begin(), times.end()); }
    double Median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

QString Describe(const Spread &spread)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(spread.Min(), 0, 'f', 1)
        .arg(spread.Median(), 0, 'f', 1)
        .arg(spread.Max(), 0, 'f', 1);
}

// Pieces of work run in turn, `runs` times each after one untimed round.
std::vector<Spread> InTurn(int runs, const std::vector<std::function<double()>> &works)
{
    std::vector<Spread> spreads(works.size());
    for (int round = 0; round <= runs; ++round)
        for (std::size_t i = 0; i < works.size(); ++i) {
            const double ms = works[i]();
            if (round > 0)
                spreads[i].times.push_back(ms);
        }
    return spreads;
}

const std::vector<const char *> kLatinAndCyrillic = {"Quest",   "Legends", "Ведьмак", "Дикая", "Охота",
                                                     "Dark",    "Souls",   "Космос",  "War",   "Portal",
                                                     "Сталкер", "Tomb",    "Raider",  "Heroes"};
const std::vector<const char *> kJapanese = {"ゼルダの伝説", "ファイナル", "ファンタジー", "ドラゴン", "クエスト",
                                             "ペルソナ",     "龍が如く",   "モンスター",   "ハンター", "鉄拳"};

// Deterministic titles of `shortest` to `longest` bytes, Latin and Cyrillic
// (or others' words).
std::string MakeListFile(std::size_t count, unsigned seed, std::size_t shortest = 10, std::size_t longest = 60,
                         const std::vector<const char *> &words = kLatinAndCyrillic)
{
    std::mt19937 random(seed);
    std::string text;
    text.reserve(count * (longest + shortest) / 2 + count * 2);
    std::string title;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t target = shortest + random() % (longest - shortest + 1);
        title = std::to_string(i);
        while (title.size() < target) {
            title += ' ';
            title += words[random() % words.size()];
        }
        // Cut back to whole UTF-8 characters, then pad to the length.
        const auto continues = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
        while (title.size() > target) {
            while (continues(title.back()))
                title.pop_back();
            title.pop_back();
        }
        title.append(target - title.size(), ' ');
        text += title;
        text += "\r\n";
    }
    return text;
}

// The same titles as the old program wrote them on a Russian (or another) Windows.
std::string InCodePage(const std::string &utf8, const char *codePage = "CP1251")
{
    const iconv_t converter = iconv_open(codePage, "UTF-8");
    std::string bytes(utf8.size(), '\0');
    char *in = const_cast<char *>(utf8.data()), *out = bytes.data();
    std::size_t inLeft = utf8.size(), outLeft = bytes.size();
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    bytes.resize(bytes.size() - outLeft);
    return bytes;
}

void WriteFile(const std::string &path, const std::string &text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        qFatal("cannot write %s", path.c_str());
}

std::string ListPath(int list)
{
    return ListFilePath(list == 1 ? TGameList::InProgress : TGameList::Completed, TFileUse::Load);
}

std::size_t FileBytes()
{
    return static_cast<std::size_t>(QFile(QString::fromStdString(ListPath(1))).size() +
                                    QFile(QString::fromStdString(ListPath(2))).size());
}

// Makes the system hand memory over and take it back, right before a timed
// command on either side. This virtual machine gives freed memory back to
// its host within about two seconds, and memory the host must supply again
// costs up to 30 times more to touch (128 MB of fresh huge pages: 20 ms
// right after such a free, 300 ms later); freed in huge pages, it serves
// both a list's huge pages and the page cache a save writes into. The peak
// resident memory is then counted again from here.
void TouchAndFree()
{
    static const std::size_t bytes = std::max<std::size_t>(std::size_t{256} << 20, 3 * FileBytes());
    auto *block =
        static_cast<char *>(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (block == MAP_FAILED)
        return;
    ::madvise(block, bytes, MADV_HUGEPAGE);
    for (std::size_t at = 0; at < bytes; at += 4096)
        static_cast<volatile char *>(block)[at] = 1;
    ::munmap(block, bytes);
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs); // VmHWM back to VmRSS
        std::fclose(refs);
    }
}

// The floor for saving: write the same bytes to a file of its own beside the
// list file, flush it, rename it in place.
void WriteFlushRename(const std::string &path, const std::string &text)
{
    const std::string temporary = path + ".floor.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        qFatal("short write");
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), (path + ".floor").c_str());
}

std::string ReadFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path.c_str());
    return file.readAll().toStdString();
}

// The design the custom list box replaced: a QListView with uniform item
// sizes over a model of the file's bytes and line starts, decoding a row
// only when the view asks for it.
class ByteListModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(starts_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const char *entry = file_.text.get() + starts_[static_cast<std::size_t>(index.row())];
        return QString::fromLocal8Bit(entry, static_cast<qsizetype>(std::strcspn(entry, "\r\n")));
    }
    void Load(const std::string &path)
    {
        beginResetModel();
        file_ = ReadAndIndex(path);
        file_.text.get()[QFile(QString::fromStdString(path)).size()] = '\0';
        const auto *starts = reinterpret_cast<const std::uint32_t *>(file_.starts.get());
        starts_.assign(starts, starts + file_.count);
        endResetModel();
    }
    void RemoveFirst()
    {
        beginRemoveRows({}, 0, 0);
        starts_.erase(starts_.begin());
        endRemoveRows();
    }

private:
    Indexed file_;
    std::vector<std::uint32_t> starts_;
};

QStringList DecodeLines(const std::string &path)
{
    return QString::fromUtf8(QByteArray::fromStdString(ReadFile(path)))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Lets the window paint what changed, as the event loop would after a click,
// and runs what a view put off to the next round of the loop (an item
// view's relayout after a change is a zero-time timer), so that its cost is
// not left to whatever is timed next.
void Flush(QWidget &)
{
    QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

// Shows the main window as a user meets it: on the screen, and no click for
// the first quarter of a second (none comes sooner from a person), during
// which the program does what it does while idle.
void ShowAsAUserMeetsIt(TForm1 &form)
{
    Native(&form)->show();
    Flush(*Native(&form));
    QEventLoop idle;
    QTimer::singleShot(250, &idle, &QEventLoop::quit);
    idle.exec();
}

// Two views placed where the main window's lists are.
template <class View> struct PeerWindow {
    QWidget window;
    View view1{&window}, view2{&window};
    PeerWindow()
    {
        view1.setGeometry(8, 48, 273, 265);
        view2.setGeometry(344, 48, 273, 265);
        view1.setUniformItemSizes(true);
        view2.setUniformItemSizes(true);
    }
};

// The byte-string peer: both list files in models of their bytes, shown.
struct ByteListPeer {
    ByteListModel model1, model2;
    PeerWindow<QListView> views;
    ByteListPeer()
    {
        model1.Load(ListPath(1));
        model2.Load(ListPath(2));
        views.view1.setModel(&model1);
        views.view2.setModel(&model2);
        views.window.show();
        Flush(views.window);
    }
};

// A field of /proc/self/status in KiB: VmRSS now, VmHWM at its peak.
long StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// --- fresh processes ---------------------------------------------------------

// The first "Загрузка" of a run and the one after it, each with its repaint;
// the memory before, and at its peak after each command and after each
// repaint (the first repaint of lists that gained scroll bars costs Qt's
// style caches some memory of its own, whatever the lists hold).
int ChildLoad()
{
    TForm1 form;
    ShowAsAUserMeetsIt(form);
    const long before = StatusKiB("VmRSS");
    std::vector<double> values;
    for (int load = 0; load < 2; ++load) {
        TouchAndFree();
        const double command = Time([&] { form.Button8Click(nullptr); });
        const long lists = StatusKiB("VmHWM");
        const double repaint = Time([&] { Flush(*Native(&form)); });
        values.insert(values.end(), {command + repaint, static_cast<double>(lists - before),
                                     static_cast<double>(StatusKiB("VmHWM") - before)});
    }
    for (double value : values)
        std::printf("%.3f ", value);
    std::printf("\n");
    return 0;
}

// A first and a second "Загрузка", each with its repaint, when the parent
// says: it reads the memory from outside before and after.
int ChildTwoLoads()
{
    TForm1 form;
    ShowAsAUserMeetsIt(form);
    char line[16];
    std::printf("ready\n");
    std::fflush(stdout);
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int load = 0; load < 2; ++load) {
        form.Button8Click(nullptr);
        Flush(*Native(&form));
    }
    std::printf("done\n");
    std::fflush(stdout);
    return std::fgets(line, sizeof line, stdin) ? 0 : 1;
}

// Resident memory of a window before 1,000,000 titles are added through
// "Добавить", with them, and after "Удалить" took them all again.
int ChildAddAndDeleteAll()
{
    TForm1 form;
    ShowAsAUserMeetsIt(form);
    const long before = StatusKiB("VmRSS");
    for (int title = 0; title < 1'000'000; ++title) {
        form.Edit1->SetText("Game title number " + std::to_string(title));
        form.Button1Click(nullptr);
        // As a user's clicks come, with the window's events handled between.
        if (title % 1000 == 0)
            QCoreApplication::processEvents();
    }
    Flush(*Native(&form));
    const long full = StatusKiB("VmRSS");
    for (int title = 0; form.ListBox1->Count() > 0; ++title) {
        form.ListBox1->SetItemIndex(0);
        form.Button6Click(nullptr);
        if (title % 1000 == 0)
            QCoreApplication::processEvents();
    }
    Flush(*Native(&form));
    std::printf("%ld %ld %ld\n", before, full, StatusKiB("VmRSS"));
    return 0;
}

int ChildFloorLoad()
{
    const auto both = [] {
        TouchAndFree();
        return Time([] { const auto both = bench::ReadAndIndexBoth(ListPath(1), ListPath(2)); });
    };
    const double first = both();
    std::printf("%.3f %.3f\n", first, both());
    return 0;
}

// The first "Сохранить" of a run (which keeps the backups), the next, and
// one after a title is added (which keeps a generation of the lists it
// replaces, and removes the oldest once there are more than eleven).
int ChildSave()
{
    TForm1 form;
    ShowAsAUserMeetsIt(form);
    form.Button8Click(nullptr);
    Flush(*Native(&form));
    ::sync(); // an empty queue at the disk, as for the floor
    const auto save = [&] {
        TouchAndFree();
        return Time([&] { form.Button7Click(nullptr); });
    };
    const double first = save(), later = save();
    form.Edit1->SetText("Ведьмак 3");
    form.Button1Click(nullptr);
    std::printf("%.3f %.3f %.3f\n", first, later, save());
    return 0;
}

// A save after a title is added where the thinning then removes a
// generation as large as the lists (eleven kept already, by an earlier
// version's names: the oldest but the first goes): the save's time, to
// its return, and the thinning's, to the process's end.
int ChildPruningSave()
{
    const QString backups = QString::fromStdString(BackupFolders().front());
    QDir(backups).removeRecursively();
    const std::string text1 = ReadFile(ListPath(1)), text2 = ReadFile(ListPath(2));
    for (int day = 1; day <= 11; ++day) {
        const QString name = QStringLiteral("%1/2020-01-%2_12-00-00%3")
                                 .arg(backups)
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .arg(day == 1 ? QStringLiteral("_first") : QString());
        QDir().mkpath(name);
        // The large one an older pair of lists, one title fewer.
        const bool large = day == 2;
        WriteFile((name + "/database1.txt").toStdString(), large ? text1.substr(text1.find('\n') + 1) : "day\r\n");
        WriteFile((name + "/database2.txt").toStdString(), large ? text2.substr(text2.find('\n') + 1) : "");
    }
    TForm1 form;
    ShowAsAUserMeetsIt(form);
    form.Button8Click(nullptr);
    Flush(*Native(&form));
    form.Button7Click(nullptr); // the run's first save, with its backups
    form.Edit1->SetText("Ведьмак 3");
    form.Button1Click(nullptr);
    ::sync();
    TouchAndFree();
    const double save = Time([&] { form.Button7Click(nullptr); });
    const double thinning = Time([] { FileBatch::FinishPruning(); });
    if (QDir(backups + "/2020-01-02_12-00-00").exists())
        qFatal("the thinning removed nothing");
    std::printf("%.3f %.3f\n", save, thinning);
    return 0;
}

int ChildFloorSave()
{
    const std::string text1 = ReadFile(ListPath(1)), text2 = ReadFile(ListPath(2));
    ::sync(); // an empty queue at the disk, as for ours
    const auto both = [&] {
        TouchAndFree();
        return Time([&] {
            WriteFlushRename(ListPath(1), text1);
            WriteFlushRename(ListPath(2), text2);
        });
    };
    const double first = both(), later = both();
    std::printf("%.3f %.3f %.3f\n", first, later, both());
    return 0;
}

std::vector<double> RunChild(const char *mode, const QStringList &arguments = {})
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{mode} + arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("%s failed: %s", mode, child.readAllStandardError().constData());
    std::vector<double> values;
    for (const QByteArray &value : child.readAllStandardOutput().trimmed().split(' '))
        values.push_back(value.toDouble());
    return values;
}

// --- output ------------------------------------------------------------------

void Heading(const QString &text)
{
    std::printf("\n%s\n\n", qPrintable(text));
}

void TableHead()
{
    std::printf("| measure | Marvolin (min / median / max ms) | compared with | that (min / median / max ms) | ratio "
                "of medians |\n"
                "|---|---:|---|---:|---:|\n");
}

void Row(const QString &measure, const Spread &ours, const QString &peer = {}, const Spread &that = {})
{
    if (peer.isEmpty())
        std::printf("| %s | %s | | | |\n", qPrintable(measure), qPrintable(Describe(ours)));
    else
        std::printf("| %s | %s | %s | %s | %.2f |\n", qPrintable(measure), qPrintable(Describe(ours)), qPrintable(peer),
                    qPrintable(Describe(that)), ours.Median() / that.Median());
}

// A goal's line for the summary: what, ours, the yardstick, the ratio or
// value, the limit, met or not.
void Goal(const QString &goal, const QString &ours, const QString &that, double value, double limit)
{
    std::printf("@goal|%s|%s|%s|%.2f|%.2f|%s\n", qPrintable(goal), qPrintable(ours), qPrintable(that), value, limit,
                value <= limit ? "yes" : "no");
}

QString Ms(const Spread &spread)
{
    return QStringLiteral("%1 ms (%2)").arg(spread.Median(), 0, 'f', 1).arg(Describe(spread));
}

Spread Column(const std::vector<std::vector<double>> &runs, std::size_t column, double scale = 1)
{
    Spread spread;
    for (const auto &values : runs)
        spread.times.push_back(values.at(column) * scale);
    return spread;
}

// --- the benchmark for one list size ------------------------------------------

// The language the runs had, and the UTF-8 lists, back after runs in others.
void RestoreLanguageAndLists(const QByteArray &language, const std::string &text1, const std::string &text2)
{
    if (language.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", language);
    WriteFile(ListPath(1), text1);
    WriteFile(ListPath(2), text2);
}

// Saves of lists that must be converted (the old program's) or checked
// (UTF-8 of three-byte letters), against writing the UTF-8 they become.
void ConvertingSaves(std::size_t count, int runs, const std::string &text1, const std::string &text2)
{
    const std::string japanese1 = MakeListFile(count, 1, 10, 60, kJapanese);
    const std::string japanese2 = MakeListFile(count, 2, 10, 60, kJapanese);
    struct Kind {
        QString name;
        std::string file1, file2, utf81, utf82;
        const char *language;
    };
    const Kind kinds[] = {
        {QStringLiteral("Windows-1251"), InCodePage(text1), InCodePage(text2), text1, text2, "ru_RU.UTF-8"},
        {QStringLiteral("Shift-JIS"), InCodePage(japanese1, "CP932"), InCodePage(japanese2, "CP932"), japanese1,
         japanese2, "ja_JP.UTF-8"},
        {QStringLiteral("UTF-8 Japanese"), japanese1, japanese2, japanese1, japanese2, "ja_JP.UTF-8"},
    };
    const QByteArray language = qgetenv("LC_ALL");
    for (const Kind &kind : kinds) {
        qputenv("LC_ALL", kind.language);
        std::vector<std::vector<double>> saves, floor;
        for (int run = 0; run < runs; ++run) {
            WriteFile(ListPath(1), kind.file1);
            WriteFile(ListPath(2), kind.file2);
            saves.push_back(RunChild("--child-save"));
            WriteFile(ListPath(1), kind.utf81);
            WriteFile(ListPath(2), kind.utf82);
            floor.push_back(RunChild("--child-floor-save"));
        }
        const Spread first = Column(saves, 0), later = Column(saves, 1);
        const Spread floorFirst = Column(floor, 0), floorLater = Column(floor, 1);
        Row(QStringLiteral("first save, %1 lists, fresh process").arg(kind.name), first,
            QStringLiteral("floor: write + fsync + rename of the UTF-8"), floorFirst);
        Row(QStringLiteral("later save, %1 lists").arg(kind.name), later, QStringLiteral("floor, second time"),
            floorLater);
        Goal(QStringLiteral("first save of 2 × %L1 %2 titles ≤ 1.25 × write + flush + rename")
                 .arg(static_cast<qulonglong>(count))
                 .arg(kind.name),
             Ms(first), Ms(floorFirst), first.Median() / floorFirst.Median(), 1.25);
        Goal(QStringLiteral("later save of 2 × %L1 %2 titles ≤ 1.25 × write + flush + rename")
                 .arg(static_cast<qulonglong>(count))
                 .arg(kind.name),
             Ms(later), Ms(floorLater), later.Median() / floorLater.Median(), 1.25);
    }
    RestoreLanguageAndLists(language, text1, text2);
}

void Benchmark(std::size_t count, int runs)
{
    const std::string text1 = MakeListFile(count, 1), text2 = MakeListFile(count, 2);
    WriteFile(ListPath(1), text1);
    WriteFile(ListPath(2), text2);
    const double files = static_cast<double>(text1.size() + text2.size());
    const QString size = QStringLiteral("2 × %L1").arg(static_cast<qulonglong>(count));
    Heading(
        QStringLiteral("### %1 entries (titles of 10 to 60 bytes, files %2 MB)").arg(size).arg(files / 1e6, 0, 'f', 1));
    TableHead();

    // First and second load, each in a fresh process, in turn with the floor.
    std::vector<std::vector<double>> ours, floor;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(RunChild("--child-load"));
        floor.push_back(RunChild("--child-floor-load"));
    }
    const Spread firstLoad = Column(ours, 0), floorLoad = Column(floor, 0);
    Row(QStringLiteral("first load, fresh process"), firstLoad, QStringLiteral("floor: read whole + index line starts"),
        floorLoad);
    const Spread reload = Column(ours, 3), floorReload = Column(floor, 1);
    Row(QStringLiteral("second load, same process"), reload, QStringLiteral("floor, second time"), floorReload);
    if (count >= 1000000) { // the goal's sizes; below, fresh pages cost ours and the floor alike a larger share
        Goal(QStringLiteral("first load of %1 ≤ 1.25 × the floor").arg(size), Ms(firstLoad), Ms(floorLoad),
             firstLoad.Median() / floorLoad.Median(), 1.25);
        Goal(QStringLiteral("second load of %1 ≤ 1.25 × the floor's second time").arg(size), Ms(reload),
             Ms(floorReload), reload.Median() / floorReload.Median(), 1.25);

        // The old program's lists: the same titles in Windows-1251, told
        // from the user's own code page (Western here) by their words, and
        // decoded as they are drawn. In turn with the UTF-8 ones.
        const std::string legacy1 = InCodePage(text1), legacy2 = InCodePage(text2);
        std::vector<std::vector<double>> utf8Runs, legacyRuns;
        const QByteArray language = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
        for (int run = 0; run < runs; ++run) {
            WriteFile(ListPath(1), text1);
            WriteFile(ListPath(2), text2);
            utf8Runs.push_back(RunChild("--child-load"));
            WriteFile(ListPath(1), legacy1);
            WriteFile(ListPath(2), legacy2);
            legacyRuns.push_back(RunChild("--child-load"));
        }
        RestoreLanguageAndLists(language, text1, text2);
        const Spread legacyLoad = Column(legacyRuns, 0), utf8Load = Column(utf8Runs, 0);
        Row(QStringLiteral("first load, the old program's Windows-1251, fresh process"), legacyLoad,
            QStringLiteral("the same titles in UTF-8"), utf8Load);
        Goal(QStringLiteral("first load of %1 titles in Windows-1251 ≤ 1.25 × the same in UTF-8").arg(size),
             Ms(legacyLoad), Ms(utf8Load), legacyLoad.Median() / utf8Load.Median(), 1.25);
        const Spread legacyMemory = Column(legacyRuns, 2), utf8Memory = Column(utf8Runs, 2);
        Goal(QStringLiteral("peak memory of that load ≤ the same in UTF-8"),
             QStringLiteral("%1 MB").arg(legacyMemory.Median() / 1024, 0, 'f', 1),
             QStringLiteral("%1 MB").arg(utf8Memory.Median() / 1024, 0, 'f', 1),
             legacyMemory.Median() / utf8Memory.Median(), 1.0);
        ConvertingSaves(count, runs, text1, text2);
    }

    // First save of a run (it keeps the backups) and later saves.
    std::vector<std::vector<double>> saves, floorSaves;
    for (int run = 0; run < runs; ++run) {
        saves.push_back(RunChild("--child-save"));
        floorSaves.push_back(RunChild("--child-floor-save"));
    }
    const Spread firstSave = Column(saves, 0), floorFirstSave = Column(floorSaves, 0);
    const Spread laterSave = Column(saves, 1), floorLaterSave = Column(floorSaves, 1);
    Row(QStringLiteral("first save, fresh process (makes the backups)"), firstSave,
        QStringLiteral("floor: write + fsync + rename"), floorFirstSave);
    Row(QStringLiteral("later save"), laterSave, QStringLiteral("floor, second time"), floorLaterSave);
    const Spread changedSave = Column(saves, 2), floorChangedSave = Column(floorSaves, 2);
    Row(QStringLiteral("save after adding a title (keeps a generation)"), changedSave,
        QStringLiteral("floor, third time"), floorChangedSave);
    Goal(QStringLiteral("save of %1 ≤ 1.2 × the floor").arg(size), Ms(laterSave), Ms(floorLaterSave),
         laterSave.Median() / floorLaterSave.Median(), 1.2);
    Goal(QStringLiteral("first save of a run of %1 (with its backups) ≤ 1.2 × the floor").arg(size), Ms(firstSave),
         Ms(floorFirstSave), firstSave.Median() / floorFirstSave.Median(), 1.2);
    Goal(QStringLiteral("save of %1 after adding a title (with its generation) ≤ 1.2 × the floor").arg(size),
         Ms(changedSave), Ms(floorChangedSave), changedSave.Median() / floorChangedSave.Median(), 1.2);
    std::vector<std::vector<double>> pruningSaves;
    for (int run = 0; run < runs; ++run)
        pruningSaves.push_back(RunChild("--child-pruning-save"));
    const Spread pruningSave = Column(pruningSaves, 0), thinning = Column(pruningSaves, 1);
    Row(QStringLiteral("save after adding a title, a generation of the lists' size then thinned away"), pruningSave,
        QStringLiteral("floor, third time"), floorChangedSave);
    Row(QStringLiteral("that thinning, after the save returned"), thinning, QStringLiteral("floor, third time"),
        floorChangedSave);
    Goal(QStringLiteral("save of %1 that a thinning follows ≤ 1.2 × the floor").arg(size), Ms(pruningSave),
         Ms(floorChangedSave), pruningSave.Median() / floorChangedSave.Median(), 1.2);

    // Reloads in one process against Qt's own views, in turn.
    TForm1 form;
    Native(&form)->show();
    Flush(*Native(&form));
    const int peerRuns = count >= 1000000 ? 3 : 5;
    const bool widgets = count <= 1000000; // a QListWidget of 2 x 5,000,000 takes minutes a run
    std::vector<std::function<double()>> works = {
        [&] {
            return Time([&] {
                form.Button8Click(nullptr);
                Flush(*Native(&form));
            });
        },
        [&] {
            return Time([&] {
                PeerWindow<QListView> peer;
                auto *model1 = new QStringListModel(DecodeLines(ListPath(1)), &peer.window);
                auto *model2 = new QStringListModel(DecodeLines(ListPath(2)), &peer.window);
                peer.view1.setModel(model1);
                peer.view2.setModel(model2);
                peer.window.show();
                Flush(peer.window);
            });
        },
        [&] { return Time([&] { ByteListPeer peer; }); },
    };
    if (widgets)
        works.push_back([&] {
            return Time([&] {
                PeerWindow<QListWidget> peer;
                peer.view1.addItems(DecodeLines(ListPath(1)));
                peer.view2.addItems(DecodeLines(ListPath(2)));
                peer.window.show();
                Flush(peer.window);
            });
        });
    const std::vector<Spread> loads = InTurn(peerRuns, works);
    Row(QStringLiteral("load, shown"), loads[0], QStringLiteral("QListView + QStringListModel"), loads[1]);
    Row(QStringLiteral("load, shown"), loads[0], QStringLiteral("QListView + byte-string model"), loads[2]);
    if (widgets)
        Row(QStringLiteral("load, shown"), loads[0], QStringLiteral("QListWidget"), loads[3]);

    // Removing the first entry: the command that tells a custom list from
    // a view that lays out every row again.
    {
        ByteListPeer peer;
        const std::vector<Spread> removes = InTurn(runs, {
                                                             [&] {
                                                                 form.ListBox1->SetItemIndex(0);
                                                                 form.ListBox2->SetItemIndex(0);
                                                                 return Time([&] {
                                                                     form.Button6Click(nullptr);
                                                                     Flush(*Native(&form));
                                                                 });
                                                             },
                                                             [&] {
                                                                 return Time([&] {
                                                                     peer.model1.RemoveFirst();
                                                                     peer.model2.RemoveFirst();
                                                                     Flush(peer.views.window);
                                                                 });
                                                             },
                                                         });
        Row(QStringLiteral("Удалить, first entry of both"), removes[0], QStringLiteral("QListView + byte-string model"),
            removes[1]);
    }

    const double kib = 1024 / files;
    std::printf("\npeak memory added, × the files' %.1f MB (min / median / max): first load %s (%s with its repaint), "
                "second load %s (%s)\n",
                files / 1e6, qPrintable(Describe(Column(ours, 1, kib))), qPrintable(Describe(Column(ours, 2, kib))),
                qPrintable(Describe(Column(ours, 4, kib))), qPrintable(Describe(Column(ours, 5, kib))));
}

// Each command with its repaint on 2 x N short titles, where moving the
// whole index would show.
void Commands(std::size_t count, int runs)
{
    WriteFile(ListPath(1), MakeListFile(count, 1, 15, 15));
    WriteFile(ListPath(2), MakeListFile(count, 2, 15, 15));
    TForm1 form;
    Native(&form)->show();
    form.Button8Click(nullptr);
    Flush(*Native(&form));
    const QString size = QStringLiteral("2 × %L1").arg(static_cast<qulonglong>(count));
    Heading(QStringLiteral("### Each command on %1 entries (titles of 15 bytes), with its repaint").arg(size));
    TableHead();
    double worst = 0;
    QString worstName;
    const auto command = [&](const QString &name, const std::function<void()> &prepare,
                             const std::function<void()> &work) {
        const Spread spread = InTurn(runs, {[&] {
                                         prepare();
                                         return Time([&] {
                                             work();
                                             Flush(*Native(&form));
                                         });
                                     }})[0];
        Row(name, spread);
        if (spread.Max() > worst) {
            worst = spread.Max();
            worstName = name;
        }
    };
    command(
        QStringLiteral("add"), [&] { Native(form.Edit1)->setText(QStringLiteral("Ведьмак 3: Дикая Охота")); },
        [&] { form.Button1Click(nullptr); });
    // Type-ahead searches a slice of the list per event; a key that nothing
    // matches leaves the rest to be searched between events.
    command(
        QStringLiteral("type-ahead key, nothing matching (a first slice searched, the rest between events)"),
        [&] { QTest::qWait(QApplication::keyboardInputInterval() + 1); },
        [&] { Native(form.ListBox1)->KeyboardSearch(QStringLiteral("ж")); });
    const Spread found = InTurn(runs, {[&] {
                                    QTest::qWait(QApplication::keyboardInputInterval() + 1);
                                    form.ListBox1->SetItemIndex(-1);
                                    return Time([&] {
                                        Native(form.ListBox1)->KeyboardSearch(QStringLiteral("в"));
                                        while (form.ListBox1->ItemIndex() < 0)
                                            QApplication::processEvents();
                                        Flush(*Native(&form));
                                    });
                                }})[0];
    Row(QStringLiteral(
            "type-ahead: until an entry added at the end is selected (events handled meanwhile; not one command)"),
        found);
    Goal(QStringLiteral("type-ahead on %1 with the match at the end: key to selection shown ≤ 100 ms").arg(size),
         Ms(found), QStringLiteral("a tenth of a second"), found.Median(), 100);
    const int middle = form.ListBox1->Count() / 2;
    for (const auto &[where, at] : {std::pair{"first", 0}, std::pair{"middle", 1}, std::pair{"last", 2}}) {
        const auto pick = [&, at = at](TListBox *list) {
            list->SetItemIndex(at == 0 ? 0 : at == 1 ? middle : list->Count() - 1);
        };
        command(
            QStringLiteral(">> %1 entry").arg(where), [&] { pick(form.ListBox1); },
            [&] { form.Button3Click(nullptr); });
        command(
            QStringLiteral("<< %1 entry").arg(where), [&] { pick(form.ListBox2); },
            [&] { form.Button4Click(nullptr); });
        command(
            QStringLiteral("Удалить %1 entry of both").arg(where),
            [&] {
                pick(form.ListBox1);
                pick(form.ListBox2);
            },
            [&] { form.Button6Click(nullptr); });
    }
    Goal(QStringLiteral("every command on %1 ≤ 16 ms (slowest run of any)").arg(size),
         QStringLiteral("%1 ms (%2)").arg(worst, 0, 'f', 1).arg(worstName), QStringLiteral("one frame"), worst, 16);
}

// A field of another process's /proc status in KiB.
long StatusKiBOf(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The peak resident memory a first and a second load of 2 x 1,000,000 add,
// x the files' bytes, read from outside each of `runs` fresh processes:
// the resident memory before, its peak reset there, the peak after.
void SecondLoadMemory(int runs)
{
    Heading(QStringLiteral("### Peak memory over a first and a second load of 2 × 1,000,000, × the files' bytes, read "
                           "from outside %1 fresh processes (min / median / max)")
                .arg(runs));
    std::printf("| titles of | files | peak added |\n|---|---:|---:|\n");
    double worst = 0;
    for (const auto &[shortest, longest] :
         std::vector<std::pair<std::size_t, std::size_t>>{{3, 3}, {15, 15}, {10, 60}}) {
        WriteFile(ListPath(1), MakeListFile(1000000, 1, shortest, longest));
        WriteFile(ListPath(2), MakeListFile(1000000, 2, shortest, longest));
        const double files = static_cast<double>(FileBytes());
        Spread peaks;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-two-loads")});
            const auto waitFor = [&child](const char *word) {
                while (!child.canReadLine())
                    if (!child.waitForReadyRead(60000))
                        qFatal("the child said no \"%s\"", word);
                if (child.readLine().trimmed() != word)
                    qFatal("the child said something else than \"%s\"", word);
            };
            waitFor("ready");
            const long before = StatusKiBOf(child.processId(), "VmRSS");
            QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(child.processId()));
            if (refs.open(QIODevice::WriteOnly))
                refs.write("5"); // its peak back to what it holds now
            refs.close();
            child.write("go\n");
            waitFor("done");
            const long peak = StatusKiBOf(child.processId(), "VmHWM");
            child.write("end\n");
            child.closeWriteChannel();
            child.waitForFinished(-1);
            peaks.times.push_back(static_cast<double>(peak - before) * 1024 / files);
        }
        std::printf("| %zu to %zu bytes | %.1f MB | %.2f / %.2f / %.2f |\n", shortest, longest, files / 1e6,
                    peaks.Min(), peaks.Median(), peaks.Max());
        worst = std::max(worst, peaks.Median());
    }
    Goal(QStringLiteral("peak memory over a first and a second load of 2 × 1,000,000 ≤ 1.5 × the files' bytes, from "
                        "outside (worst median, titles of 3 bytes and more)"),
         QStringLiteral("%1 ×").arg(worst, 0, 'f', 2), QStringLiteral("the files' bytes"), worst, 1.5);
}

// Peak memory of a fresh process's first and second load, over title
// lengths and list sizes.
void Memory()
{
    Heading(QStringLiteral("### Peak memory added by loading, × the files' bytes: first load / second load in a fresh "
                           "process, in brackets with the repaint after it"));
    // Empty and 1-byte titles are shown but not held to the goal: the index
    // needs 2 bytes for each entry, whose file takes 2 or 3.
    const std::vector<std::pair<std::size_t, std::size_t>> lengths = {{0, 0},   {1, 1},   {3, 3},    {6, 6},
                                                                      {15, 15}, {10, 60}, {200, 200}};
    std::printf(
        "| entries | empty titles | titles of 1 byte | 3 bytes | 6 bytes | 15 bytes | 10 to 60 bytes | 200 bytes "
        "|\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    double worst = 0, worstSecond = 0;
    QString worstCase;
    for (std::size_t count : {10000, 100000, 1000000}) {
        std::printf("| 2 × %s |", qPrintable(QStringLiteral("%L1").arg(static_cast<qulonglong>(count))));
        for (const auto &[shortest, longest] : lengths) {
            WriteFile(ListPath(1), MakeListFile(count, 1, shortest, longest));
            WriteFile(ListPath(2), MakeListFile(count, 2, shortest, longest));
            const double kib = 1024 / static_cast<double>(FileBytes());
            const std::vector<double> values = RunChild("--child-load");
            std::printf(" %.2f (%.2f) / %.2f (%.2f) |", values[1] * kib, values[2] * kib, values[4] * kib,
                        values[5] * kib);
            // The goals' size; below it a list's few fixed pages weigh more.
            const bool held = shortest >= 3 && count == 1000000;
            if (held && values[1] * kib > worst) {
                worst = values[1] * kib;
                worstCase = QStringLiteral("2 × %L1 titles of %2 to %3 bytes")
                                .arg(static_cast<qulonglong>(count))
                                .arg(shortest)
                                .arg(longest);
            }
            if (held)
                worstSecond = std::max(worstSecond, values[4] * kib);
        }
        std::printf("\n");
    }
    Goal(
        QStringLiteral("peak memory of a first load of 2 × 1,000,000 ≤ 1.5 × the files' bytes (worst case, titles of 3 "
                       "bytes and more)"),
        QStringLiteral("%1 ×").arg(worst, 0, 'f', 2), worstCase, worst, 1.5);
    const std::vector<double> added = RunChild("--child-add-delete");
    std::printf("\nresident memory of the window: %.1f MB before adding 1,000,000 titles, %.1f MB with them, %.1f MB "
                "after deleting them all\n",
                added[0] / 1024, added[1] / 1024, added[2] / 1024);
    Goal(QStringLiteral("memory after adding 1,000,000 titles and deleting them all ≤ 1.1 × before"),
         QStringLiteral("%1 MB").arg(added[2] / 1024, 0, 'f', 1),
         QStringLiteral("%1 MB before").arg(added[0] / 1024, 0, 'f', 1), added[2] / added[0], 1.1);
    Goal(QStringLiteral("peak memory of a second load of 2 × 1,000,000 ≤ 1.5 × the files' bytes (worst case, titles of "
                        "3 bytes and more)"),
         QStringLiteral("%1 ×").arg(worstSecond, 0, 'f', 2), QStringLiteral("the files' bytes"), worstSecond, 1.5);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir data;
    UseOwnFolderAndScreen(data);
    TApplication application(argc, argv);
    PrintNumbersPlainly();
    QDir().mkpath(QString::fromStdString(UserDataFolder() + "/marvolin"));

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == "--child-load")
        return ChildLoad();
    if (mode == "--child-two-loads")
        return ChildTwoLoads();
    if (mode == "--second-load-memory") {
        SecondLoadMemory(arguments.value(1, QStringLiteral("7")).toInt());
        return 0;
    }
    if (mode == "--child-add-delete")
        return ChildAddAndDeleteAll();
    if (mode == "--child-floor-load")
        return ChildFloorLoad();
    if (mode == "--child-save")
        return ChildSave();
    if (mode == "--child-pruning-save")
        return ChildPruningSave();
    if (mode == "--child-floor-save")
        return ChildFloorSave();
    if (mode == "--write-lists") {
        // Both list files of N titles of SHORTEST to LONGEST bytes, for a
        // load measured from outside.
        const std::size_t count = arguments.value(1).toULong();
        for (int list : {1, 2})
            WriteFile(ListPath(list), MakeListFile(count, static_cast<unsigned>(list), arguments.value(2).toULong(),
                                                   arguments.value(3).toULong()));
        return 0;
    }
    if (mode == "--memory") {
        Memory();
        return 0;
    }
    int runs = 7;
    int next = 0;
    if (mode == "--runs") {
        runs = arguments.value(1).toInt();
        next = 2;
    }
    if (arguments.value(next) == "--converting") {
        const std::size_t count = arguments.value(next + 1).toULong();
        TableHead();
        ConvertingSaves(count, runs, MakeListFile(count, 1), MakeListFile(count, 2));
        return 0;
    }
    if (arguments.value(next) == "--commands") {
        Commands(arguments.value(next + 1).toULong(), runs);
        return 0;
    }
    std::vector<std::size_t> counts;
    for (const QString &argument : arguments.mid(next))
        counts.push_back(argument.toULong());
    if (counts.empty())
        counts = {10000, 100000, 1000000, 5000000};
    for (std::size_t count : counts)
        Benchmark(count, runs);
    return 0;
}
