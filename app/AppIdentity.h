// The application's identity, shared by the application object, its tray
// view and the tools (the signature is also stored in the executable's
// resources).
#ifndef APP_IDENTITY_H
#define APP_IDENTITY_H

inline constexpr const char* kAppSignature = "application/x-vnd.Orsek-ZephlyUpdater";
// The name a user knows the application by.
inline constexpr const char* kAppName = "Zephly Updater";
// The version as the About alert words it; --version prints the release
// (the project's version, ZEPHLY_VERSION from the build).
inline constexpr const char* kAboutVersion = "1.0";
// The tray view's name, by which the tray finds the application's item.
inline constexpr const char* kTrayItemName = "Zephly";

#endif
