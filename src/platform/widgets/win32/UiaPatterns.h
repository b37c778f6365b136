// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the UI Automation provider of the list box needs beyond what
// MinGW-w64's headers declare: the selection and scroll-item patterns'
// interfaces and the identifiers of the properties, control types and event
// it uses, as Microsoft's UI Automation documentation gives them.
#include <ole2.h>
#include <uiautomationcore.h>

struct ISelectionProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY **selection) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL *canSelectMultiple) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL *isSelectionRequired) = 0;
};
__CRT_UUID_DECL(ISelectionProvider, 0xfb8b03af, 0x3bdf, 0x48d4, 0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68)

struct ISelectionItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL *isSelected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple **container) = 0;
};
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)

struct IScrollItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView() = 0;
};
__CRT_UUID_DECL(IScrollItemProvider, 0x2360c714, 0x4bf1, 0x4b26, 0xba, 0x65, 0x9b, 0x21, 0x31, 0x61, 0x27, 0xeb)

namespace uia {
// UIAutomationCore.dll's functions the provider calls (the header that
// declares them is C only).
using ReturnRawElementProvider = LRESULT(WINAPI *)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *);
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
using RaiseAutomationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, EVENTID);
using RaiseStructureChangedEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int *, int);
using ClientsAreListening = BOOL(WINAPI *)();

constexpr long kRootObjectId = -25;
constexpr int kAppendRuntimeId = 3;
constexpr int kChildrenInvalidated = 2; // a StructureChangeType

constexpr PATTERNID kSelectionPattern = 10001;
constexpr PATTERNID kSelectionItemPattern = 10010;
constexpr PATTERNID kScrollItemPattern = 10017;
constexpr EVENTID kElementSelectedEvent = 20012;
constexpr PROPERTYID kControlType = 30003;
constexpr PROPERTYID kName = 30005;
constexpr PROPERTYID kHasKeyboardFocus = 30008;
constexpr PROPERTYID kIsKeyboardFocusable = 30009;
constexpr PROPERTYID kIsEnabled = 30010;
constexpr PROPERTYID kAutomationId = 30011;
constexpr PROPERTYID kHelpText = 30013;
constexpr PROPERTYID kIsOffscreen = 30022;
constexpr long kListItemControlType = 50007;
constexpr long kListControlType = 50008;
// Not an element of the tree: the element is gone (its list destroyed).
constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
} // namespace uia
