#pragma once
// The tests' second store: when TOLVAR_TEST_SERVER holds the URI of a PostgreSQL database the
// tests may create schemas in, every test database is a schema of its own there, reached through
// a URI whose connections see only that schema. Tests whose name holds "FileOnly_" test what only
// a payroll file has (its permissions, journal, VACUUM, a damaged page) and are left out there.
#include <QString>

namespace TestServer {
// Whether the tests run on the server (TOLVAR_TEST_SERVER is set).
bool Active();
// Creates a new, empty schema and returns a URI whose connections work in it.
QString CreateSchema();
// Drops the schema of a URI from CreateSchema, with everything in it.
void DropSchema(const QString& uri);
// Drops every schema created and not dropped yet (the test executable's end).
void DropAll();
// On the server, adds the FileOnly_ tests to the tests GoogleTest leaves out; call after
// InitGoogleTest.
void LeaveOutFileOnlyTests();
} // namespace TestServer
