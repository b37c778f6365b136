#pragma once

#include <functional>

// Runs a command; any failure it raises is shown in the error box instead of
// unwinding further (through Qt's frames). What the command did before the
// failure stays done.
void RunGuarded(const std::function<void()> &command);
