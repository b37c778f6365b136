// The windows in the user's language: Qt's own texts (the edit boxes' menu,
// the error box's button) are translated, and the layout stays left to right
// in every language, right-to-left ones too. Each language is a session of
// its own: a child process started in it.
#include "TestSupport.h"

#include "Unit1.h"
#include "TApplication.h"
#include "Unit2.h"

#include <QMenu>
#include <QTest>

#include <memory>

namespace {
const char *const kChildArgument = "--in-language";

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
    Form1->show();
    Form2->Show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    Say("Qt's direction", QGuiApplication::isRightToLeft() ? "right to left" : "left to right");
    Say("windows' direction", Form1->isRightToLeft() || Form2->isRightToLeft() ? "right to left" : "left to right");
    const bool inOrder = LeftEdge(Form1->ListBox1) < LeftEdge(Form1->Button3) &&
                         LeftEdge(Form1->Button3) < LeftEdge(Form1->ListBox2) &&
                         LeftEdge(Form1->Edit1) < LeftEdge(Form1->Button1) &&
                         LeftEdge(Form1->Label1) < LeftEdge(Form1->Label2);
    Say("controls", inOrder ? "as laid out" : "mirrored");
    Fill(Form1->ListBox1, {"Doom"});
    ClickRow(Form1->ListBox1, 0);
    Click(Form1->Button3);
    Say(">> moved", ListEntries(Form1->ListBox2) == std::vector<std::string>{"Doom"} ? "to the right" : "elsewhere");
    std::unique_ptr<QMenu> menu(Form1->Edit1->createStandardContextMenu());
    Say("select all", menu->actions().last()->text().section('\t', 0, 0));
    Say("OK button", QCoreApplication::translate("QPlatformTheme", "OK"));
    return 0;
}
} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void windowsKeepTheirLayoutInEveryLanguage_data();
    void windowsKeepTheirLayoutInEveryLanguage();
};

void TestLanguages::windowsKeepTheirLayoutInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("qtDirection");
    QTest::addColumn<QString>("selectAll");
    QTest::newRow("Russian") << "ru" << "ru_RU.UTF-8" << "left to right" << "Выделить всё";
    QTest::newRow("English") << "en" << "en_US.UTF-8" << "left to right" << "Select All";
    QTest::newRow("Hebrew") << "he" << "he_IL.UTF-8" << "right to left" << "<translated>";
    QTest::newRow("Arabic") << "ar" << "ar_EG.UTF-8" << "right to left" << "<translated>";
    QTest::newRow("Persian") << "fa" << "fa_IR.UTF-8" << "right to left" << "<translated>";
}

void TestLanguages::windowsKeepTheirLayoutInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(QString, qtDirection);
    QFETCH(QString, selectAll);

    const QString seen = RunSelf({kChildArgument}, {"LANGUAGE=" + language, "LC_ALL=" + locale, "LANG=" + locale});

    const QMap<QString, QString> what = Seen(seen);
    QCOMPARE(what.value("Qt's direction"), qtDirection);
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

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0)
        return SessionAsChild(argc, argv);
    QApplication application(argc, argv);
    TestLanguages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
