/*
 * Keeps a per-thread set of client addresses, entered on construction and erased on destruction,
 * so an address can be checked without touching the object.
 */
#include "flatctls/frame/ISubclass.h"

#include <unordered_set>

namespace quensel {

namespace {

std::unordered_set<const ISubclass*>& LiveClients() {
    thread_local std::unordered_set<const ISubclass*> clients;
    return clients;
}

// Only grows, so equal readings mean none ended in between.
thread_local uint64_t ended = 0;

} // namespace

ISubclass::ISubclass() {
    LiveClients().insert(this);
}

ISubclass::~ISubclass() {
    LiveClients().erase(this);
    ++ended;
}

LRESULT ISubclass::WindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

bool ISubclass::IsLive(const ISubclass* client) {
    return client && LiveClients().count(client) != 0;
}

uint64_t ISubclass::EndedCount() {
    return ended;
}

} // namespace quensel
