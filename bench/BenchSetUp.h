// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

#include <clocale>

// Before a benchmark makes its application: its lists go to `data` unless
// a folder is given, and its windows to Qt's offscreen platform unless a
// platform is named.
inline void UseOwnFolderAndScreen(const QTemporaryDir &data)
{
    if (!qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After it: numbers printed with a decimal point, as the tables and the
// parent that reads a child's numbers take them, in any language (the
// application object takes the user's locale, which may write a comma).
inline void PrintNumbersPlainly()
{
    std::setlocale(LC_NUMERIC, "C");
}
