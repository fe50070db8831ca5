#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

// Where the installer puts the program's desktop entry and icon, and what the entry
// says. Plain logic: the environment and the desktop-folder lookup are handed in.

// The file name of the desktop entry in every target folder.
inline constexpr char kDesktopEntryName[] = "tarnbeck.desktop";
// The icon's file name in the user's icon theme folder.
inline constexpr char kIconFileName[] = "tarnbeck.svg";

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share. Ends without '/'.
QString userDataHome(const QProcessEnvironment& env);
// The user's applications folder (the desktop's menu reads it): userDataHome + "/applications".
QString applicationsFolder(const QProcessEnvironment& env);
// Where the user's copy of the icon goes: userDataHome + "/icons/hicolor/scalable/apps".
QString userIconFolder(const QProcessEnvironment& env);

// Runs `xdg-user-dir DESKTOP` and returns its first output line, or an empty text when the
// tool is missing, fails or says nothing.
using DesktopLookup = std::function<QString()>;
QString xdgUserDirDesktop();

// The user's desktop folder: what `lookup` answers when it is an absolute path, else
// $HOME/Desktop.
QString desktopFolder(const QProcessEnvironment& env, const DesktopLookup& lookup);

// `path` as one argument of a desktop entry's Exec key: quoted when it holds a reserved
// character, with the escapes the entry format asks for, and "%" doubled.
QString desktopExecArgument(const QString& path);

// The desktop entry that starts `programPath`, showing the icon at `iconPath`
// (an absolute path, or a theme name). UTF-8 text, lines ended by LF.
QByteArray desktopEntryText(const QString& programPath, const QString& iconPath);

// Writes `bytes` as `folder`/`fileName` in one step (the old file stays whole when the
// write fails). The folder must exist; when `createFolder` is true a missing folder is
// made first. With `executable` the file gets the owner's execute permission, which
// desktop shells ask of launchers on the desktop. False with a plain message in `error`.
bool writeInstallFile(const QString& folder, const QString& fileName, const QByteArray& bytes,
                      bool createFolder, bool executable, QString* error);
