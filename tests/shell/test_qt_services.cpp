#include "shell/QtClipboard.h"
#include "shell/TSingleInstance.h"
#include "shell/TTaskIcon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace tavlets::shell;

TEST(QtClipboard, PlainAndRichTextWithTheirFormats) {
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.SetText("caf\xE9 \x80")); // ANSI: café €
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("café €"));

    const std::string rtf = "{\\rtf1\\ansi\\b bold\\b0}";
    ASSERT_TRUE(clipboard.SetRichText(rtf, "bold"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(), rtf);
    EXPECT_EQ(data->text(), QStringLiteral("bold"));
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSingleInstance first(QStringLiteral("tv02hg01"), folder.path());
    ASSERT_TRUE(first.BecomeFirst());
    QSignalSpy received(&first, &TSingleInstance::CommandLineReceived);

    TSingleInstance second(QStringLiteral("tv02hg01"), folder.path());
    EXPECT_FALSE(second.BecomeFirst());
    EXPECT_TRUE(second.SendToFirst("/F\n/home/ann/a b.tvx\n"));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("/F\n/home/ann/a b.tvx\n"));
}

TEST(SingleInstance, NobodyListeningMeansTheSendFails) {
    QTemporaryDir folder;
    TSingleInstance lone(QStringLiteral("tv02hg01"), folder.path());
    EXPECT_FALSE(lone.SendToFirst("/SHOW\n", 200));
    EXPECT_TRUE(lone.BecomeFirst());
}

TEST(TaskIcon, PicturesTipAndClicks) {
    TTaskIcon icon;
    icon.SetToolTip(QString(80, QLatin1Char('x')));
    EXPECT_EQ(icon.ToolTip().size(), 63);

    const QImage enabled = TTaskIcon::PictureIcon(TrayPicture::Enabled).pixmap(32).toImage();
    const QImage disabled = TTaskIcon::PictureIcon(TrayPicture::Disabled).pixmap(32).toImage();
    const QImage running = TTaskIcon::PictureIcon(TrayPicture::Running).pixmap(32).toImage();
    EXPECT_NE(enabled, disabled);
    EXPECT_NE(enabled, running);
    EXPECT_NE(disabled, running);

    icon.SetPicture(TrayPicture::Running);
    EXPECT_EQ(icon.Picture(), TrayPicture::Running);

    QSignalSpy clicked(&icon, &TTaskIcon::Clicked);
    QSignalSpy right(&icon, &TTaskIcon::RightClicked);
    emit icon.Tray().activated(QSystemTrayIcon::Trigger);
    emit icon.Tray().activated(QSystemTrayIcon::Context);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(right.count(), 1);
}
