// Trimming the system's error texts, the same on every platform.
#include "SystemError.h"

std::string TrimErrorText(std::string text)
{
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        if (c > ' ' && c != '.')
            break;
        text.pop_back();
    }
    return text;
}
