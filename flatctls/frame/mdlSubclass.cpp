#include "flatctls/frame/mdlSubclass.h"

#include <any>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/ErrorInfo.h"

namespace quensel::mdlSubclass {

namespace {

// The id of the dispatcher's link in a window's subclass chain.
constexpr UINT_PTR kLinkId = 0x4D4D5351;

thread_local UINT currentMessage = 0;
thread_local int writesUntilFailure = 0;
thread_local std::function<DWORD(HWND)> processQuery;
// Raised by every change of a window's clients; with the count of ended
// clients it tells a pass that nothing changed since it began.
thread_local uint64_t mapChanges = 0;

std::u16string Num(uint64_t v) {
    std::u16string s;
    do {
        s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v);
    return s;
}

// Property names.
std::u16string ProcName(HWND h) {
    return Num(h.value);
}
std::u16string CountName(HWND h) {
    return u"C" + Num(h.value);
}
std::u16string MsgPrefix(HWND h, UINT m) {
    return Num(h.value) + u"#" + Num(m);
}
std::u16string MsgCountName(HWND h, UINT m) {
    return MsgPrefix(h, m) + u"C";
}
std::u16string EntryName(HWND h, UINT m, uint64_t i) {
    return MsgPrefix(h, m) + u"#" + Num(i);
}

uint64_t Read(HWND h, const std::u16string& name) {
    return GetPropW(h, name.c_str()).value;
}

// Writing 0 removes the property.
bool Write(HWND h, const std::u16string& name, uint64_t value) {
    if (writesUntilFailure > 0 && --writesUntilFailure == 0) {
        return false;
    }
    if (value == 0) {
        RemovePropW(h, name.c_str());
        return true;
    }
    return SetPropW(h, name.c_str(), HANDLE{value}) != FALSE;
}

uint64_t Address(const ISubclass& client) {
    return reinterpret_cast<uintptr_t>(&client);
}

DWORD ProcessOf(HWND h) {
    if (processQuery) {
        return processQuery(h);
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

DWORD ThisProcess() {
    DWORD pid = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &pid);
    return pid;
}

bool Foreign(HWND h) {
    return ProcessOf(h) != ThisProcess();
}

[[noreturn]] void Raise(int32_t number) {
    if (number == base::Err::InvalidProcedureCall) {
        throw base::ErrorInfo(number, u"Invalid procedure call or argument", u"Quensel");
    }
    const char16_t* text = u"";
    switch (number) {
    case ErrCantSubclass:
        text = u"Can't subclass window";
        break;
    case ErrAlreadyHandled:
        text = u"Message already handled by another class";
        break;
    case ErrInvalidWindow:
        text = u"Invalid window";
        break;
    case ErrExternalWindow:
        text = u"Can't modify external window";
        break;
    }
    throw base::ErrorInfo(RaisedNumber(number), text, u"Quensel.WindowProc");
}

// What the dispatcher reads on every message, kept in a slot of the window
// beside the properties and brought up to date from them after every
// attachment, detachment and release: whether the window is subclassed, and
// per message its clients in index order. A changed list is a new vector, so
// a pass holds on to the list it began with.
using ClientList = std::shared_ptr<const std::vector<uint64_t>>;
struct Mirror {
    bool subclassed = false;
    std::unordered_map<UINT, ClientList> clients;
};
constexpr std::string_view kMirrorSlot = "quensel.mdlSubclass";

Mirror* MirrorOf(HWND h) {
    const std::any* slot = user::GetWindowSlot(h, kMirrorSlot);
    if (!slot) {
        return nullptr;
    }
    const auto* mirror = std::any_cast<std::shared_ptr<Mirror>>(slot);
    return mirror ? mirror->get() : nullptr;
}

void Sync(HWND h, UINT m) {
    ++mapChanges;
    Mirror* mirror = MirrorOf(h);
    if (!mirror) {
        auto fresh = std::make_shared<Mirror>();
        if (!user::SetWindowSlot(h, kMirrorSlot, fresh)) {
            return;
        }
        mirror = fresh.get();
    }
    mirror->subclassed = GetPropW(h, ProcName(h).c_str()).value != 0;
    const uint64_t count = GetPropW(h, MsgCountName(h, m).c_str()).value;
    if (count == 0) {
        mirror->clients.erase(m);
        return;
    }
    auto list = std::make_shared<std::vector<uint64_t>>();
    for (uint64_t i = 1; i <= count; ++i) {
        list->push_back(GetPropW(h, EntryName(h, m, i).c_str()).value);
    }
    mirror->clients[m] = std::move(list);
}

struct SyncAtEnd {
    HWND h;
    UINT m;
    ~SyncAtEnd() { Sync(h, m); }
};

// The 1-based index of the client now; `pass` is the list a pass began with
// and `i` the client's index in it.
uint64_t CurrentIndex(HWND h, UINT m, const ClientList& pass, uint64_t i) {
    Mirror* mirror = MirrorOf(h);
    if (!mirror) {
        return 0;
    }
    auto it = mirror->clients.find(m);
    if (it == mirror->clients.end()) {
        return 0;
    }
    if (it->second == pass) {
        return i;
    }
    const std::vector<uint64_t>& now = *it->second;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (now[k] == (*pass)[i - 1]) {
            return k + 1;
        }
    }
    return 0;
}

LRESULT LinkProc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    return MessageMapWindowProc(h, m, w, l);
}

// The 1-based index of the client among the clients of m; 0 when absent.
uint64_t IndexOf(HWND h, UINT m, uint64_t address) {
    uint64_t count = Read(h, MsgCountName(h, m));
    for (uint64_t i = 1; i <= count; ++i) {
        if (Read(h, EntryName(h, m, i)) == address) {
            return i;
        }
    }
    return 0;
}

void Unsubclass(HWND h) {
    RemoveWindowSubclass(h, LinkProc, kLinkId);
    Write(h, ProcName(h), 0);
}

// WM_DESTROY without clients for it: the window runs its own procedure again.
void Release(HWND h) {
    if (Read(h, CountName(h)) > 0) {
        Unsubclass(h);
        Write(h, CountName(h), 0);
    }
    ++mapChanges;
    if (Mirror* mirror = MirrorOf(h)) {
        mirror->subclassed = false;
    }
}

} // namespace

