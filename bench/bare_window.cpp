// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt program showing an empty window of the main window's size; with
// --label, one line of text in it as well.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setGeometry(207, 138, 722, 369);
    if (argc > 1 && QByteArray(argv[1]) == "--label")
        (new QLabel(QStringLiteral("В процессе прохождения"), &window))->move(8, 32);
    window.show();
    return application.exec();
}
