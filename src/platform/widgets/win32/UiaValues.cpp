// SPDX-License-Identifier: GPL-3.0-or-later
// The values the list box's UI Automation providers answer with, and
// UIAutomationCore.dll's functions.
#include "UiaValues.h"

#include "base/Utf16.h"

#include <oleauto.h>

#include <type_traits>

namespace marvolin {

// Looks up the UI Automation functions at run time and packs answers into the VARIANT and
// rectangle forms that UI Automation reads. The function table is filled on first use and shared
// from then on; a pointer in it stays null when the library or the function is absent, so it must
// be tested before a call, as Listening does.
const UiaCore &UiaCore::Get()
{
    // The library is never freed, since the stored pointers must stay valid until the program
    // ends.
    static const UiaCore core = [] {
        UiaCore loaded;
        if (HMODULE dll = LoadLibraryW(L"uiautomationcore.dll")) {
            const auto find = [dll](auto &function, const char *name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    reinterpret_cast<void *>(GetProcAddress(dll, name)));
            };
            find(loaded.returnProvider, "UiaReturnRawElementProvider");
            find(loaded.hostProvider, "UiaHostProviderFromHwnd");
            find(loaded.raiseEvent, "UiaRaiseAutomationEvent");
            find(loaded.raiseStructureChanged, "UiaRaiseStructureChangedEvent");
            find(loaded.clientsListening, "UiaClientsAreListening");
        }
        return loaded;
    }();
    return core;
}

HRESULT StringValue(VARIANT *value, const std::string &text)
{
    return WideStringValue(value, Widen(text));
}

HRESULT WideStringValue(VARIANT *value, const std::wstring &text)
{
    value->vt = VT_BSTR;
    // The BSTR is a fresh copy that passes to whoever receives the VARIANT, to be released with
    // VariantClear.
    value->bstrVal = SysAllocString(text.c_str());
    return S_OK;
}

void BoolValue(VARIANT *value, bool on)
{
    value->vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a plain C++ true (1) would not do.
    value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

void IntValue(VARIANT *value, long number)
{
    value->vt = VT_I4;
    value->lVal = number;
}

UiaRect ScreenRect(HWND window, RECT rect)
{
    // Both corners go in one call: a 100 by 20 rectangle at the client origin, itself at 300,200
    // on the screen, gives 300, 200, 100, 20.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return {static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right - rect.left),
            static_cast<double>(rect.bottom - rect.top)};
}

} // namespace marvolin
