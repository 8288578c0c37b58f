#include "tests/cli/CorridorRun.h"
#include "tests/support/SmallProject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

namespace {

QJsonObject info(const QString& path) {
    const CorridorRun outcome = corridor({"info", path, "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.errors.join('\n').toStdString();
    return QJsonDocument::fromJson(outcome.output.toUtf8()).object();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

int rowsOf(const QString& vectorFile) {
    const GDALDatasetUniquePtr file(GDALDataset::Open(vectorFile.toUtf8().constData(), GDAL_OF_VECTOR));
    return file ? static_cast<int>(file->GetLayer(0)->GetFeatureCount()) : -1;
}

QString contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProjectCommands, ComputeReportAndShapeDoTheWholeJob) {
    const SmallProject project;
    const CorridorRun computed = corridor({"compute", project.folder()});
    EXPECT_EQ(computed.status, 0) << computed.errors.join('\n').toStdString();
    EXPECT_TRUE(computed.output.contains(QStringLiteral("异常 3 处"))) << computed.output.toStdString();
    const QString report = project.beside("report.pdf");
    EXPECT_EQ(corridor({"report", project.folder(), "--out", report}).status, 0);
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_EQ(corridor({"shape", project.folder(), "--out", project.beside("shape")}).status, 0);
    EXPECT_TRUE(QFile::exists(project.beside("shape/anomalies.shp")));
    const QJsonObject json = info(project.folder());
    EXPECT_EQ(json["anomalies"].toInt(), 3);
    EXPECT_EQ(json["stations"].toArray().size(), 2);
}

TEST(ProjectCommands, ReportAndShapeOfAStretchHaveItsStationsOnly) {
    const SmallProject project;
    ASSERT_EQ(corridor({"compute", project.folder()}).status, 0);
    int anomalies = 0;
    for (const char* station : {"1", "2"}) {
        const QString shape = project.beside("shape") + station;
        ASSERT_EQ(corridor({"shape", project.folder(), "--out", shape, "--stations", station}).status, 0);
        EXPECT_EQ(rowsOf(shape + "/stations.shp"), 1);
        EXPECT_LT(rowsOf(shape + "/anomalies.shp"), 3);
        anomalies += rowsOf(shape + "/anomalies.shp");
    }
    EXPECT_EQ(anomalies, 3);
    const QString report = project.beside("report.html");
    ASSERT_EQ(corridor({"report", project.folder(), "--out", report, "--stations", "2"}).status, 0);
    EXPECT_TRUE(contentOf(report).contains("S2-0001"));
    EXPECT_FALSE(contentOf(report).contains("S1-0001"));
    expectFailure(corridor({"report", project.folder(), "--out", report, "--stations", "1-7"}), 1,
                  "没有编号为 7 的站段");
    expectFailure(corridor({"shape", project.folder(), "--out", report, "--stations", "a"}), 2, "--stations");
}

TEST(ProjectCommands, BaseLayersAreListedWithoutPasswordsAndMissingFilesAreNamed) {
    const SmallProject project;
    ASSERT_EQ(corridor({"compute", project.folder()}).status, 0);
    QFile file(project.file("project.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    json["base_layers"] = QJsonArray{
        QJsonObject{{"name", "影像底图"}, {"source", "http://me:secret@127.0.0.1:1/{z}/{x}/{y}.png"}},
        QJsonObject{{"name", "老图"}, {"source", "gone.mbtiles"}, {"visible", false}}};
    file.resize(0);
    file.write(QJsonDocument(json).toJson());
    file.close();
    ASSERT_EQ(corridor({"project", "trust", project.folder()}).status, 0);

    const CorridorRun shown = corridor({"info", project.folder()});
    EXPECT_TRUE(shown.output.contains("http://me@127.0.0.1:1/{z}/{x}/{y}.png")) << shown.output.toStdString();
    EXPECT_FALSE(shown.output.contains("secret"));
    const QJsonArray layers = info(project.folder())["base_layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers.at(1)["name"].toString(), "老图");
    EXPECT_FALSE(layers.at(1)["visible"].toBool());

    const CorridorRun checked = corridor({"check", project.folder()});
    EXPECT_NE(checked.status, 0);
    const QString found = checked.output + checked.errors.join('\n');
    EXPECT_TRUE(found.contains(project.file("gone.mbtiles") + " 老图：文件不存在")) << found.toStdString();
    EXPECT_FALSE(found.contains("127.0.0.1")) << found.toStdString();
}

TEST(ProjectCommands, ReportAndShapeLeaveTheirResultsAndNothingElse) {
    const SmallProject project;
    ASSERT_EQ(corridor({"compute", project.folder()}).status, 0);
    const QString folder = project.beside("outputs");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(corridor({"report", project.folder(), "--out", folder + "/report.pdf"}).status, 0);
    ASSERT_EQ(corridor({"report", project.folder(), "--out", folder + "/report.odt"}).status, 0);
    ASSERT_EQ(corridor({"shape", project.folder(), "--out", folder + "/shape"}).status, 0);
    EXPECT_EQ(filesIn(folder), (QStringList{"report.odt", "report.pdf", "shape"}));
    QStringList shapes{"corridor.gpkg"};
    for (const char* layer : {"anomalies", "centerline", "high_consequence_areas", "nodes", "special_areas",
                              "special_points", "stations"}) {
        for (const char* ending : {"cpg", "dbf", "prj", "shp", "shx"}) {
            shapes << QStringLiteral("%1.%2").arg(layer, ending);
        }
    }
    shapes.sort();
    EXPECT_EQ(filesIn(folder + "/shape"), shapes);
}

TEST(ProjectCommands, ComputeTakesSingleStations) {
    const SmallProject project;
    EXPECT_EQ(corridor({"compute", project.folder(), "--stations", "2"}).status, 0);
    const QJsonArray stations = info(project.folder())["stations"].toArray();
    EXPECT_EQ(stations[0].toObject()["anomalies"].toInt(), 0);
    EXPECT_TRUE(stations[0].toObject()["computed_at"].isNull());
    EXPECT_EQ(stations[1].toObject()["anomalies"].toInt(), 2);
    expectFailure(corridor({"compute", project.folder(), "--stations", "2,99"}), 1, "99");
}

TEST(ProjectCommands, ComputeAndInfoTellWhatCoregistrationDid) {
    const SmallProject project;
    SmallProject::writeHeights(project.file("new/dsm.tif"), [](int column, int row) {
        return SmallProject::newHeight(column, row) + 0.3 + ((column * 7 + row * 13) % 11 - 5) * 0.01;
    });
    EXPECT_FALSE(info(project.folder()).contains("detection")) << "never opened";
    const CorridorRun computed = corridor({"compute", project.folder()});
    ASSERT_EQ(computed.status, 0);
    EXPECT_TRUE(computed.output.contains(QStringLiteral("配准：高程偏差改正；dZ −0.3")))
        << computed.output.toStdString();
    const QJsonObject told = info(project.folder())["detection"].toObject();
    EXPECT_EQ(told["coregistration"].toString(), "bias");
    EXPECT_EQ(told["stations"].toInt(), 2);
    EXPECT_NEAR(told["dz_m"].toDouble(), -0.3, 0.02);
    EXPECT_GT(told["nmad_after_m"].toDouble(), 0.01);
    EXPECT_TRUE(told["rejected"].toObject().contains("speckle"));
    EXPECT_TRUE(told["doubt"].isNull());
    EXPECT_TRUE(corridor({"info", project.folder()}).output.contains("nmad_after_m"));
    EXPECT_EQ(corridor({"check", project.folder()}).status, 0);
}

TEST(ProjectCommands, InfoShowsRastersAndProjectsThatWereNeverOpened) {
    const SmallProject project;
    const QJsonObject raster = info(project.file("old/dsm.tif"));
    EXPECT_EQ(raster["columns"].toInt(), SmallProject::kColumns);
    EXPECT_EQ(raster["crs"].toString(), "EPSG:4547");
    EXPECT_TRUE(info(project.folder())["stations"].toArray().isEmpty());
    EXPECT_FALSE(QFile::exists(project.file("inspection.db")));
    EXPECT_TRUE(corridor({"info", project.folder()}).output.contains(QStringLiteral("试验管道")));
}

TEST(ProjectCommands, WrongUseIsStatusTwo) {
    const SmallProject project;
    for (const QStringList& arguments :
         {QStringList{"compute"}, QStringList{"compute", project.folder(), "--stations", "1,x"},
          QStringList{"compute", project.folder(), "--unknown"}, QStringList{"report", project.folder()},
          QStringList{"shape", "--out", "x"}, QStringList{"info"}}) {
        const CorridorRun outcome = corridor(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.errors.size(), 1) << arguments.join(' ').toStdString();
    }
}

TEST(ProjectCommands, WhatCannotBeOpenedIsStatusOneWithItsName) {
    const SmallProject project;
    expectFailure(corridor({"compute", project.beside("missing")}), 1, "missing");
    expectFailure(corridor({"info", project.beside("missing.tif")}), 1, "missing.tif");
    expectFailure(corridor({"report", project.folder(), "--out", project.beside("r.pdf")}), 1,
                  "inspection.db");
    EXPECT_FALSE(QFile::exists(project.beside("r.pdf")));
    QFile::remove(project.file("new/dsm.tif"));
    expectFailure(corridor({"compute", project.folder()}), 1, "new/dsm.tif");
}

TEST(ProjectCommands, ASecondProgramOnTheProjectIsTold) {
    const SmallProject project;
    QLockFile lock(project.file(".corridor.lock"));
    ASSERT_TRUE(lock.tryLock());
    expectFailure(corridor({"compute", project.folder()}), 1, project.folder());
    EXPECT_EQ(corridor({"info", project.folder()}).status, 0);
}

TEST(ProjectCommands, AReadOnlyFolderCanBeReadButNotComputed) {
    const SmallProject project;
    ASSERT_EQ(corridor({"compute", project.folder()}).status, 0);
    const QStringList before = filesIn(project.folder());
    // As another user, for whom the folder is read-only even when the tests run as root.
    const auto asNobody = [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(99);
        }
    };
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions writable = readable | QFile::WriteOwner;
    QFile::setPermissions(project.beside("."), readable | QFile::WriteOwner);
    QFile::setPermissions(project.folder(), readable);
    expectFailure(corridor({"compute", project.folder()}, asNobody), 1, project.folder());
    const CorridorRun read = corridor({"info", project.folder(), "--json"}, asNobody);
    EXPECT_EQ(read.status, 0) << read.errors.join('\n').toStdString();
    EXPECT_TRUE(read.output.contains("\"anomalies\": 3"));
    EXPECT_EQ(filesIn(project.folder()), before);
    QFile::setPermissions(project.folder(), writable);
}

TEST(ProjectCommands, AFullDiskLeavesTheEarlierResults) {
    const SmallProject project;
    ASSERT_EQ(corridor({"compute", project.folder()}).status, 0);
    const QString stations = project.file("output/stations/1");
    const QStringList rasters = filesIn(stations);
    const QJsonObject before = info(project.folder());
    for (const rlim_t bytes : {4096, 16384}) {
        const CorridorRun outcome = corridor({"compute", project.folder()}, withSmallDisk(bytes));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors.size(), 1) << outcome.errors.join('\n').toStdString();
        EXPECT_EQ(filesIn(stations), rasters);
        EXPECT_EQ(info(project.folder()), before);
    }
    const QString report = project.beside("report.pdf");
    ASSERT_EQ(corridor({"report", project.folder(), "--out", report}).status, 0);
    const qint64 size = QFileInfo(report).size();
    expectFailure(corridor({"report", project.folder(), "--out", report}, withSmallDisk(20000)), 1, report);
    EXPECT_EQ(QFileInfo(report).size(), size);
    const QString shape = project.beside("shape");
    expectFailure(corridor({"shape", project.folder(), "--out", shape}, withSmallDisk(2000)), 1, shape);
    EXPECT_FALSE(QDir(shape).exists());
}

} // namespace
