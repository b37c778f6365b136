// SPDX-License-Identifier: GPL-3.0-or-later
// The UI Automation element of one row of a list box: a list item named by
// its entry, selectable and scrolled to on request.
#include "ListBoxProvider.h"
#include "WinListBox.h"
#include "UiaValues.h"

#include <oleauto.h>

namespace marvolin {

namespace {

// One row of the list.
class RowProvider final : public IRawElementProviderSimple,
                          public IRawElementProviderFragment,
                          public ISelectionItemProvider,
                          public IScrollItemProvider {
public:
    // The row keeps the list's provider alive, not the list box itself: List() may turn null
    // during the row's life, which is why the methods that use it ask Valid first.
    RowProvider(ListBoxProvider *list, int row) : list_(list), row_(row) { list_->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        // As in the list's provider, IUnknown is answered through one fixed base, so that the row
        // keeps a single COM identity.
        if (id == __uuidof(IUnknown) || id == __uuidof(IRawElementProviderSimple))
            *object = static_cast<IRawElementProviderSimple *>(this);
        else if (id == __uuidof(IRawElementProviderFragment))
            *object = static_cast<IRawElementProviderFragment *>(this);
        else if (id == __uuidof(ISelectionItemProvider))
            *object = static_cast<ISelectionItemProvider *>(this);
        else if (id == __uuidof(IScrollItemProvider))
            *object = static_cast<IScrollItemProvider *>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        // The destructor then lets go of the list's provider, which may be deleted in turn if its
        // list is already gone.
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // UseComThreading has UI Automation keep to COM's apartment rules when it calls. The list
    // pointer and the row number are read without a lock.
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override
    {
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **provider) override
    {
        *provider = nullptr;
        if (pattern == uia::kSelectionItemPattern)
            *provider = static_cast<ISelectionItemProvider *>(this);
        else if (pattern == uia::kScrollItemPattern)
            *provider = static_cast<IScrollItemProvider *>(this);
        // Both patterns share this AddRef; for any other pattern the pointer is still null and
        // there is nothing to count.
        if (*provider)
            (*provider)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        value->vt = VT_EMPTY;
        // Every property is refused once the row is gone, even those with a constant answer.
        if (!Valid())
            return uia::kElementNotAvailable;
        WinListBox *list = list_->List();
        switch (property) {
        case uia::kControlType:
            IntValue(value, uia::kListItemControlType);
            break;
        case uia::kName:
            // The text is fetched at each request, so an element held by a client gives the entry
            // that is at this index now.
            return WideStringValue(value, list->DisplayText(row_));
        case uia::kHasKeyboardFocus:
            // A row has no window of its own: it has the focus when the list's window has it and
            // the row is the selected one.
            BoolValue(value, ::GetFocus() == list->Handle() && list->ItemIndex() == row_);
            break;
        case uia::kIsKeyboardFocusable:
        case uia::kIsEnabled:
            BoolValue(value, true);
            break;
        case uia::kIsOffscreen:
            BoolValue(value, !Visible());
            break;
        default:
            break;
        }
        return S_OK;
    }
    // Null, as no window belongs to a row; only the list has a host.
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        *host = nullptr;
        return S_OK;
    }

    // Only the parent and the siblings are answered. A row has no children, so the child
    // directions leave null with S_OK.
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **found) override
    {
        *found = nullptr;
        if (!Valid())
            return uia::kElementNotAvailable;
        IRawElementProviderSimple *next = nullptr;
        if (direction == NavigateDirection_Parent) {
            *found = static_cast<IRawElementProviderFragment *>(list_);
            list_->AddRef();
            return S_OK;
        }
        // Row checks the upper end: in a list of 3, the row after 2 would be 3, which gives null.
        if (direction == NavigateDirection_NextSibling)
            next = list_->Row(row_ + 1);
        else if (direction == NavigateDirection_PreviousSibling)
            next = row_ > 0 ? list_->Row(row_ - 1) : nullptr;
        if (next) {
            // The caller gets the reference that QueryInterface adds; the one from Row is dropped.
            next->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(found));
            next->Release();
        }
        return S_OK;
    }
    // The first number tells UI Automation to put the host window's ID before the rest, so the row
    // number needs to be unique only within its list. Row 3 has the same ID in every element made
    // for it, which is how clients know two objects to be the same row.
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override
    {
        *id = SafeArrayCreateVector(VT_I4, 0, 2);
        LONG at = 0, value = uia::kAppendRuntimeId;
        SafeArrayPutElement(*id, &at, &value);
        at = 1;
        value = row_;
        SafeArrayPutElement(*id, &at, &value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *bounds) override
    {
        *bounds = {};
        if (!Valid())
            return uia::kElementNotAvailable;
        RECT row{};
        // A row scrolled out of view keeps the empty rectangle, in agreement with IsOffscreen.
        if (Visible() && SendMessageW(list_->List()->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(row_),
                                      reinterpret_cast<LPARAM>(&row)) != LB_ERR)
            *bounds = ScreenRect(list_->List()->Handle(), row);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override
    {
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return Select(); }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot **root) override
    {
        *root = static_cast<IRawElementProviderFragmentRoot *>(list_);
        list_->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Select() override
    {
        if (!Valid())
            return uia::kElementNotAvailable;
        // The index is set before the event is raised, so a client that reacts to it by asking for
        // the selection finds this row.
        list_->List()->SetItemIndex(row_);
        list_->SelectionChanged(row_);
        return S_OK;
    }
    // The list has at most one selected row, so adding a row replaces the one before it.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override
    {
        if (!Valid())
            return uia::kElementNotAvailable;
        // Another row's selection is left alone, and the call still succeeds.
        if (list_->List()->ItemIndex() == row_)
            list_->List()->SetItemIndex(-1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL *selected) override
    {
        *selected = Valid() && list_->List()->ItemIndex() == row_;
        return Valid() ? S_OK : uia::kElementNotAvailable;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple **container) override
    {
        *container = static_cast<IRawElementProviderSimple *>(list_);
        list_->AddRef();
        return S_OK;
    }
    // A row that shows even in part counts as visible, and the list is not moved for it. Otherwise
    // the row is brought to the top, or as near to it as the scroll range allows.
    HRESULT STDMETHODCALLTYPE ScrollIntoView() override
    {
        if (!Valid())
            return uia::kElementNotAvailable;
        if (!Visible())
            SendMessageW(list_->List()->Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(row_), 0);
        return S_OK;
    }

private:
    ~RowProvider() { list_->Release(); }
    // The list is tested before its count, as it may be null. The row number has no lower check
    // here because Row refuses negative ones. An element becomes invalid when the list shrinks to
    // its number or below: row 4 needs at least 5 entries.
    bool Valid() const { return list_->List() && row_ < list_->List()->Count(); }
    // Uses the list without checking it, so callers must have asked Valid first. Touching an edge
    // is not enough: in a client area from 0 to 100, a row from 96 to 112 is visible and one from
    // 100 to 116 is not.
    bool Visible() const
    {
        RECT client{}, row{};
        HWND window = list_->List()->Handle();
        GetClientRect(window, &client);
        return SendMessageW(window, LB_GETITEMRECT, static_cast<WPARAM>(row_), reinterpret_cast<LPARAM>(&row)) !=
                   LB_ERR &&
               row.bottom > client.top && row.top < client.bottom;
    }

    // Starts at one, for the caller of NewRowProvider, who must release it.
    LONG references_ = 1;
    ListBoxProvider *list_;
    // A position, not an entry: it does not follow an entry that moves.
    int row_;
};

} // namespace

// Does not check the row number; ListBoxProvider::Row does so before calling it.
IRawElementProviderSimple *NewRowProvider(ListBoxProvider *list, int row)
{
    return new RowProvider(list, row);
}

} // namespace marvolin
