// The compiled-in configuration of the program. Built from constants only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/asset_table.hh"

namespace norvelta {

// Names the folder of the web view's stored data (every account and data set of the machine)
// and the program to the system. Stored data depend on it: never change it. The web
// application's persistent names stand in store/kennungen.ts.
inline constexpr std::string_view kAppIdentifier = "de.torvanek.quandor";

struct ShellWindowConfig {
  std::string_view label;
  bool create;
  std::string_view url;  // resolved against the asset origin
  std::string_view title;
  int width, height;
  int min_width, min_height;
  bool center;
  bool resizable, maximizable, minimizable, closable;
  bool decorations;
  bool visible, focus;
  bool fullscreen, maximized, transparent, always_on_top;
  bool incognito;
  bool zoom_hotkeys_enabled;
  bool drag_drop_enabled;  // drops are taken by the shell, never handed to the page
};

struct ShellConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // kAppIdentifier
  std::array<ShellWindowConfig, 1> windows;
  // Nothing of the following is configured: no content security policy, no extra
  // asset headers, no shell object in the page, no file scheme, no tray icon.
  bool content_security_policy = false;
  bool freeze_prototype = false;
  bool global_shell_object = false;
};

struct PackageMetadata {
  std::string_view name;
  int major, minor, patch;
  std::string_view description;
  std::string_view package_name;
};

inline constexpr int kIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kIconSize * kIconSize * 4>;  // raw RGBA

// The shell grants no native command to any window or page.
struct NativeCommandPermissions {
  static constexpr std::size_t capabilities = 0;
};

struct AppContext {
  ShellConfig config;
  PackageMetadata package;
  const WindowIcon* icon;
  const assets::AssetTable* assets;
  NativeCommandPermissions permissions;
};

AppContext build_app_context(const assets::AssetTable& table);
const WindowIcon& window_icon();

}  // namespace norvelta
