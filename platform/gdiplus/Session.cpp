/*
 * Holds the thread's sessions and object tables and decides when they are emptied. GdiplusStartup
 * adds a session and gives its handle as the token; GdiplusShutdown removes it, and the last one
 * out disposes of the objects left. Helpers at the end parse class identifiers and measure UTF-16
 * strings.
 */
#include "platform/gdiplus/Internal.h"

namespace gdiplus {

namespace detail {

// Built on a thread's first call. A session started on one thread does not make Running() true on
// another, nor are handles shared between threads.
LayerState& State() {
    thread_local LayerState state;
    return state;
}

namespace {

// Collects the handles first, so that the table is not changed while ForEach walks it.
template <class T>
void DisposeAll(base::HandleTable<T>& table) {
    std::vector<uint64_t> handles;
    table.ForEach([&](uint64_t handle, const T&) { handles.push_back(handle); });
    for (uint64_t handle : handles) {
        table.Remove(handle);
    }
}

} // namespace

} // namespace detail

// Failures after the argument check leave token at 0. Successful calls add separate sessions, so
// they need a shutdown apiece.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* /*output*/) {
    if (!token || !input)
        return InvalidParameter;
    *token = 0;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3)
        return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread)
        return NotImplemented;
    *token = static_cast<ULONG_PTR>(detail::State().sessions.Add(std::make_unique<detail::Session>()));
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    detail::LayerState& state = detail::State();
    // An unknown token stops here, so it cannot trigger the disposal below.
    if (!state.sessions.Remove(static_cast<uint64_t>(token)))
        return;
    if (state.sessions.Count() == 0) {
        detail::DisposeAll(state.graphics);
        detail::DisposeAll(state.attributes);
        detail::DisposeAll(state.images);
    }
}

std::size_t LiveSessionCount() {
    return detail::State().sessions.Count();
}

// Sessions are left out, so a test can expect 0 while its own session is still open.
std::size_t LiveObjectCount() {
    const detail::LayerState& state = detail::State();
    return state.images.Count() + state.graphics.Count() + state.attributes.Count();
}

} // namespace gdiplus

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// clsid is cleared first and set only after the whole text has parsed, so malformed text leaves it
// zeroed.
HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid) {
    if (!clsid)
        return E_INVALIDARG;
    *clsid = CLSID{};
    // {8-4-4-4-12}
    static constexpr int groups[5] = {8, 4, 4, 4, 12};
    // The length test comes first, which keeps the indexing below inside the string: 32 digits, 4
    // hyphens and 2 braces make 38.
    if (!text || lstrlenW(text) != 38 || text[0] != u'{' || text[37] != u'}')
        return CO_E_CLASSSTRING;
    uint8_t bytes[16] = {};
    int pos = 1;
    int byte = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (text[pos] != u'-')
                return CO_E_CLASSSTRING;
            ++pos;
        }
        for (int i = 0; i < groups[g]; i += 2) {
            int hi = HexDigit(text[pos]);
            int lo = HexDigit(text[pos + 1]);
            if (hi < 0 || lo < 0)
                return CO_E_CLASSSTRING;
            bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
            pos += 2;
        }
    }
    CLSID id;
    // The text gives the highest byte first, so digits 01020304 become 0x01020304 whatever the
    // machine's byte order.
    id.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    id.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    id.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = bytes[8 + i];
    *clsid = id;
    return S_OK;
}

// Counts UTF-16 units, so a surrogate pair counts as two; null counts as empty.
int lstrlenW(const WCHAR* text) {
    if (!text)
        return 0;
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}
