#include "workbench/inspectiondata/project/ServerAddress.h"

#include <gtest/gtest.h>

namespace {

using namespace inspection;

TEST(ServerAddressTest, EveryPartIsRead) {
    const auto address =
        serverAddress("mysql://walker:secret@db.example.cn:3307/corridor?socket=/run/db.sock&mode=ro");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->user, "walker");
    EXPECT_EQ(address->password, "secret");
    EXPECT_EQ(address->host, "db.example.cn");
    EXPECT_EQ(address->port, 3307);
    EXPECT_EQ(address->database, "corridor");
    EXPECT_EQ(address->socket, "/run/db.sock");
    EXPECT_TRUE(address->readOnly);
}

TEST(ServerAddressTest, OnlyTheDatabaseIsNeeded) {
    const auto address = serverAddress("mysql:///corridor");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->database, "corridor");
    EXPECT_TRUE(address->user.isEmpty() && address->host.isEmpty() && address->socket.isEmpty());
    EXPECT_EQ(address->port, 0);
    EXPECT_FALSE(address->readOnly);
}

TEST(ServerAddressTest, PartsArePercentEncoded) {
    const auto address =
        serverAddress("mysql://a%40b:p%3A%2F%3F%40%25@/%E7%AE%A1%E9%81%93?socket=/tmp/a%26b%3D%20c");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->user, "a@b");
    EXPECT_EQ(address->password, "p:/?@%");
    EXPECT_EQ(address->database, QStringLiteral("管道"));
    EXPECT_EQ(address->socket, "/tmp/a&b= c");
    EXPECT_EQ(serverAddress("mysql://u@[::1]:3306/d")->host, "::1");
}

TEST(ServerAddressTest, WhatIsNoAddressIsNone) {
    for (const char* url :
         {"mysql://", "mysql://host", "mysql://host/", "mysql://host:port/d", "mysql://a@b@c/d",
          "mysql://[::/d?socket=s]/d", "mysql://host/d/e", "inspection.db", "http://host/d"}) {
        EXPECT_FALSE(serverAddress(url).has_value()) << url;
    }
    EXPECT_FALSE(isServerAddress("mysql.db"));
}

TEST(ServerAddressTest, APortIsANumberOfTwoBytes) {
    EXPECT_EQ(serverAddress("mysql://host:0/d")->port, 0);
    EXPECT_EQ(serverAddress("mysql://host:1/d")->port, 1);
    EXPECT_EQ(serverAddress("mysql://host:65535/d")->port, 65535);
    for (const char* url : {"mysql://host:65536/d", "mysql://host:99999/d", "mysql://[::1]:65536/d",
                            "mysql://host:4294967297/d", "mysql://host:-1/d"}) {
        EXPECT_FALSE(serverAddress(url).has_value()) << url;
    }
}

TEST(ServerAddressTest, MessagesShowNoPassword) {
    EXPECT_EQ(shownDatabase("mysql://walker:secret@db:3307/corridor?socket=/s"),
              "mysql://walker@db:3307/corridor?socket=/s");
    EXPECT_FALSE(shownDatabase("mysql://walker:secret@").contains("secret"));
    EXPECT_EQ(shownDatabase("/data/inspection.db"), "/data/inspection.db");
}

TEST(ServerAddressTest, WhatMessagesShowLeadsToTheSameDatabase) {
    for (const char* url : {"mysql://walker@[fe80::1]:3307/d", "mysql://walker@db%2Feast/d",
                            "mysql:///d?socket=/tmp/a%26b%3D%20%23c"}) {
        const auto address = serverAddress(url);
        const auto shown = serverAddress(shownDatabase(url));
        ASSERT_TRUE(address && shown) << url;
        EXPECT_EQ(shown->user, address->user) << url;
        EXPECT_EQ(shown->host, address->host) << url;
        EXPECT_EQ(shown->port, address->port) << url;
        EXPECT_EQ(shown->socket, address->socket) << url;
    }
}

TEST(ServerAddressTest, TheEnvironmentGivesThePasswordThatIsNotInTheAddress) {
    qputenv("CORRIDOR_DATABASE_PASSWORD", "from outside");
    const auto without = serverAddress("mysql://walker@/d");
    const auto with = serverAddress("mysql://walker:inside@/d");
    const auto empty = serverAddress("mysql://walker:@/d");
    qunsetenv("CORRIDOR_DATABASE_PASSWORD");
    EXPECT_EQ(without->password, "from outside");
    EXPECT_EQ(with->password, "inside");
    EXPECT_EQ(empty->password, "");
}

TEST(ServerAddressTest, ReadingOnlyIsAnOption) {
    EXPECT_TRUE(serverAddress(forReading("mysql:///d"))->readOnly);
    const auto both = serverAddress(forReading("mysql:///d?socket=/s"));
    EXPECT_TRUE(both->readOnly);
    EXPECT_EQ(both->socket, "/s");
    for (const char* url : {"mysql:///d?mode=rw", "mysql:///d?mode=r\n"}) {
        const auto reading = serverAddress(forReading(url));
        ASSERT_TRUE(reading.has_value()) << url;
        EXPECT_TRUE(reading->readOnly) << url;
    }
}

} // namespace
