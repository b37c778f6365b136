// SPDX-License-Identifier: GPL-3.0-or-later
// Where Linux keeps the lists, and the system's error texts: the rules
// that only Linux has (those both platforms share are in tests/layers).
#include "files/Paths.h"
#include "files/SystemError.h"

#include <QScopeGuard>
#include <QTest>

#include <cstring>

#include <pwd.h>
#include <unistd.h>

using namespace marvolin;

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void listsLiveInTheUsersDataFolder_data();
    void listsLiveInTheUsersDataFolder();
    void systemErrorTextIsTheSystems();
};

void TestRules::listsLiveInTheUsersDataFolder_data()
{
    // "<unset>" leaves the variable out of the environment; "<user database>"
    // is the home folder the user database gives.
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/data/u") << QByteArray("/home/u") << QByteArray("/data/u");
    QTest::newRow("trailing slashes") << QByteArray("/data/u//") << QByteArray("/home/u") << QByteArray("/data/u");
    QTest::newRow("unset") << QByteArray("<unset>") << QByteArray("/home/u") << QByteArray("/home/u/.local/share");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/u/") << QByteArray("/home/u/.local/share");
    QTest::newRow("relative is ignored") << QByteArray("lists") << QByteArray("/home/u")
                                         << QByteArray("/home/u/.local/share");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("/data/\xff\xfe") << QByteArray("/home/u") << QByteArray("/data/\xff\xfe");
    QTest::newRow("home not UTF-8") << QByteArray("<unset>") << QByteArray("/home/\xe9t\xe9")
                                    << QByteArray("/home/\xe9t\xe9/.local/share");
    QTest::newRow("HOME unset") << QByteArray("<unset>") << QByteArray("<unset>")
                                << QByteArray("<user database>/.local/share");
}

void TestRules::listsLiveInTheUsersDataFolder()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, folder);
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("HOME", savedHome);
    });
    const auto set = [](const char *name, const QByteArray &value) {
        if (value == "<unset>")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_DATA_HOME", dataHome);
    set("HOME", home);
    folder.replace("<user database>", ::getpwuid(::getuid())->pw_dir);
    QCOMPARE(QByteArray::fromStdString(UserDataFolder()), folder);
}

// The system's own text for an error code, trimmed (the trimming rule's
// table is in tests/layers).
void TestRules::systemErrorTextIsTheSystems()
{
    QCOMPARE(SystemErrorText(ENOENT), "No such file or directory"s);
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
