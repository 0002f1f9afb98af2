// The program's one reverse-DNS id: the desktop entry is named after it (ID.desktop), the
// AppStream metadata carries it, a Wayland shell matches the window by it, and GeoClue asks
// the user's permission under it.
#pragma once

inline constexpr char kDesktopId[] = "org.example.lodrin";