void AttachMessageClient(ISubclass& client, HWND hWnd, UINT iMsg) {
    if (!IsWindow(hWnd)) {
        Raise(ErrInvalidWindow);
    }
    if (Foreign(hWnd)) {
        Raise(ErrExternalWindow);
    }
    SyncAtEnd sync{hWnd, iMsg};
    const uint64_t address = Address(client);
    if (IndexOf(hWnd, iMsg, address) != 0) {
        Raise(ErrAlreadyHandled);
    }
    const std::u16string countName = MsgCountName(hWnd, iMsg);
    const uint64_t count = Read(hWnd, countName);
    if (!Write(hWnd, countName, count + 1)) {
        Raise(base::Err::InvalidProcedureCall);
    }
    const std::u16string entry = EntryName(hWnd, iMsg, count + 1);
    auto undoEntry = [&] {
        Write(hWnd, entry, 0);
        Write(hWnd, countName, count);
    };
    if (!Write(hWnd, entry, address)) {
        Write(hWnd, countName, count);
        Raise(base::Err::InvalidProcedureCall);
    }
    const uint64_t attachments = Read(hWnd, CountName(hWnd));
    if (attachments == 0) {
        if (!SetWindowSubclass(hWnd, LinkProc, kLinkId, 0)) {
            undoEntry();
            Raise(ErrCantSubclass);
        }
        // Kept as the mark of a subclassed window: the procedure beneath the chain.
        uint64_t proc = static_cast<uint64_t>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
        if (!Write(hWnd, ProcName(hWnd), proc ? proc : 1)) {
            RemoveWindowSubclass(hWnd, LinkProc, kLinkId);
            undoEntry();
            Raise(base::Err::InvalidProcedureCall);
        }
    }
    if (!Write(hWnd, CountName(hWnd), attachments + 1)) {
        undoEntry();
        if (attachments == 0 && Read(hWnd, ProcName(hWnd)) != 0) {
            Unsubclass(hWnd);
        }
        Raise(base::Err::InvalidProcedureCall);
    }
}

