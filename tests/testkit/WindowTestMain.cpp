/*
 * Runs the window tests under a QApplication and sets TestDatabase's ProgramHooks once. Each test
 * database then opens the program's global connection and points the data folder, database path
 * and user at itself.
 */
#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The offscreen platform lets windows be created without a display; a platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows work on the program's connection: each test database opens it.
    TestDatabase::Program().connection = &TolvarGlobal::gConnection;
    TestDatabase::Program().opened = [](TestDatabase& db) {
        TolvarGlobal::DataFolder = db.Folder() + QLatin1Char('/');
        TolvarGlobal::PayrollDatabasePath = db.Path();
        TolvarGlobal::CurrentUser = QStringLiteral("tester");
    };
    TestDatabase::Program().closed = [] { TolvarGlobal::gLedgerConnection.CloseDB(); };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
