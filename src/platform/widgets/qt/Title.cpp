// SPDX-License-Identifier: GPL-3.0-or-later
// The application title on Qt, from the program file's name.
#include "widgets/Title.h"

#include "rules/Title.h"

#include <QCoreApplication>

namespace marvolin {

const std::string &ApplicationTitle()
{
    static const std::string title = TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString());
    return title;
}

} // namespace marvolin
