// The scalar types of the Win32-shaped interfaces.
//
// Every platform layer that keeps the familiar call shapes (GDI here, the
// window manager beside it) takes its integer types from this one header, so
// that the layers agree on BOOL, DWORD, LPARAM and friends. BOOL is a 32-bit
// int with TRUE = 1 as the platform defines it; the 16-bit True = -1 of the
// controls' own Boolean properties is not this type.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int32_t;
using WCHAR = char16_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using OLE_COLOR = uint32_t; // COLORREF, or 0x80000000 | system colour index

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
