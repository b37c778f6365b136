// The list box's UI Automation provider: the list and its rows.
#include "ListBoxProvider.h"

#include "TListBox.h"
#include "WideText_win.h"

#include <oleauto.h>

#include <type_traits>

namespace {

// UI Automation's own functions, from the system's UIAutomationCore.dll
// (MinGW-w64 has no import library for it). Missing functions leave the
// list without a provider, as on a system without UI Automation.
struct UiaCore {
    uia::ReturnRawElementProvider returnProvider = nullptr;
    uia::HostProviderFromHwnd hostProvider = nullptr;
    uia::RaiseAutomationEvent raiseEvent = nullptr;
    uia::RaiseStructureChangedEvent raiseStructureChanged = nullptr;
    uia::ClientsAreListening clientsListening = nullptr;

    static const UiaCore &Get()
    {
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
    bool Listening() const { return clientsListening && clientsListening(); }
};

HRESULT StringValue(VARIANT *value, const std::string &text)
{
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(Widen(text).c_str());
    return S_OK;
}

HRESULT WideStringValue(VARIANT *value, const std::wstring &text)
{
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(text.c_str());
    return S_OK;
}

void BoolValue(VARIANT *value, bool on)
{
    value->vt = VT_BOOL;
    value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

void IntValue(VARIANT *value, long number)
{
    value->vt = VT_I4;
    value->lVal = number;
}

UiaRect ScreenRect(HWND window, RECT rect)
{
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return {static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right - rect.left),
            static_cast<double>(rect.bottom - rect.top)};
}

// One row of the list.
class RowProvider final : public IRawElementProviderSimple,
                          public IRawElementProviderFragment,
                          public ISelectionItemProvider,
                          public IScrollItemProvider {
public:
    RowProvider(ListBoxProvider *list, int row) : list_(list), row_(row) { list_->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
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
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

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
        if (*provider)
            (*provider)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        value->vt = VT_EMPTY;
        if (!Valid())
            return uia::kElementNotAvailable;
        TListBox *list = list_->List();
        switch (property) {
        case uia::kControlType:
            IntValue(value, uia::kListItemControlType);
            break;
        case uia::kName:
            return WideStringValue(value, list->DisplayText(row_));
        case uia::kHasKeyboardFocus:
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
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        *host = nullptr;
        return S_OK;
    }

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
        if (direction == NavigateDirection_NextSibling)
            next = list_->Row(row_ + 1);
        else if (direction == NavigateDirection_PreviousSibling)
            next = row_ > 0 ? list_->Row(row_ - 1) : nullptr;
        if (next) {
            next->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(found));
            next->Release();
        }
        return S_OK;
    }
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
        list_->List()->SetItemIndex(row_);
        list_->SelectionChanged(row_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override
    {
        if (!Valid())
            return uia::kElementNotAvailable;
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
    bool Valid() const { return list_->List() && row_ < list_->List()->Count(); }
    bool Visible() const
    {
        RECT client{}, row{};
        HWND window = list_->List()->Handle();
        GetClientRect(window, &client);
        return SendMessageW(window, LB_GETITEMRECT, static_cast<WPARAM>(row_), reinterpret_cast<LPARAM>(&row)) !=
                   LB_ERR &&
               row.bottom > client.top && row.top < client.bottom;
    }

    LONG references_ = 1;
    ListBoxProvider *list_;
    int row_;
};

} // namespace

ListBoxProvider::ListBoxProvider(TListBox *list) : list_(list) {}

HRESULT ListBoxProvider::QueryInterface(REFIID id, void **object)
{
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

IRawElementProviderSimple *ListBoxProvider::Row(int row)
{
    if (!list_ || row < 0 || row >= list_->Count())
        return nullptr;
    return new RowProvider(this, row);
}

IRawElementProviderFragment *ListBoxProvider::Fragment(int row)
{
    IRawElementProviderSimple *simple = Row(row);
    IRawElementProviderFragment *fragment = nullptr;
    if (simple) {
        simple->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(&fragment));
        simple->Release();
    }
    return fragment;
}

void ListBoxProvider::ListChanged()
{
    const UiaCore &core = UiaCore::Get();
    if (core.raiseStructureChanged && core.Listening())
        core.raiseStructureChanged(this, uia::kChildrenInvalidated, nullptr, 0);
}

void ListBoxProvider::SelectionChanged(int row)
{
    const UiaCore &core = UiaCore::Get();
    if (!core.raiseEvent || !core.Listening())
        return;
    if (IRawElementProviderSimple *selected = Row(row)) {
        core.raiseEvent(selected, uia::kElementSelectedEvent);
        selected->Release();
    }
}

LRESULT ListBoxProvider::Answer(HWND window, WPARAM wParam, LPARAM lParam)
{
    const UiaCore &core = UiaCore::Get();
    return core.returnProvider ? core.returnProvider(window, wParam, lParam, this)
                               : DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

HRESULT ListBoxProvider::get_ProviderOptions(ProviderOptions *options)
{
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
    return S_OK;
}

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
    ScreenToClient(list_->Handle(), &point);
    const LRESULT hit = SendMessageW(list_->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(hit) == 0) // inside the client area
        *found = Fragment(static_cast<int>(SendMessageW(list_->Handle(), LB_GETTOPINDEX, 0, 0)) +
                          ((point.y >= 0 ? point.y : 0) / list_->ItemHeight()));
    return S_OK;
}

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

HRESULT ListBoxProvider::get_IsSelectionRequired(BOOL *isSelectionRequired)
{
    *isSelectionRequired = FALSE;
    return S_OK;
}
