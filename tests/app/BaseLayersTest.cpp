#include "tests/support/CacheFolder.h"
#include "tests/support/SmallProject.h"
#include "tests/support/TileServer.h"
#include "tests/support/WaitUntil.h"

#include "workbench/app/BaseLayerDialog.h"
#include "workbench/app/BaseLayers.h"
#include "workbench/app/MainWindow.h"
#include "workbench/inspection/context/InspectionContext.h"
#include "workbench/viewer/GlobeWidget.h"

#include <gtest/gtest.h>

#include <osgEarth/Viewpoint>
#include <osgEarthUtil/EarthManipulator>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using inspection::BaseLayer;

BaseLayer layerOf(const QString& name, const QString& source) {
    BaseLayer layer;
    layer.name = name;
    layer.source = source;
    return layer;
}

TEST(BaseLayersTest, ATroubleIsToldOnceForEachLayerAndCause) {
    TileServer server([](const TileServer::Tile&) { return TileServer::Answer{500, {}}; });
    const QTemporaryDir cache;
    GlobeWidget globe;
    globe.resize(320, 240);
    globe.show();
    BaseLayers layers(globe, cache.path());
    const QSignalSpy troubled(&layers, &BaseLayers::troubled);
    std::vector<BaseLayer> shown = {layerOf("影像底图", server.address()),
                                    layerOf("错误", "https://h/nothing")};
    layers.show(shown);
    EXPECT_EQ(troubled.count(), 1) << "what cannot be an address is told at once";
    EXPECT_EQ(troubled.at(0).at(0).toString(),
              "底图“错误”无法访问：https://h/nothing：地址中要有 {z}、{x} 和 {y}（或 {-y}）");
    ASSERT_TRUE(waitUntil([&] { return troubled.count() == 2; }));
    EXPECT_EQ(troubled.at(1).at(0).toString(), "底图“影像底图”无法访问：服务器返回 HTTP 500");

    shown.front().opacity = 0.5;
    layers.show(shown);
    const int asked = server.requests();
    ASSERT_TRUE(waitUntil([&] { return server.requests() > asked; })) << "it is tried again";
    EXPECT_EQ(troubled.count(), 2);
    server.setAnswers([](const TileServer::Tile&) { return TileServer::Answer{403, {}}; });
    ASSERT_TRUE(waitUntil([&] { return troubled.count() == 3; }, 60000));
    EXPECT_EQ(troubled.at(2).at(0).toString(), "底图“影像底图”无法访问：服务器返回 HTTP 403");
}

/// The program's window over a small project, and its window of base layers as a user works in it.
class BaseLayerDialogTest : public ::testing::Test {
protected:
    BaseLayerDialogTest() {
        m_window.resize(1280, 800);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void open() { ASSERT_EQ(m_window.openProject(m_files.folder()), std::nullopt); }
    /// Clicks the button and does the work in the window that it opens.
    void inDialog(const std::function<void(BaseLayerDialog&)>& work) {
        bool isDone = false;
        QTimer::singleShot(0, [&] {
            BaseLayerDialog* dialog = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                dialog = qobject_cast<BaseLayerDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            }));
            work(*dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
            isDone = true;
        });
        QTest::mouseClick(button(), Qt::LeftButton);
        EXPECT_TRUE(isDone);
    }
    QToolButton* button() { return m_window.findChild<QToolButton*>("baseLayers"); }
    QString statusLine() { return m_window.findChild<QLabel*>("statusTip")->text(); }
    static const std::vector<BaseLayer>& stored() {
        return InspectionContext::instance().project()->description().baseLayers;
    }
    bool groundIs(const QColor& colour) {
        m_window.globe().getManipulator()->setViewpoint(
            osgEarth::Viewpoint("", 60.0, 40.0, 0.0, 0.0, -89.9, 2.0e5));
        m_window.globe().requestRedraw();
        return waitUntil([&] {
            if (!m_window.globe().isPictureComplete()) {
                return false;
            }
            const QImage picture = m_window.globe().grabFramebuffer();
            const QColor seen = picture.pixelColor(picture.rect().center());
            return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40 &&
                   std::abs(seen.blue() - colour.blue()) < 40;
        });
    }

    const CacheFolder m_cache; // before the window, which asks for it
    SmallProject m_files;
    MainWindow m_window;
};

