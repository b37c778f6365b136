/*
 * Turns a system error code into its message without the closing full stop, spaces or line breaks.
 */
#include "platform/SystemError.h"

#include <cstring>

std::string TrimErrorText(std::string text)
{
    while (!text.empty()) {
        // Unsigned, or where char is signed the bytes above 0x7F would count as below a space and
        // be cut.
        const auto c = static_cast<unsigned char>(text.back());
        if (c > ' ' && c != '.')
            break;
        text.pop_back();
    }
    return text;
}

std::string SystemErrorText(int errorCode)
{
    return TrimErrorText(std::strerror(errorCode));
}
