// The application title on Qt, from the program file's name.
#include "Title.h"

#include <QCoreApplication>

namespace marvolin {

const std::string &ApplicationTitle()
{
    static const std::string title = TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString());
    return title;
}

} // namespace marvolin
