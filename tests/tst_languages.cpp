// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in the user's language: Qt's own texts (the edit boxes' menu,
// the error box's button) are translated, and the layout stays left to right
// in every language, right-to-left ones too. Each language is a session of
// its own: a child process started in it.
#include "TestSupport.h"

#include "Native.h"
#include "Unit1.h"
#include "widgets/TApplication.h"
#include "Unit2.h"

#include <QAccessible>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace marvolin;

namespace {
const char *const kChildArgument = "--in-language";
const char *const kOldFilesChildArgument = "--old-files-in-language";

int LeftEdge(const QWidget *widget)
{
    return widget->mapToGlobal(QPoint(0, 0)).x();
}

// What a user of this session sees, one "what: seen" line each.
int SessionAsChild(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    Native(Form1)->show();
    Form2->Show();
    if (!QTest::qWaitForWindowExposed(Native(Form1)))
        return 1;
    Say("Qt's direction", QGuiApplication::isRightToLeft() ? "right to left" : "left to right");
    Say("windows' direction",
        Native(Form1)->isRightToLeft() || Native(Form2)->isRightToLeft() ? "right to left" : "left to right");
    const bool inOrder = LeftEdge(Native(Form1->ListBox1)) < LeftEdge(Native(Form1->Button3)) &&
                         LeftEdge(Native(Form1->Button3)) < LeftEdge(Native(Form1->ListBox2)) &&
                         LeftEdge(Native(Form1->Edit1)) < LeftEdge(Native(Form1->Button1)) &&
                         LeftEdge(Native(Form1->Label1)) < LeftEdge(Native(Form1->Label2));
    Say("controls", inOrder ? "as laid out" : "mirrored");
    Fill(Form1->ListBox1, {"Doom"});
    ClickRow(Form1->ListBox1, 0);
    Click(Form1->Button3);
    Say(">> moved", ListEntries(Form1->ListBox2) == std::vector<std::string>{"Doom"} ? "to the right" : "elsewhere");
    std::unique_ptr<QMenu> menu(Native(Form1->Edit1)->createStandardContextMenu());
    Say("select all", menu->actions().last()->text().section('\t', 0, 0));
    Say("OK button", QCoreApplication::translate("QPlatformTheme", "OK"));
    // What is drawn: each caption, and a list row holding a long Latin title
    // and one in Hebrew (shaped right to left within itself).
    Fill(Form1->ListBox1, {"Half-Life 2: Episode Two, the Orange Box edition for collectors", "שלום Doom"});
    Form1->ListBox1->SetItemIndex(-1);
    Native(Form1->Edit1)->setText("Portal 2");
    for (QWidget *control :
         std::initializer_list<QWidget *>{Native(Form1->Button3), Native(Form1->Button4), Native(Form1->Button9),
                                          Native(Form1->Label1), Native(Form1->Edit1), Native(Form2->Label6)}) {
        const QImage drawn = control->grab().toImage();
        Say(qPrintable("drawn " + control->window()->objectName() + "." + control->objectName()),
            QString::number(qHashBits(drawn.constBits(), static_cast<size_t>(drawn.sizeInBytes()))));
    }
    for (int row = 0; row < 2; ++row) {
        const QImage drawn = Native(Form1->ListBox1)->viewport()->grab(Native(Form1->ListBox1)->RowRect(row)).toImage();
        Say(qPrintable("drawn row " + QString::number(row)),
            QString::number(qHashBits(drawn.constBits(), static_cast<size_t>(drawn.sizeInBytes()))));
    }
    return 0;
}
// Loads the lists in this session, types the first key of a title into the
// in-progress list, adds a title and saves; says what the lists show.
int OldFilesAsChild(int argc, char *argv[], const char *typed, const char *added)
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    Native(Form1)->show();
    if (!QTest::qWaitForWindowExposed(Native(Form1)))
        return 1;
    Click(Form1->Button8);
    QStringList shown;
    for (int row = 0; row < Form1->ListBox1->Count(); ++row)
        shown << Native(Form1->ListBox1)->DisplayText(row);
    Say("shown", shown.join('|'));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(Native(Form1->ListBox1));
    Say("read", list && list->childCount() > 0 ? list->child(0)->text(QAccessible::Name) : QString());
    Native(Form1->ListBox1)->setFocus();
    Type(Native(Form1->ListBox1), QString::fromUtf8(typed));
    Say("typed selects", QString::number(Form1->ListBox1->ItemIndex()));
    TypeAndAdd(Form1->Edit1, QString::fromUtf8(added), Form1->Button1);
    Click(Form1->Button7);
    return 0;
}
} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void windowsKeepTheirLayoutInEveryLanguage_data();
    void windowsKeepTheirLayoutInEveryLanguage();
    void listsFromTheOldProgramReadRight_data();
    void listsFromTheOldProgramReadRight();
};

void TestLanguages::windowsKeepTheirLayoutInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("selectAll");
    QTest::newRow("Russian") << "ru"
                             << "ru_RU.UTF-8"
                             << "Выделить всё";
    QTest::newRow("English") << "en"
                             << "en_US.UTF-8"
                             << "Select All";
    QTest::newRow("Hebrew") << "he"
                            << "he_IL.UTF-8"
                            << "<translated>";
    QTest::newRow("Arabic") << "ar"
                            << "ar_EG.UTF-8"
                            << "<translated>";
    QTest::newRow("Persian") << "fa"
                             << "fa_IR.UTF-8"
                             << "<translated>";
}

void TestLanguages::windowsKeepTheirLayoutInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(QString, selectAll);

    const QString seen = RunSelf({kChildArgument}, {"LANGUAGE=" + language, "LC_ALL=" + locale, "LANG=" + locale});

    const QMap<QString, QString> what = Seen(seen);
    // Drawn as a Russian session draws them, pixel for pixel: ">>" points
    // the way it moves, titles start at the left.
    static const QMap<QString, QString> russian =
        Seen(RunSelf({kChildArgument}, {"LANGUAGE=ru", "LC_ALL=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"}));
    for (auto drawn = russian.cbegin(); drawn != russian.cend(); ++drawn)
        if (drawn.key().startsWith("drawn"))
            QVERIFY2(what.value(drawn.key()) == drawn.value(), qPrintable(drawn.key() + " differs from Russian"));
    // Text runs left to right in every session (its translation would turn
    // a right-to-left language's); Qt's own texts are still translated.
    QCOMPARE(what.value("Qt's direction"), "left to right");
    QCOMPARE(what.value("windows' direction"), "left to right");
    QCOMPARE(what.value("controls"), "as laid out");
    QCOMPARE(what.value(">> moved"), "to the right");
    if (selectAll == "<translated>") {
        QVERIFY2(what.value("select all") != "Select All", qPrintable(seen));
        QVERIFY2(what.value("OK button") != "OK", qPrintable(seen));
    } else {
        QCOMPARE(what.value("select all"), selectAll);
    }
}

void TestLanguages::listsFromTheOldProgramReadRight_data()
{
    // The old Windows program wrote its lists in the legacy code page of its
    // user's language; Marvolin writes UTF-8. What a session in a language
    // shows of such a file (the code page told by the file's bytes where
    // they tell, else the language's), what the first letter typed selects,
    // and what a save writes after a title is added: the whole file in
    // UTF-8, as it was shown, and the old bytes in the backup.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    const QByteArray witcher1251("\xc2\xe5\xe4\xfc\xec\xe0\xea 3"); // Ведьмак 3, Windows-1251
    QTest::newRow("Russian, Windows-1251")
        << "ru_RU.UTF-8" << QByteArray("Doom\r\n" + witcher1251 + "\r\n") << "Doom|Ведьмак 3"
        << "в"
        << "1";
    QTest::newRow("Ukrainian, Windows-1251") << "uk_UA.UTF-8" << QByteArray("\xb2\xe3\xf0\xe8\r\n") // Ігри
                                             << "Ігри"
                                             << "і"
                                             << "0";
    QTest::newRow("German, Windows-1252")
        << "de_DE.UTF-8" << QByteArray("Doom\r\nCaf\xe9 Racer\r\n") << "Doom|Café Racer"
        << "c"
        << "1";
    QTest::newRow("a Russian list on a German system")
        << "de_DE.UTF-8" << QByteArray("Doom\r\n" + witcher1251 + "\r\n") << "Doom|Ведьмак 3"
        << "в"
        << "1";
    QTest::newRow("a Western list on a Russian system")
        << "ru_RU.UTF-8" << QByteArray("Caf\xe9 Racer\r\nPok\xe9mon\r\n") << "Café Racer|Pokémon"
        << "p"
        << "1";
    QTest::newRow("Greek, Windows-1253") << "el_GR.UTF-8"
                                         << QByteArray("Doom\r\n\xcf\x20\xd0\xe1\xf1\xdc\xe4\xe5\xe9\xf3\xef\xf2\r\n")
                                         << "Doom|Ο Παράδεισος"
                                         << "ο"
                                         << "1";
    QTest::newRow("Japanese, code page 932")
        << "ja_JP.UTF-8"
        << QByteArray("\x83\x74\x83\x40\x83\x43\x83\x69\x83\x8b\x83\x74\x83\x40\x83\x93\x83\x5e\x83\x57\x81\x5b\r\n")
        << "ファイナルファンタジー"
        << "フ"
        << "0";
    QTest::newRow("a Polish list on a Russian system")
        << "ru_RU.UTF-8" << QByteArray("Doom\r\nKsi\xb9\xbf\xea\r\n") << "Doom|Książę"
        << "k"
        << "1";
    QTest::newRow("no language: Windows-1251") << "C" << QByteArray(witcher1251 + "\r\n") << "Ведьмак 3"
                                               << "В"
                                               << "0";
    QTest::newRow("UTF-8 and Windows-1251 in one file")
        << "ru_RU.UTF-8" << QByteArray("Ведьмак 3\r\n" + witcher1251 + "\r\n") << "Ведьмак 3|Ведьмак 3"
        << "в"
        << "0";
}

void TestLanguages::listsFromTheOldProgramReadRight()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/marvolin");
    const QString lists = data.path() + "/marvolin/database";
    WriteBytes(lists + "1.txt", file.toStdString());
    WriteBytes(lists + "2.txt", "");

    const QString seen = RunSelf({kOldFilesChildArgument, typed, "Ведьмак 3"},
                                 {"LC_ALL=" + locale, "LANG=" + locale, "XDG_DATA_HOME=" + data.path()});

    const QMap<QString, QString> what = Seen(seen);
    QCOMPARE(what.value("shown"), shown);
    QCOMPARE(what.value("read"), shown.section('|', 0, 0)); // what a screen reader reads
    QCOMPARE(what.value("typed selects"), selected);
    QCOMPARE(QString::fromStdString(ReadBytes(lists + "1.txt")),
             QString(shown).replace('|', "\r\n") + "\r\nВедьмак 3\r\n");
    QCOMPARE(QByteArray::fromStdString(ReadBytes(lists + "1.txt.bak")), file);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0)
        return SessionAsChild(argc, argv);
    if (argc > 3 && qstrcmp(argv[1], kOldFilesChildArgument) == 0)
        return OldFilesAsChild(argc, argv, argv[2], argv[3]);
    QApplication application(argc, argv);
    TestLanguages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