TEST_F(BaseLayerDialogTest, LayersAreAddedChangedOrderedAndRemovedAndShowAtOnce) {
    const QColor red(200, 30, 40);
    const QColor green(20, 180, 60);
    TileServer reds(TileServer::always(red));
    TileServer greens(TileServer::always(green));
    EXPECT_FALSE(button()->isEnabled()) << "no project is open";
    open();
    ASSERT_TRUE(button()->isEnabled());
    inDialog([&](BaseLayerDialog& dialog) {
        EXPECT_LE(dialog.width(), 1280);
        EXPECT_LE(dialog.height(), 800);
        auto* address = dialog.findChild<QLineEdit*>("address");
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClicks(address, reds.address());
        QTest::keyClick(address, Qt::Key_Return);
        ASSERT_EQ(stored().size(), 1U);
        EXPECT_EQ(stored()[0].source, reds.address());
        EXPECT_TRUE(groundIs(red));

        QTest::keyClicks(address, greens.address());
        QTest::mouseClick(dialog.findChild<QPushButton*>("addAddress"), Qt::LeftButton);
        ASSERT_EQ(stored().size(), 2U);
        EXPECT_TRUE(groundIs(green)) << "the newest lies on top";

        auto* table = dialog.findChild<QTableWidget*>("baseLayers");
        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_FALSE(stored()[1].visible);
        EXPECT_TRUE(groundIs(red));
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_TRUE(stored()[1].visible);

        QTest::mouseClick(dialog.findChild<QPushButton*>("moveDown"), Qt::LeftButton);
        EXPECT_EQ(stored()[1].source, reds.address());
        EXPECT_TRUE(groundIs(red));
        table->setCurrentCell(0, 3);
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = table->findChild<QSpinBox*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "50");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([] { return stored()[1].opacity == 0.5; }));
        EXPECT_TRUE(groundIs(QColor(110, 105, 50)));

        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
        ASSERT_EQ(stored().size(), 1U);
        EXPECT_TRUE(groundIs(green));
    });
    open();
    ASSERT_EQ(stored().size(), 1U);
    EXPECT_EQ(stored()[0].source, greens.address());
    EXPECT_TRUE(groundIs(green)) << "as the project is opened";
}

TEST_F(BaseLayerDialogTest, ABadAddressIsToldAndNoPasswordIsShown) {
    open();
    inDialog([&](BaseLayerDialog& dialog) {
        auto* address = dialog.findChild<QLineEdit*>("address");
        auto* message = dialog.findChild<QLabel*>("message");
        EXPECT_EQ(dialog.focusWidget(), address) << "where there is no layer yet, one is typed at once";
        QTest::keyClicks(address, "https://me:secret@127.0.0.1:1/tiles");
        QTest::keyClick(address, Qt::Key_Return);
        EXPECT_TRUE(message->text().contains("{z}")) << message->text().toStdString();
        EXPECT_FALSE(message->text().contains("secret"));
        EXPECT_TRUE(stored().empty());
        address->clear();
        QTest::keyClicks(address, "http://me:secret@127.0.0.1:1/{z}/{x}/{y}.png");
        QTest::keyClick(address, Qt::Key_Return);
        ASSERT_EQ(stored().size(), 1U);
        auto* table = dialog.findChild<QTableWidget*>("baseLayers");
        EXPECT_EQ(table->item(0, 2)->text(), "http://me@127.0.0.1:1/{z}/{x}/{y}.png");
        EXPECT_EQ(table->item(0, 1)->text(), "127.0.0.1:1");
        ASSERT_TRUE(waitUntil([&] { return message->text().contains("无法连接服务器"); }));
    });
    EXPECT_EQ(statusLine(), "底图“127.0.0.1:1”无法访问：无法连接服务器");
}

TEST_F(BaseLayerDialogTest, AServerThatNeverAnswersHoldsUpNeitherOpeningNorClosing) {
    TileServer server(TileServer::silence());
    open();
    ASSERT_TRUE(InspectionContext::instance().setBaseLayers(
        {layerOf("静", server.address()), layerOf("默", server.wmts())}));
    QElapsedTimer passed;
    passed.start();
    open();
    EXPECT_LT(passed.elapsed(), 5000);
    ASSERT_TRUE(waitUntil([&] { return server.silentConnections() > 1; }));
    EXPECT_TRUE(waitUntil([this] { return m_window.globe().isPictureComplete(); }));
    passed.start();
    ASSERT_TRUE(InspectionContext::instance().setBaseLayers({}));
    open();
    EXPECT_LT(passed.elapsed(), 5000);
    EXPECT_GT(server.silentConnections(), 0);
}

} // namespace
