// The system's error texts on Unix: strerror.
#include "SystemError.h"

#include <cstring>

std::string SystemErrorText(int errorCode)
{
    return TrimErrorText(std::strerror(errorCode));
}