void DetachMessageClient(ISubclass& client, HWND hWnd, UINT iMsg) noexcept {
    if (!IsWindow(hWnd) || Foreign(hWnd)) {
        return;
    }
    const std::u16string countName = MsgCountName(hWnd, iMsg);
    const uint64_t count = Read(hWnd, countName);
    const uint64_t index = IndexOf(hWnd, iMsg, Address(client));
    if (count == 0 || index == 0) {
        return;
    }
    SyncAtEnd sync{hWnd, iMsg};
    for (uint64_t i = index; i < count; ++i) {
        Write(hWnd, EntryName(hWnd, iMsg, i), Read(hWnd, EntryName(hWnd, iMsg, i + 1)));
    }
    Write(hWnd, EntryName(hWnd, iMsg, count), 0);
    Write(hWnd, countName, count - 1);
    const uint64_t attachments = Read(hWnd, CountName(hWnd));
    if (attachments == 1) {
        Unsubclass(hWnd);
    }
    if (attachments > 0) {
        Write(hWnd, CountName(hWnd), attachments - 1);
    }
}

UINT CurrentMessage() {
    return currentMessage;
}

LRESULT MessageMapWindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
    Mirror* mirror = MirrorOf(hWnd);
    if (!mirror || !mirror->subclassed) {
        return 0;
    }
    auto found = mirror->clients.find(iMsg);
    if (found == mirror->clients.end()) {
        if (iMsg == WM_DESTROY) {
            Release(hWnd);
        }
        return DefSubclassProc(hWnd, iMsg, wParam, lParam);
    }
    // The clients as the pass begins; each is called only while it is still
    // attached and alive, so one that detaches or ends inside the pass is
    // skipped and none runs twice.
    const ClientList pass = found->second;
    bool previousCalled = false;
    LRESULT result = 0;
    ISubclass* last = nullptr;
    EMsgResponse lastResponse = emrConsume;
    const uint64_t changesAtStart = mapChanges, endedAtStart = ISubclass::EndedCount();
    auto unchanged = [&] { return mapChanges == changesAtStart && ISubclass::EndedCount() == endedAtStart; };
    for (uint64_t i = pass->size(); i >= 1; --i) {
        auto* client = reinterpret_cast<ISubclass*>(static_cast<uintptr_t>((*pass)[i - 1]));
        if (!ISubclass::IsLive(client)) {
            continue;
        }
        const uint64_t index = unchanged() ? i : CurrentIndex(hWnd, iMsg, pass, i);
        if (index == 0) {
            continue;
        }
        currentMessage = iMsg;
        EMsgResponse response = client->MsgResponse();
        if (index == 1 && response == emrPreprocess && !previousCalled) {
            previousCalled = true;
            DefSubclassProc(hWnd, iMsg, wParam, lParam);
            if (!unchanged() && !ISubclass::IsLive(client)) {
                continue;
            }
        }
        result = client->WindowProc(hWnd, iMsg, wParam, lParam);
        last = client;
        lastResponse = response;
    }
    if (last) {
        if (unchanged() || ISubclass::IsLive(last)) {
            lastResponse = last->MsgResponse();
        }
        if (lastResponse == emrPostProcess && !previousCalled) {
            return DefSubclassProc(hWnd, iMsg, wParam, lParam);
        }
    }
    return result;
}

void SetWindowProcessQuery(std::function<DWORD(HWND)> query) {
    processQuery = std::move(query);
}

void FailPropertyWrite(int nth) {
    writesUntilFailure = nth;
}

} // namespace quensel::mdlSubclass
