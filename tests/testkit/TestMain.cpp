#include "testkit/TestServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Schemas a test left on the test server (the tolvar-cli runs' databases) go at the end.
class ServerSchemas : public ::testing::Environment {
  public:
    void TearDown() override { TestServer::DropAll(); }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TestServer::LeaveOutFileOnlyTests();
    ::testing::AddGlobalTestEnvironment(new ServerSchemas);
    return RUN_ALL_TESTS();
}
