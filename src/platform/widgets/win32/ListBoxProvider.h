// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UiaPatterns.h"
#include "WinListBox.h"

#include <windows.h>

namespace marvolin {

// What a screen reader learns of a WinListBox through UI Automation: a list
// named as the layout names it, whose rows are list items named by their
// entries, selectable and scrolled to on request. A no-data list box has no
// row names of its own to give, so the list answers for them.
//
// Screen readers may hold an element after its list is gone: the provider
// is reference-counted, and once disconnected answers that the element is
// no longer available.
class ListBoxProvider final : public IRawElementProviderSimple,
                              public IRawElementProviderFragment,
                              public IRawElementProviderFragmentRoot,
                              public ISelectionProvider,
                              public ListBoxAccessibility {
public:
    // The list holds the first reference, and lets go of it when it is gone.
    explicit ListBoxProvider(WinListBox *list);

    WinListBox *List() const { return list_; }
    // ListBoxAccessibility
    void ListChanged() override;
    void SelectionChanged(int row) override;
    LRESULT Answer(HWND window, WPARAM wParam, LPARAM lParam) override;
    void ListGone() override;
    // A row's element, as a new reference; null past the end.
    IRawElementProviderSimple *Row(int row);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **provider) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override;
    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **found) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *bounds) override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot **root) override;
    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       IRawElementProviderFragment **found) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment **focused) override;
    // ISelectionProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY **selection) override;
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL *canSelectMultiple) override;
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL *isSelectionRequired) override;

private:
    ~ListBoxProvider() = default;
    IRawElementProviderFragment *Fragment(int row);

    LONG references_ = 1;
    WinListBox *list_;
};

} // namespace marvolin
