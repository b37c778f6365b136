#include "Title.h"

#include <QCoreApplication>
#include <QString>

namespace marvolin {

std::string TitleFromProgramPath(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return name;
    // Lower-case by characters, not bytes, so that a Cyrillic name works too.
    const QString text = QString::fromLocal8Bit(name);
    return (text.left(1) + text.mid(1).toLower()).toLocal8Bit().toStdString();
}

const std::string &ApplicationTitle()
{
    static const std::string title =
        TitleFromProgramPath(QCoreApplication::applicationFilePath().toLocal8Bit().toStdString());
    return title;
}

} // namespace marvolin
