#include "tests/cli/ImportFixture.h"
#include "tests/support/MariaDbServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

/// `corridor project set-database` on a project of many special areas. What it stores is read back by
/// SQLite's own program and by connections of the server's, not by the program's classes.
class SetDatabaseTest : public ImportFixture {
protected:
    static constexpr int kAreas = 2000;

    void importManyAreas() const {
        const CorridorRun run = importAreas(geoPackage(areas(manyRows(kAreas))));
        ASSERT_EQ(run.status, 0) << run.errors.join('\n').toStdString();
    }
    CorridorRun setDatabase(const QString& url) const {
        return corridor({"project", "set-database", folder(), url});
    }
    QJsonObject info() const {
        const CorridorRun run = corridor({"info", folder(), "--json"});
        EXPECT_EQ(run.status, 0) << run.errors.join('\n').toStdString();
        return QJsonDocument::fromJson(run.output.toUtf8()).object();
    }
    QJsonObject projectJson() const {
        QFile json(m_project.file("project.json"));
        EXPECT_TRUE(json.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(json.readAll()).object();
    }
    /// Everything in the SQLite file, as SQL.
    QByteArray dump() const {
        QProcess sqlite;
        sqlite.start("sqlite3", {database(), ".dump"});
        EXPECT_TRUE(sqlite.waitForFinished());
        EXPECT_EQ(sqlite.exitCode(), 0);
        return sqlite.readAllStandardOutput();
    }
    /// As a move leaves them that was killed early.
    void makeEmptyTables() const {
        const SmallProject other;
        ASSERT_EQ(corridor({"project", "set-database", other.folder(), url}).status, 0);
        server.run("delete from station", name);
        server.run("delete from pipe_node", name);
        server.run("delete from project_revision", name);
        server.run("drop table schema_version", name);
    }
    void expectUnmoved(const QByteArray& before) const {
        EXPECT_FALSE(projectJson().contains("database"));
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(info()["special_areas"].toInt(), kAreas);
    }

    MariaDbServer& server = MariaDbServer::instance();
    QString url = server.newDatabase();
    QString name = url.section('/', 3).section('?', 0, 0);
};

TEST_F(SetDatabaseTest, TheWholeJobIsDoneOnAServerAndComesBack) {
    ASSERT_EQ(corridor({"compute", folder()}).status, 0);
    importManyAreas();
    const QByteArray before = dump();
    const CorridorRun there = setDatabase(url);
    EXPECT_EQ(there.status, 0) << there.errors.join('\n').toStdString();
    EXPECT_FALSE(there.progress.isEmpty());
    EXPECT_TRUE(there.output.contains(name)) << there.output.toStdString();
    EXPECT_EQ(projectJson()["database"].toString(), url);
    EXPECT_FALSE(QFile::exists(database()));
    EXPECT_EQ(server.run("select count(*) from special_area", name), QStringList{QString::number(kAreas)});
    EXPECT_EQ(server.run("select name from station order by id", name),
              (QStringList{QStringLiteral("一号站"), QStringLiteral("二号站")}));
    EXPECT_EQ(info()["anomalies"].toInt(), 3);

    ASSERT_EQ(setDatabase("inspection.db").status, 0);
    EXPECT_FALSE(projectJson().contains("database"));
    EXPECT_EQ(dump(), before);
}

TEST_F(SetDatabaseTest, CommandsWorkOnAServer) {
    ASSERT_EQ(setDatabase(url).status, 0);
    ASSERT_EQ(corridor({"compute", folder()}).status, 0);
    EXPECT_EQ(info()["anomalies"].toInt(), 3);
    expectSuccess(importAreas(geoPackage(areas(manyRows(2)))), QStringLiteral("导入 2 个特殊面，拒绝 0 行"));
    EXPECT_EQ(server.run("select name from special_area order by id", name),
              (QStringList{QStringLiteral("面 0"), QStringLiteral("面 1")}));
    EXPECT_EQ(corridor({"report", folder(), "--out", file("report.pdf")}).status, 0);
    EXPECT_EQ(corridor({"shape", folder(), "--out", file("shape")}).status, 0);
    EXPECT_FALSE(QFile::exists(database()));
}

TEST_F(SetDatabaseTest, AKilledMoveLeavesTheProjectWithItsDatabase) {
    importManyAreas();
    const QByteArray before = dump();
    makeEmptyTables();
    server.run("create trigger pause before insert on special_area for each row "
               "set new.level = new.level + if(new.id = 1000, sleep(600), 0)",
               name);
    killedCorridor({"project", "set-database", folder(), url}, " 20%");
    server.killConnections(); // the server has not noticed yet
    expectUnmoved(before);
    EXPECT_EQ(server.run("select count(*) from special_area", name), QStringList{"0"});
    server.run("drop trigger pause", name);
    ASSERT_EQ(setDatabase(url).status, 0);
    EXPECT_EQ(info()["special_areas"].toInt(), kAreas);
}

TEST_F(SetDatabaseTest, AMoveThatIsKilledOnTheWayBackLeavesTheProjectOnTheServer) {
    importManyAreas();
    const QByteArray before = dump();
    ASSERT_EQ(setDatabase(url).status, 0);
    killedCorridor({"project", "set-database", folder(), "inspection.db"}, " 10%");
    EXPECT_EQ(projectJson()["database"].toString(), url);
    EXPECT_EQ(info()["special_areas"].toInt(), kAreas);
    ASSERT_EQ(setDatabase("inspection.db").status, 0);
    expectUnmoved(before);
}

TEST_F(SetDatabaseTest, CtrlCLeavesTheProjectWithItsDatabase) {
    importManyAreas();
    const QByteArray before = dump();
    const CorridorRun run = interruptedCorridor({"project", "set-database", folder(), url}, " 10%");
    EXPECT_EQ(run.status, 1);
    expectUnmoved(before);
    EXPECT_EQ(server.run("select count(*) from special_area", name), QStringList{"0"});
}

TEST_F(SetDatabaseTest, ThePasswordOfTheEnvironmentIsNotWrittenDown) {
    server.run("create user 'inspector'@'localhost' identified by 'very-secret'");
    server.run("grant all on *.* to 'inspector'@'localhost'");
    const QString address = server.address(name, "inspector");
    const QStringList arguments{"project", "set-database", folder(), address};
    expectFailure(corridor(arguments), 1, "Access denied");
    qputenv("CORRIDOR_DATABASE_PASSWORD", "very-secret");
    EXPECT_EQ(corridor(arguments).status, 0);
    EXPECT_EQ(projectJson()["database"].toString(), address);
    EXPECT_EQ(corridor({"info", folder()}).status, 0);
    qunsetenv("CORRIDOR_DATABASE_PASSWORD");
    expectFailure(corridor({"info", folder()}), 1, "Access denied");
}

TEST_F(SetDatabaseTest, WhatCannotBeDoneIsOneLine) {
    expectFailure(setDatabase(server.address("missing_database")), 1, "missing_database");
    expectFailure(setDatabase(server.address(name, "root", "wrong-secret")), 1, "Access denied");
    expectFailure(setDatabase("inspection.db"), 1, "inspection.db");
    const CorridorRun moved = setDatabase(url);
    ASSERT_EQ(moved.status, 0) << moved.errors.join('\n').toStdString();
    const SmallProject other;
    expectFailure(corridor({"project", "set-database", other.folder(), url}), 1, name);
    server.run("drop table anomaly", name);
    expectFailure(corridor({"info", folder()}), 1, "anomaly");
    server.run("drop database " + name);
    expectFailure(corridor({"compute", folder()}), 1, name);
}

TEST_F(SetDatabaseTest, AProjectWhoseServerHasNoSuchPortIsRefusedInOneLine) {
    QJsonObject json = projectJson();
    json["database"] = "mysql://root:secret@host:65536/d";
    QFile file(m_project.file("project.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(json).toJson());
    file.close();
    const CorridorRun run = corridor({"info", folder()});
    expectFailure(run, 1, "65535");
    EXPECT_FALSE(run.errors.join('\n').contains("secret"));
}

TEST_F(SetDatabaseTest, WrongUseIsStatusTwo) {
    for (const QStringList& arguments :
         {QStringList{"project"}, QStringList{"project", "unknown"}, QStringList{"project", "set-database"},
          QStringList{"project", "set-database", folder()},
          QStringList{"project", "set-database", folder(), "mysql://root:secret@"},
          QStringList{"project", "set-database", folder(), "mysql://root:secret@host:65536/d"},
          QStringList{"project", "set-database", folder(), url, "more"}}) {
        const CorridorRun run = corridor(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        ASSERT_EQ(run.errors.size(), 1) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.errors[0].contains("secret"));
    }
    EXPECT_TRUE(corridor({"project", "set-database", "--help"}).output.contains("set-database PROJECT URL"));
    EXPECT_TRUE(corridor({"--help"}).output.contains("corridor project set-database"));
}

} // namespace
