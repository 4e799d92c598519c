// A file dialog of the program, opened on the data folder and cancelled, leaves the database's
// locks held. Closing any handle on a file drops every lock the process holds on it, so a
// dialog that reads tolvar.db or its -wal and -shm files to tell their type would let a second
// program take the database as if no one had it open.
#include "windows/app/frmMain.h"

#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"
#include "windows/reports/rptMaster.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Whether another process finds a lock on path (a write lock there would have to wait).
bool LockedForOthers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0; // to the end, and past it where SQLite keeps its lock bytes
        const bool locked = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(locked ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Waits for the modal file dialog, lets it list its folder with every file's icon and type (as
// its view asks for them), then cancels it.
void CancelFileDialogOnceListed(bool& seen) {
    QTimer::singleShot(50, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            CancelFileDialogOnceListed(seen);
            return;
        }
        seen = true;
        auto* model = dialog->findChild<QFileSystemModel*>();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1500) {
            if (model) {
                const QModelIndex folder = model->index(dialog->directory().absolutePath());
                for (int row = 0; row < model->rowCount(folder); ++row)
                    for (int column = 0; column < model->columnCount(folder); ++column) {
                        model->data(model->index(row, column, folder), Qt::DecorationRole);
                        model->data(model->index(row, column, folder), Qt::DisplayRole);
                    }
            }
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        dialog->reject();
    });
}
} // namespace

TEST(FileDialogs, CancellingADialogOnTheDataFolderKeepsTheDatabaseLocked) {
    TestDatabase db;
    db.Exec("UPDATE Control SET CurrentMonth = 1"); // the -wal and -shm files exist from here on
    const QString shm = db.Path() + "-shm";
    ASSERT_TRUE(QFile::exists(shm));
    ASSERT_TRUE(LockedForOthers(shm));
    ASSERT_TRUE(LockedForOthers(db.Path()));

    frmMain main;
    bool seen = false;
    CancelFileDialogOnceListed(seen);
    main.Action("file_copy")->trigger(); // File > Copy Database
    EXPECT_TRUE(seen);
    EXPECT_TRUE(LockedForOthers(shm));
    EXPECT_TRUE(LockedForOthers(db.Path()));

    // The report viewer's Save, opened where the database is.
    const QString before = QDir::currentPath();
    QDir::setCurrent(db.Folder());
    {
        rptMaster viewer;
        seen = false;
        CancelFileDialogOnceListed(seen);
        viewer.Cmd_Click(4);
        EXPECT_TRUE(seen);
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(LockedForOthers(shm));
    EXPECT_TRUE(LockedForOthers(db.Path()));
}
