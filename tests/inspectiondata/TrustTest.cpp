// A project that somebody else has made gets nothing outside of its folder before the user has agreed.

#include "Opened.h"
#include "tests/support/CopyFolder.h"
#include "tests/support/VectorFile.h"

#include "workbench/inspectiondata/creation/CreateProject.h"
#include "workbench/inspectiondata/database/ElevationDifference.h"
#include "workbench/inspectiondata/pictures/RasterPicture.h"
#include "workbench/inspectiondata/project/Georeference.h"
#include "workbench/inspectiondata/project/ReferredFiles.h"
#include "workbench/inspectiondata/project/TrustedPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <gdal_priv.h>

namespace {

using namespace inspection;
using Use = ForeignPlace::Use;

class TrustTest : public testing::Test {
protected:
    TrustTest() {
        EXPECT_TRUE(QDir().mkpath(outside({})));
        EXPECT_TRUE(QFile::copy(m_files.file("new/dsm.tif"), outside("dsm.tif")));
    }
    QString folder() const { return m_files.folder(); }
    QString outside(const QString& name) const { return m_files.beside("elsewhere/" + name); }
    /// Puts something else in the place of a text of project.json.
    void change(const QByteArray& text, const QByteArray& other, const QString& file = "project.json") const {
        QFile source(m_files.file("project.json"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray json = source.readAll();
        ASSERT_TRUE(json.contains(text)) << text.constData();
        source.close();
        json.replace(text, other);
        writeBytes(m_files.file(file), json);
    }
    void add(const QByteArray& member, const QString& file = "project.json") const {
        change("\"remark\"", member + ", \"remark\"", file);
    }
    /// Makes a virtual raster the project's new surface model.
    void useVirtual(const QByteArray& xml) const {
        writeBytes(m_files.file("new/dsm.vrt"), xml);
        change("new/dsm.tif", "new/dsm.vrt");
    }
    static QByteArray virtualOf(const QString& source, bool isBesideIt = false) {
        return "<VRTDataset rasterXSize=\"400\" rasterYSize=\"160\"><VRTRasterBand dataType=\"Float32\" "
               "band=\"1\">"
               "<SimpleSource><SourceFilename relativeToVRT=\"" +
               QByteArray(isBesideIt ? "1" : "0") + "\">" + source.toUtf8() +
               "</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
    }
    QStringList untrusted() const {
        QStringList keys;
        for (const ForeignPlace& place : untrustedPlaces(folder())) {
            keys << place.key();
        }
        return keys;
    }
    /// That the project opens only after the user has agreed to this one place.
    void expectAsked(Use use, const QString& where) const {
        EXPECT_EQ(untrusted(), QStringList{(ForeignPlace{use, where}.key())});
        for (const auto access : {Project::Access::ReadOnly, Project::Access::Exclusive}) {
            const Failure failure = failureOf(Project::open(folder(), access));
            EXPECT_TRUE(failure.userMessage.contains("尚未信任")) << failure.userMessage.toStdString();
        }
        EXPECT_TRUE(trustPlaces(folder(), untrustedPlaces(folder())));
        EXPECT_EQ(untrusted(), QStringList());
    }

    SmallProject m_files;
};

TEST_F(TrustTest, AProjectThatStaysInItsFolderIsNotAskedFor) {
    EXPECT_EQ(untrusted(), QStringList());
    useVirtual(virtualOf("dsm.tif", true));
    EXPECT_EQ(untrusted(), QStringList());
    ASSERT_TRUE(QFile::link(m_files.file("old"), m_files.file("linked")));
    EXPECT_EQ(untrusted(), QStringList());
    EXPECT_TRUE(Project::open(folder()));
}

TEST_F(TrustTest, PathsThatLeaveTheFolderAreAskedFor) {
    change("new/dsm.tif", outside("dsm.tif").toUtf8());
    expectAsked(Use::Read, outside({}).chopped(1));
    EXPECT_TRUE(Project::open(folder()));
}

TEST_F(TrustTest, DotsAreSeenThrough) {
    change("new/dom.tif", "old/../../elsewhere/dom.tif");
    expectAsked(Use::Read, outside({}).chopped(1));
}

TEST_F(TrustTest, ALineElsewhereIsAskedFor) {
    change("\"centerline.gpkg\"", "\"/nowhere/line.gpkg\"");
    expectAsked(Use::Read, "/nowhere");
}

TEST_F(TrustTest, ADatabaseFileElsewhereWouldBeWritten) {
    change("new/dsm.tif", outside("dsm.tif").toUtf8());
    ASSERT_TRUE(trustPlaces(folder(), untrustedPlaces(folder())));
    add("\"database\": \"../elsewhere/own.db\"");
    expectAsked(Use::Store, outside("own.db"));
}

TEST_F(TrustTest, NoServerIsAskedUnasked) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray address = "127.0.0.1:" + QByteArray::number(server.serverPort());
    add("\"database\": \"mysql://me:word@" + address + "/db\"");
    expectAsked(Use::Server, "mysql://" + address + '/');
    EXPECT_FALSE(server.waitForNewConnection(0));
}

TEST_F(TrustTest, WhatWaitsBesideTheProjectFileIsAskedForToo) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray address = "127.0.0.1:" + QByteArray::number(server.serverPort());
    add("\"counts_from\": {\"revision\": 1, \"inspector\": \"me\"}, \"database\": \"mysql://" + address +
            "/db\"",
        "project.json.next");
    expectAsked(Use::Server, "mysql://" + address + '/');
    EXPECT_FALSE(server.waitForNewConnection(0));
}

TEST_F(TrustTest, BaseLayersNameTheirServersAndFolders) {
    add(R"("base_layers": [{"source": "https://u:word@Tiles.example.org:8080/{z}/{x}/{y}.png?key=secret"}])");
    expectAsked(Use::Server, "https://tiles.example.org:8080");
    change("https://u:word@Tiles.example.org:8080/{z}/{x}/{y}.png?key=secret",
           "WMTS:http://maps.example.org/wmts,layer=a");
    expectAsked(Use::Server, "http://maps.example.org");
    change("WMTS:http://maps.example.org/wmts,layer=a", "/nowhere/tiles/{z}/{x}/{y}.png");
    expectAsked(Use::Read, "/nowhere");
    change("/nowhere/tiles/{z}/{x}/{y}.png", "file:///nowhere/else/a.tif");
    expectAsked(Use::Read, "/nowhere/else");
    change("file:///nowhere/else/a.tif", "file://" + folder().toUtf8() + "/t/{z}/../../../{x}/{y}.png");
    expectAsked(Use::Unclear, "file://" + folder() + "/t/{z}/../../../{x}/{y}.png");
}

TEST_F(TrustTest, VirtualRastersAreLookedThrough) {
    useVirtual(virtualOf(outside("dsm.tif")));
    expectAsked(Use::Read, outside({}).chopped(1));
}

TEST_F(TrustTest, VirtualRastersInVirtualRastersAreLookedThrough) {
    writeBytes(m_files.file("new/inner.vrt"), virtualOf("../../elsewhere/dsm.tif", true));
    useVirtual(virtualOf("inner.vrt", true));
    expectAsked(Use::Read, outside({}).chopped(1));
}

TEST_F(TrustTest, AVirtualRasterUnderAnotherNameIsOne) {
    writeBytes(m_files.file("new/dsm.tif"), virtualOf(outside("dsm.tif")));
    expectAsked(Use::Read, outside({}).chopped(1));
}

TEST_F(TrustTest, SourcesThatAreNoPathsAreAskedForByTheirName) {
    for (const char* name : {"/vsicurl/http://host/a.tif", "WMS:http://host/wms", "elsewhere/dsm.tif",
                             "GTIFF_DIR:1:/etc/a.tif"}) {
        SCOPED_TRACE(name);
        const QString vrt = m_files.file("old/dsm.tif");
        writeBytes(vrt, virtualOf(QString::fromUtf8(name)));
        expectAsked(Use::Unclear, QString::fromUtf8(name));
    }
}

TEST_F(TrustTest, WarpedSourcesAreSourcesToo) {
    useVirtual(
        "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\" subClass=\"VRTWarpedDataset\"><GDALWarpOptions>"
        "<SourceDataset relativeToVRT=\"0\">/nowhere/a.tif</SourceDataset></GDALWarpOptions></VRTDataset>");
    expectAsked(Use::Read, "/nowhere");
}

TEST_F(TrustTest, WhatIsNotKnownOfAVirtualRasterIsAskedFor) {
    useVirtual("<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\"><PansharpeningOptions/></VRTDataset>");
    expectAsked(Use::Unclear, m_files.file("new/dsm.vrt"));
    writeBytes(m_files.file("old/dsm.tif"),
               "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\"><Metadata domain=\"OVERVIEWS\">"
               "<MDI key=\"OVERVIEW_FILE\">/nowhere/a.tif</MDI></Metadata></VRTDataset>");
    expectAsked(Use::Unclear, m_files.file("old/dsm.tif"));
}

TEST_F(TrustTest, FormatsThatNameFilesAreAskedFor) {
    writeBytes(m_files.file("new/dsm.tif"), "<GDAL_WMS><Service name=\"TMS\"/></GDAL_WMS>");
    expectAsked(Use::Unclear, m_files.file("new/dsm.tif"));
    writeBytes(m_files.file("special.gpkg"),
               "<OGRVRTDataSource><OGRVRTLayer name=\"a\"><SrcDataSource>/etc/a</SrcDataSource></OGRVRTLayer>"
               "</OGRVRTDataSource>");
    expectAsked(Use::Unclear, m_files.file("special.gpkg"));
}

TEST_F(TrustTest, ReducedPicturesElsewhereAreAskedFor) {
    writeBytes(m_files.file("new/dsm.tif.ovr"), virtualOf("/nowhere/a.tif"));
    expectAsked(Use::Read, "/nowhere");
    ASSERT_TRUE(QFile::remove(m_files.file("new/dsm.tif.ovr")));
    writeBytes(m_files.file("old/dsm.tif.aux.xml"), "<PAMDataset><Metadata domain=\"OVERVIEWS\"><MDI "
                                                    "key=\"OVERVIEW_FILE\">/nowhere/b.tif</MDI></Metadata>"
                                                    "</PAMDataset>");
    expectAsked(Use::Unclear, m_files.file("old/dsm.tif"));
}

TEST_F(TrustTest, LinksThatLeaveTheFolderAreAskedFor) {
    ASSERT_TRUE(QDir(folder()).mkpath("output/stations"));
    ASSERT_TRUE(QFile::link(m_files.beside("nowhere/yet"), m_files.file("output/stations/1")));
    expectAsked(Use::Link, m_files.beside("nowhere"));
    ASSERT_TRUE(QFile::link(outside("dsm.tif"), m_files.file("new/dsm.tif.ovr")));
    expectAsked(Use::Link, outside({}).chopped(1));
}

TEST_F(TrustTest, EvenTheProjectFileMayBeALink) {
    ASSERT_TRUE(QFile::rename(m_files.file("project.json"), outside("project.json")));
    ASSERT_TRUE(QFile::link(outside("project.json"), m_files.file("project.json")));
    expectAsked(Use::Link, outside({}).chopped(1));
}

TEST_F(TrustTest, ATrustedVirtualRasterMayLeadOn) {
    writeBytes(outside("dsm.vrt"), virtualOf("/nowhere/a.tif"));
    change("new/dsm.tif", outside("dsm.vrt").toUtf8());
    EXPECT_EQ(untrusted(), QStringList{"read " + outside({}).chopped(1)});
    ASSERT_TRUE(trustPlaces(folder(), untrustedPlaces(folder())));
    expectAsked(Use::Read, "/nowhere");
}

TEST_F(TrustTest, OnePlaceIsAskedForOnce) {
    change("new/dsm.tif", outside("dsm.tif").toUtf8());
    change("new/dom.tif", outside("dom.tif").toUtf8());
    expectAsked(Use::Read, outside({}).chopped(1));
}

TEST_F(TrustTest, ConsentIsThatProjectsOwn) {
    change("new/dsm.tif", outside("dsm.tif").toUtf8());
    ASSERT_TRUE(trustPlaces(folder(), untrustedPlaces(folder())));
    const SmallProject other;
    copyFolder(folder(), other.beside("copy"));
    EXPECT_EQ(untrustedPlaces(other.beside("copy")).size(), 1U);
    const QString link = other.beside("link");
    ASSERT_TRUE(QFile::link(folder(), link));
    EXPECT_EQ(untrustedPlaces(link).size(), 0U) << "the same project by another path";
}

TEST_F(TrustTest, WhatIsMadeHereIsTrusted) {
    NewProject wish;
    wish.epochs = {{"2024-05-18", m_files.file("old/dsm.tif"), {}}, {"2025-05-20", outside("dsm.tif"), {}}};
    const QString made = m_files.beside("made");
    {
        auto created = valueOf(createProject(made, valueOf(planProject(wish))));
        ASSERT_TRUE(created.project.setBaseLayers({{"a", "https://tiles.example.org/{z}/{x}/{y}.png"}}));
        ASSERT_TRUE(created.project.addEpoch({"2026-05-20", m_files.beside("more/c.tif"), {}}));
        ASSERT_TRUE(created.project.setDatabase(outside("own.db")));
    }
    EXPECT_TRUE(untrustedPlaces(made).empty());
    EXPECT_TRUE(Project::open(made));
}

TEST_F(TrustTest, APlaceIsShownAsItIs) {
    const ForeignPlace place{Use::Read, QString::fromUtf8("/a\n\xe2\x80\xae/b\x1b")};
    EXPECT_EQ(place.text(), QString::fromUtf8("读取文件夹 /a\xef\xbf\xbd\xef\xbf\xbd/b\xef\xbf\xbd"));
}

TEST_F(TrustTest, AReferenceSystemIsNeitherAFileNorAnAddress) {
    const QString file = outside("system.wkt");
    writeBytes(file, "EPSG:4547");
    for (const QString& definition :
         {file, QString("http://127.0.0.1:1/system"),
          "+proj=tmerc +ellps=GRS80 +nadgrids=" + file + " +type=crs", "+init=" + file + ":1"}) {
        EXPECT_FALSE(referenceOf(definition)) << definition.toStdString();
    }
    EXPECT_TRUE(referenceOf("EPSG:4547"));
    EXPECT_TRUE(referenceOf("+proj=tmerc +lon_0=114 +x_0=500000 +ellps=GRS80 +type=crs"));
}

TEST_F(TrustTest, ResultsLieInTheProjectOrNowhere) {
    const ProjectDescription project =
        valueOf(Project::open(folder(), Project::Access::ReadOnly)).description();
    for (const char* path :
         {"", "../elsewhere/dsm.tif", "output/../../elsewhere/dsm.tif", "/etc/passwd", ".."}) {
        EXPECT_EQ(project.resultFile(path), QString()) << path;
    }
    EXPECT_EQ(project.resultFile("output/a.tif"), m_files.file("output/a.tif"));
}

TEST_F(TrustTest, AResultIsARasterAndNoReference) {
    const QString own = m_files.file("new/dsm.tif");
    EXPECT_TRUE(openResultRaster(own));
    const PictureWindow window{
        {}, SmallProject::kLeft, SmallProject::kTop - 40.0, SmallProject::kMiddle, SmallProject::kTop, 20, 8};
    EXPECT_TRUE(differencePicture(own, window, {}));
    const QString virtualOne = m_files.file("dz.tif");
    writeBytes(virtualOne, virtualOf(own));
    EXPECT_FALSE(openResultRaster(virtualOne));
    EXPECT_FALSE(differencePicture(virtualOne, window, {}));
    EXPECT_FALSE(KV_ElevationDifference::open(virtualOne.toStdString()));
    writeBytes(own + ".ovr", virtualOf(outside("dsm.tif")));
    EXPECT_FALSE(openResultRaster(own));
}

} // namespace
