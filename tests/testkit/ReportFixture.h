#pragma once
// A small run: two companies, three departments, five employees (two whose IDs share their
// first three characters, one with a one-character ID), checks in groups 0 and 1, one
// employee with two checks in group 0 (separate company checks), ten adjustment kinds, and a
// pre-paid check.
#include "testkit/TestDatabase.h"

struct ReportFixture {
    explicit ReportFixture(TestDatabase& db);
    qlonglong smith = 0, jones = 0, brown = 0, smithers = 0, green = 0;
};
