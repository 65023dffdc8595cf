#pragma once
// Build settings of the host side, kept in this one place: change them here for another store listing.

namespace host::build {

/// This application's package id in the store: its own page is where the player rates it.
inline constexpr const char* kAppPackageId = "org.kavo.game";
/// The maker's id in the store: the page listing all of the maker's applications.
inline constexpr const char* kDeveloperId = "Kavo_Team";
/// Store page of one package; the validated package id is appended.
inline constexpr const char* kStoreDetailsUrl = "https://play.google.com/store/apps/details?id=";
/// Store page of one maker; the validated developer id is appended.
inline constexpr const char* kStoreDeveloperUrl = "https://play.google.com/store/apps/developer?id=";
/// The desktop entry, icon and metadata id of the desktop build (packaging/ uses the same name).
inline constexpr const char* kDesktopEntryId = "org.kavo.game";
/// JNI name of the phone activity class whose static methods the JNI bridge calls.
inline constexpr const char* kJniHostClass = "org/kavo/game/KavoActivity";

}  // namespace host::build
