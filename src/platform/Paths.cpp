#include "platform/Paths.h"

#include <QStandardPaths>

std::string UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toLocal8Bit().toStdString();
}
