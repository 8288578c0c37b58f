// Projects whose rasters lie with a web server.

#include "CorridorRun.h"
#include "tests/support/ForeignConnection.h"
#include "tests/support/SmallProject.h"
#include "tests/support/VectorFile.h"
#include "tests/support/WebServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

#include <functional>

namespace {

class ServedProjectTest : public testing::Test {
protected:
    /// The same project with all its rasters on the server, below that name.
    void serve(const QString& root) {
        QFile json(m_project.file("project.json"));
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        QByteArray text = json.readAll();
        json.close();
        for (const char* raster : {"old/dsm.tif", "new/dsm.tif"}) {
            ASSERT_TRUE(text.contains(raster));
            text.replace(raster, (root + raster).toUtf8());
        }
        writeBytes(json.fileName(), text);
    }
    void serve() { serve(m_server.address({})); }
    void serveAndTrust() { serveAndTrust(m_server.address({})); }
    void serveAndTrust(const QString& root) {
        serve(root);
        ASSERT_EQ(corridor({"project", "trust", m_project.folder()}).status, 0);
    }
    /// Lets a process find the server where it looks for an object store; the folder's folders are its buckets.
    std::function<void()> withStore() const {
        const QString endpoint = m_server.address({}).section('/', 2, 2);
        return [endpoint] {
            qputenv("AWS_S3_ENDPOINT", endpoint.toUtf8());
            qputenv("AWS_HTTPS", "NO");
            qputenv("AWS_VIRTUAL_HOSTING", "FALSE");
            qputenv("AWS_NO_SIGN_REQUEST", "YES");
        };
    }
    QVariantList anomalies() const {
        return ForeignConnection(m_project.file("inspection.db"))
            .read("SELECT name || outline_wkt || fill_m3 || cut_m3 || dz_max_m FROM anomaly ORDER BY name");
    }

