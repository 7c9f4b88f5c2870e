// The built-in settings of the desktop program: identity, the main window, the
// app's own origin and the updater's endpoint and key. Compile-time constants,
// readable from any thread.
#pragma once

#include <string_view>

namespace velmor::shell {

inline constexpr std::string_view kProductName = "Velmor";
// The project version, defined by the build from CMake's project(VERSION).
inline constexpr std::string_view kVersion = VELMOR_VERSION;

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kWindowWidth = 1400;
inline constexpr int kWindowHeight = 860;
inline constexpr int kWindowMinWidth = 1100;
inline constexpr int kWindowMinHeight = 700;
// Width of the invisible frame band in which the shell resizes the window.
inline constexpr int kResizeBorder = 6;

// Pages are served from the embedded assets under this scheme and host only.
inline constexpr std::string_view kAssetScheme = "velmor";
inline constexpr std::string_view kAppOrigin = "velmor://localhost";
inline constexpr std::string_view kStartUrl = "velmor://localhost/";

// The product's web site, one of the two https scopes the opener accepts.
inline constexpr std::string_view kWebsiteHost = "velmor.app";

// Updates: the manifest is fetched from kUpdateHost at kUpdatePath with
// {{target}} and {{arch}} filled in; packages are minisign-signed with the
// key below (base64 of the two-line public-key file).
inline constexpr std::string_view kUpdateHost = "updates.velmor.app";
inline constexpr std::string_view kUpdatePath =
    "/storage/velmor/updates/stable/{{target}}-{{arch}}.json";
inline constexpr std::string_view kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMUJEMjM5M0NBNDQzMjg0MQpSV1JCS0VPa1BEblNHMl"
    "NWT0w2NXlN"
    "UjRxRmMvZTVYV1hkczR3blp5dGJid01sejZyc1dsSXc3WQo=";

}  // namespace velmor::shell
