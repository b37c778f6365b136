// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's UI Automation provider: the list itself.
#include "ListBoxProvider.h"

#include "UiaValues.h"

#include <oleauto.h>

namespace marvolin {

// Answers UI Automation for the list as a whole and makes row elements on demand. Answer hands
// this object to the system when a client asks about the window; from there clients reach rows
// through Navigate, ElementProviderFromPoint, GetFocus or GetSelection, which all go through Row.
// In the other direction, ListChanged and SelectionChanged raise events for clients. After
// ListGone, list_ is null, so a method that needs the list checks it first.
ListBoxProvider::ListBoxProvider(WinListBox *list) : list_(list) {}

void ListBoxProvider::ListGone()
{
    // The pointer is cleared before the list's reference is let go: clients and row elements may
    // still hold this object, and must find it without a list. Release may delete the object, so
    // no member may be touched after it.
    list_ = nullptr;
    Release();
}

HRESULT ListBoxProvider::QueryInterface(REFIID id, void **object)
{
    // IUnknown is inherited through several bases, so one of them is chosen for it each time: COM
    // compares objects by that pointer.
    if (id == __uuidof(IUnknown) || id == __uuidof(IRawElementProviderSimple))
        *object = static_cast<IRawElementProviderSimple *>(this);
    else if (id == __uuidof(IRawElementProviderFragment))
        *object = static_cast<IRawElementProviderFragment *>(this);
    else if (id == __uuidof(IRawElementProviderFragmentRoot))
        *object = static_cast<IRawElementProviderFragmentRoot *>(this);
    else if (id == __uuidof(ISelectionProvider))
        *object = static_cast<ISelectionProvider *>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ListBoxProvider::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ListBoxProvider::Release()
{
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

// The range is checked against the count at this moment, so -1 for no selection and a row past the
// end both give null. Each call makes a new element; two elements for one row are matched by their
// runtime ID.
IRawElementProviderSimple *ListBoxProvider::Row(int row)
{
    if (!list_ || row < 0 || row >= list_->Count())
        return nullptr;
    return NewRowProvider(this, row);
}

IRawElementProviderFragment *ListBoxProvider::Fragment(int row)
{
    IRawElementProviderSimple *simple = Row(row);
    IRawElementProviderFragment *fragment = nullptr;
    if (simple) {
        // The new element starts with one reference and QueryInterface adds a second; releasing
        // the first leaves exactly the one that the caller must release.
        simple->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(&fragment));
        simple->Release();
    }
    return fragment;
}

void ListBoxProvider::ListChanged()
{
    const UiaCore &core = UiaCore::Get();
    // No child is named (null, 0), as all of them are invalidated and clients read the rows again.
    if (core.raiseStructureChanged && core.Listening())
        core.raiseStructureChanged(this, uia::kChildrenInvalidated, nullptr, 0);
}

void ListBoxProvider::SelectionChanged(int row)
{
    const UiaCore &core = UiaCore::Get();
    // Checked before Row, so that no element is made when nobody would receive the event.
    if (!core.raiseEvent || !core.Listening())
        return;
    // Row gives null for -1, so clearing the selection raises no event.
    if (IRawElementProviderSimple *selected = Row(row)) {
        core.raiseEvent(selected, uia::kElementSelectedEvent);
        selected->Release();
    }
}

LRESULT ListBoxProvider::Answer(HWND window, WPARAM wParam, LPARAM lParam)
{
    const UiaCore &core = UiaCore::Get();
    // Without the UI Automation entry point, the message gets the system's default answer.
    return core.returnProvider ? core.returnProvider(window, wParam, lParam, this)
                               : DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

HRESULT ListBoxProvider::get_ProviderOptions(ProviderOptions *options)
{
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
    return S_OK;
}

// A pattern the list lacks is answered with null and S_OK, not with an error. The one handed out
// carries a reference for the caller.
HRESULT ListBoxProvider::GetPatternProvider(PATTERNID pattern, IUnknown **provider)
{
    *provider = nullptr;
    if (pattern == uia::kSelectionPattern) {
        *provider = static_cast<ISelectionProvider *>(this);
        AddRef();
    }
    return S_OK;
}

HRESULT ListBoxProvider::GetPropertyValue(PROPERTYID property, VARIANT *value)
{
    // Set before any return, so the caller has a valid VARIANT even on failure. A property not
    // handled below stays empty with S_OK, which leaves it to the host window's provider.
    value->vt = VT_EMPTY;
    if (!list_)
        return uia::kElementNotAvailable;
    switch (property) {
    case uia::kControlType:
        IntValue(value, uia::kListControlType);
        break;
    case uia::kName:
        return StringValue(value, list_->AccessibleName());
    case uia::kHelpText:
        return StringValue(value, list_->AccessibleDescription());
    case uia::kAutomationId:
        return StringValue(value, list_->Name());
    case uia::kHasKeyboardFocus:
        // The :: is needed, as this class has a GetFocus of its own.
        BoolValue(value, ::GetFocus() == list_->Handle());
        break;
    case uia::kIsKeyboardFocusable:
        BoolValue(value, true);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT ListBoxProvider::get_HostRawElementProvider(IRawElementProviderSimple **host)
{
    *host = nullptr;
    const UiaCore &core = UiaCore::Get();
    return list_ && core.hostProvider ? core.hostProvider(list_->Handle(), host) : S_OK;
}

HRESULT ListBoxProvider::Navigate(NavigateDirection direction, IRawElementProviderFragment **found)
{
    *found = nullptr;
    if (!list_)
        return uia::kElementNotAvailable;
    // In an empty list both ends give null: row 0 is not below a count of 0, and the last child
    // would be row -1.
    if (direction == NavigateDirection_FirstChild)
        *found = Fragment(0);
    else if (direction == NavigateDirection_LastChild)
        *found = Fragment(list_->Count() - 1);
    return S_OK; // the parent and siblings are the host window's
}

HRESULT ListBoxProvider::GetRuntimeId(SAFEARRAY **id)
{
    *id = nullptr; // the host window's
    return S_OK;
}

HRESULT ListBoxProvider::get_BoundingRectangle(UiaRect *bounds)
{
    *bounds = {};
    if (!list_)
        return uia::kElementNotAvailable;
    RECT client{};
    // The client area leaves out the window's border.
    GetClientRect(list_->Handle(), &client);
    *bounds = ScreenRect(list_->Handle(), client);
    return S_OK;
}

HRESULT ListBoxProvider::GetEmbeddedFragmentRoots(SAFEARRAY **roots)
{
    *roots = nullptr;
    return S_OK;
}

HRESULT ListBoxProvider::SetFocus()
{
    if (!list_)
        return uia::kElementNotAvailable;
    ::SetFocus(list_->Handle());
    return S_OK;
}

HRESULT ListBoxProvider::get_FragmentRoot(IRawElementProviderFragmentRoot **root)
{
    *root = this;
    AddRef();
    return S_OK;
}

HRESULT ListBoxProvider::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment **found)
{
    *found = nullptr;
    if (!list_)
        return uia::kElementNotAvailable;
    POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    // UI Automation gives screen coordinates, while the list box message and the row arithmetic
    // need client ones.
    ScreenToClient(list_->Handle(), &point);
    // Asked only whether the point is inside. The message names the nearest row, which below the
    // last entry would be the wrong one, so the row is worked out from the first visible one: with
    // row 5 on top, rows 16 pixels high and y = 40, it is 5 + 40 / 16 = 7. Past the last entry
    // Fragment gives null.
    const LRESULT hit = SendMessageW(list_->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(hit) == 0) // inside the client area
        *found = Fragment(static_cast<int>(SendMessageW(list_->Handle(), LB_GETTOPINDEX, 0, 0)) +
                          ((point.y >= 0 ? point.y : 0) / list_->ItemHeight()));
    return S_OK;
}

// The selected row counts as the focused one; with none selected the answer is null and S_OK.
HRESULT ListBoxProvider::GetFocus(IRawElementProviderFragment **focused)
{
    *focused = list_ ? Fragment(list_->ItemIndex()) : nullptr;
    return list_ ? S_OK : uia::kElementNotAvailable;
}

HRESULT ListBoxProvider::GetSelection(SAFEARRAY **selection)
{
    *selection = nullptr;
    if (!list_)
        return uia::kElementNotAvailable;
    // With nothing selected the result is an array of no elements, not a null array.
    IRawElementProviderSimple *selected = Row(list_->ItemIndex());
    *selection = SafeArrayCreateVector(VT_UNKNOWN, 0, selected ? 1 : 0);
    if (selected) {
        LONG at = 0;
        SafeArrayPutElement(*selection, &at, selected); // the array holds its own reference
        selected->Release();
    }
    return S_OK;
}

HRESULT ListBoxProvider::get_CanSelectMultiple(BOOL *canSelectMultiple)
{
    *canSelectMultiple = FALSE;
    return S_OK;
}

// Agrees with the rows' RemoveFromSelection, which can leave the list with nothing selected.
HRESULT ListBoxProvider::get_IsSelectionRequired(BOOL *isSelectionRequired)
{
    *isSelectionRequired = FALSE;
    return S_OK;
}

} // namespace marvolin
