#pragma once
// File dialogs that never open the files they list. Closing any handle on a file drops every
// lock this process holds on it, so a dialog that read tolvar.db (or its -wal and -shm files) to
// guess their type would silently release the database's locks while the program still writes.
// A dialog offered a bare file name starts in the folder last used, else the documents folder.
#include <QString>

class QWidget;

namespace FileDialogs {
// Where a dialog offered a bare file name starts: the folder last chosen in one (setting
// "Tolvar"/"Settings"/"LastFolder"), else the user's documents folder, else the home folder.
QString StartFolder();
// The chosen path, or an empty string when the operator cancels.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter);
QString OpenFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter);
} // namespace FileDialogs
