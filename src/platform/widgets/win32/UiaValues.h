// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the list box's UI Automation providers (the list and its rows)
// share: UIAutomationCore.dll's functions and the values they answer with.
#include "UiaPatterns.h"

#include <string>

namespace marvolin {

// UI Automation's own functions, from the system's UIAutomationCore.dll
// (MinGW-w64 has no import library for it). Missing functions leave the
// list without a provider, as on a system without UI Automation.
struct UiaCore {
    uia::ReturnRawElementProvider returnProvider = nullptr;
    uia::HostProviderFromHwnd hostProvider = nullptr;
    uia::RaiseAutomationEvent raiseEvent = nullptr;
    uia::RaiseStructureChangedEvent raiseStructureChanged = nullptr;
    uia::ClientsAreListening clientsListening = nullptr;

    static const UiaCore &Get();
    bool Listening() const { return clientsListening && clientsListening(); }
};

HRESULT StringValue(VARIANT *value, const std::string &text);
HRESULT WideStringValue(VARIANT *value, const std::wstring &text);
void BoolValue(VARIANT *value, bool on);
void IntValue(VARIANT *value, long number);
// A rectangle of a window's client area, on the screen.
UiaRect ScreenRect(HWND window, RECT rect);

class ListBoxProvider;
// The element of a row of the list, as a new reference.
IRawElementProviderSimple *NewRowProvider(ListBoxProvider *list, int row);

} // namespace marvolin
