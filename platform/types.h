// Basic types of the platform layer. The names follow the handheld's conventions so the
// program's code reads as it was written; the definitions are our own.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;

// Wide text is UTF-16.
using WCHAR = char16_t;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

// A kernel object: an enumeration or a GPS device. 0 means none.
using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// Handles of the dialog layer; the objects behind them belong to platform/dialog.
struct WindowObject;
struct BitmapObject;
struct IconObject;
struct ModuleObject;
using HWND = WindowObject*;
using HBITMAP = BitmapObject*;
using HICON = IconObject*;
using HINSTANCE = ModuleObject*;
using HMODULE = HINSTANCE;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
// The receiver refused the device after it opened (GeoClue said no once asked): no fix comes.
constexpr DWORD ERROR_DEVICE_NOT_AVAILABLE = 4319;