    SmallProject m_project;
    WebServer m_server{m_project.folder()};
};

TEST_F(ServedProjectTest, FindsOnAServerWhatItFindsInTheFolder) {
    ASSERT_EQ(corridor({"compute", m_project.folder()}).status, 0);
    const QVariantList before = anomalies();
    ASSERT_EQ(before.size(), qsizetype(SmallProject::changes().size()));

    ASSERT_TRUE(QFile::remove(m_project.file("inspection.db")));
    ASSERT_NO_FATAL_FAILURE(serveAndTrust());
    const CorridorRun run = corridor({"compute", m_project.folder()});
    EXPECT_EQ(run.status, 0) << run.errors.join('\n').toStdString();
    EXPECT_EQ(anomalies(), before);
    EXPECT_EQ(corridor({"check", m_project.folder()}).status, 0);
    const QString report = m_project.beside("report.html");
    EXPECT_EQ(corridor({"report", m_project.folder(), "--out", report}).status, 0);
    EXPECT_TRUE(QFileInfo::exists(report));
}

TEST_F(ServedProjectTest, NoServerIsAskedUnasked) {
    ASSERT_NO_FATAL_FAILURE(serve());
    expectFailure(corridor({"compute", m_project.folder()}), 1, "corridor project trust");
}

TEST_F(ServedProjectTest, AServerThatIsGoneIsSaidInOneLine) {
    ASSERT_NO_FATAL_FAILURE(serveAndTrust());
    m_server.stop();
    expectFailure(corridor({"compute", m_project.folder()}), 1, "dsm.tif");
    EXPECT_EQ(corridor({"check", m_project.folder()}).status, 1);
    m_server.start();
    EXPECT_EQ(corridor({"compute", m_project.folder()}).status, 0);
    EXPECT_EQ(anomalies().size(), qsizetype(SmallProject::changes().size()));
}

TEST_F(ServedProjectTest, AServerThatFallsSilentIsGivenUp) {
    ASSERT_NO_FATAL_FAILURE(serveAndTrust());
    m_server.fallSilent();
    const auto impatient = [] {
        qputenv("GDAL_HTTP_LOW_SPEED_TIME", "1");
        qputenv("GDAL_HTTP_MAX_RETRY", "0");
    };
    expectFailure(corridor({"compute", m_project.folder()}, impatient), 1, "dsm.tif");
}

TEST_F(ServedProjectTest, AnOutputOfWhatIsStoredAsksNoServer) {
    ASSERT_EQ(corridor({"compute", m_project.folder()}).status, 0);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_NO_FATAL_FAILURE(serveAndTrust(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    const auto impatient = [] { qputenv("GDAL_HTTP_LOW_SPEED_TIME", "1"); };
    EXPECT_EQ(corridor({"shape", m_project.folder(), "--out", m_project.beside("shape")}, impatient).status,
              0);
    EXPECT_FALSE(server.waitForNewConnection(0));
}

TEST_F(ServedProjectTest, APasswordInAnAddressIsRefused) {
    QFile json(m_project.file("project.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll().replace("new/dsm.tif", "https://me:secret@example.org/dsm.tif");
    json.close();
    writeBytes(json.fileName(), text);
    const CorridorRun run = corridor({"info", m_project.folder()});
    expectFailure(run, 1, "epochs[1].dsm");
    EXPECT_FALSE(run.errors.join(' ').contains("secret"));
}

TEST_F(ServedProjectTest, FindsInAnObjectStoreWhatItFindsInTheFolder) {
    ASSERT_EQ(corridor({"compute", m_project.folder()}).status, 0);
    const QVariantList before = anomalies();
    ASSERT_EQ(before.size(), qsizetype(SmallProject::changes().size()));

    ASSERT_TRUE(QFile::remove(m_project.file("inspection.db")));
    ASSERT_NO_FATAL_FAILURE(serveAndTrust("/vsis3/"));
    const CorridorRun run = corridor({"compute", m_project.folder()}, withStore());
    EXPECT_EQ(run.status, 0) << run.errors.join('\n').toStdString();
    EXPECT_EQ(anomalies(), before);
    EXPECT_EQ(corridor({"check", m_project.folder()}, withStore()).status, 0);
}

TEST_F(ServedProjectTest, AnObjectStoreThatIsGoneOrRefusesIsSaidInOneLine) {
    ASSERT_NO_FATAL_FAILURE(serveAndTrust("/vsis3/"));
    const auto expectRefusal = [this](const QString& cause) {
        const CorridorRun computed = corridor({"compute", m_project.folder()}, withStore());
        expectFailure(computed, 1, "/vsis3/old/dsm.tif");
        EXPECT_TRUE(computed.errors.join(' ').contains(cause)) << computed.errors.join('\n').toStdString();
        const CorridorRun checked = corridor({"check", m_project.folder()}, withStore());
        EXPECT_EQ(checked.status, 1);
        const QStringList findings = checked.output.split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(findings.filter("dsm.tif").filter(cause).size(), 2) << checked.output.toStdString();
        expectFailure(corridor({"info", "/vsis3/old/dsm.tif"}, withStore()), 1, cause);
    };
    for (const char* bucket : {"old", "new"}) {
        writeBytes(m_project.file(QString(bucket) + "/httpd.conf"), "D:*\n"); // denies all clients
    }
    expectRefusal("403");
    m_server.stop();
    expectRefusal("connect");
}

TEST_F(ServedProjectTest, AProjectIsMadeOfAddresses) {
    const QString folder = m_project.beside("made");
    const CorridorRun run = corridor(
        {"project", "create", folder, "--epoch", "2024-05-18=" + m_server.address("old/dsm.tif"), "--epoch",
         "2025-05-20=" + m_server.address("new/dsm.tif"), "--centerline", m_project.file("centerline.gpkg")});
    ASSERT_EQ(run.status, 0) << run.errors.join('\n').toStdString();
    EXPECT_EQ(corridor({"compute", folder}).status, 0) << "what its user has named is trusted";
    const CorridorRun copied = corridor({"project", "create", m_project.beside("copied"), "--copy", "--epoch",
                                         "2024-05-18=" + m_server.address("old/dsm.tif"), "--epoch",
                                         "2025-05-20=" + m_server.address("new/dsm.tif"), "--centerline",
                                         m_project.file("centerline.gpkg")});
    expectFailure(copied, 1, "位于服务器上，不能复制");
    EXPECT_FALSE(QFileInfo::exists(m_project.beside("copied/project.json")));
}

} // namespace
