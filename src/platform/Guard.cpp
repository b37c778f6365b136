/*
 * Runs a command and turns whatever it throws, standard exception or not, into an error box.
 */
#include "platform/Guard.h"

#include "platform/ErrorBox.h"

#include <stdexcept>

void RunGuarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &failure) {
        ShowException(failure);
    } catch (...) {
        ShowException(std::runtime_error("Unknown failure"));
    }
}
