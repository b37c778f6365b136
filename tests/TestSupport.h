// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileBytes.h"
#include "ListEntries.h"

#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace marvolin {
class TForm1;
class TListBox;
class TEdit;
class TButton;
} // namespace marvolin
using marvolin::TButton;
using marvolin::TEdit;
using marvolin::TForm1;
using marvolin::TListBox;

class QWidget;

// What an error box showed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
};

// Watches for error boxes while it lives: reads each one and closes it with
// its OK button, as a user would.
class ErrorBoxWatcher : public QObject {
public:
    ErrorBoxWatcher();
    std::vector<ShownBox> boxes;

private:
    void Check();
    QTimer timer_;
};

// Makes the main window and shows it, as a user first sees it; null when it
// never appeared on the screen.
std::unique_ptr<TForm1> ShowMainWindow();

// The names of a window's controls in the order they were created.
QStringList ControlsInCreationOrder(const QWidget *window);

// Selects a row by clicking it.
void ClickRow(TListBox *list, int row);
void Click(TButton *button);
// Types text, any characters, into a widget.
void Type(QWidget *widget, const QString &text);
// Types into an edit box, then clicks the Add button beside it.
void TypeAndAdd(TEdit *edit, const QString &text, TButton *add);

// Reads or writes a whole file as bytes (FileBytes.h), at a path as Qt
// gives it.
inline std::string ReadBytes(const QString &path)
{
    return marvolin::testing::ReadBytes(path.toStdU16String());
}
inline void WriteBytes(const QString &path, const std::string &bytes)
{
    marvolin::testing::WriteBytes(path.toStdU16String(), bytes);
}

// A child session reports what it sees one "what: seen" line each (Say);
// the test reads the lines back by what (Seen).
void Say(const char *what, const QString &seen);
QMap<QString, QString> Seen(const QString &output);

// Runs this test program again as a child process with these arguments and
// extra environment variables (a process takes its language, screens and
// platform once, at start-up); returns what it printed on standard output.
QString RunSelf(const QStringList &arguments, const QStringList &environment = {});
