#include "platform/reporting/ReportFile.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using reporting::DecodeReport;
using reporting::EncodeReport;
using reporting::ReadReportFile;
using reporting::ReportDocument;
using reporting::ReportError;
using reporting::ReportPage;
using reporting::TextItem;
using reporting::WriteReportFile;
using testing_support::ScopedWorkDir;

namespace {

ReportDocument SampleDocument() {
    ReportDocument d;
    d.Title = QStringLiteral("ReportPrinter Report");
    d.Copies = 3;
    d.PaperWidth = 8.2677165354;
    d.PaperHeight = 11.6929133858;
    ReportPage first;
    first.Items.push_back({QStringLiteral("Arial"), 12, true, 0.75, 0.7, QStringLiteral("A =")});
    first.Items.push_back(
        {QStringLiteral("Arial"), 12, true, 1.1, 0.7, QStringLiteral("1.000,00 \u20ac")});
    first.Items.push_back(
        {QStringLiteral("Courier New"), 12, false, -0.25, 10.4, QStringLiteral("-$171.45")});
    d.Pages.push_back(first);
    d.Pages.push_back(ReportPage{}); // a blank page
    ReportPage third;
    third.Items.push_back({QStringLiteral("Arial"), 9.5, false, 2, 3, QStringLiteral("x")});
    d.Pages.push_back(third);
    return d;
}

std::string ErrorOf(const QByteArray& bytes) {
    try {
        DecodeReport(bytes);
    } catch (const ReportError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ReportFileTest, WhatIsWrittenIsReadBack) {
    ScopedWorkDir dir;
    const ReportDocument d = SampleDocument();
    WriteReportFile(QStringLiteral("report.tmp"), d);
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), d);
    // Nothing but the report is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.tmp")});
}

TEST(ReportFileTest, ForeignFileHasUnexpectedHeader) {
    for (const char* bytes : {"", "QMB", "%PDF-1.4\n%...", "QMBLYRPX\x01\x00"})
        EXPECT_EQ(ErrorOf(QByteArray(bytes)), "Unexpected header code found in report file.")
            << bytes;
}

TEST(ReportFileTest, EveryTruncationIsAnErrorNeverACrash) {
    const QByteArray whole = EncodeReport(SampleDocument());
    for (qsizetype size = 8; size < whole.size(); ++size) {
        const std::string error = ErrorOf(whole.left(size));
        EXPECT_NE(error, "no error") << size;
        EXPECT_NE(error, "Unexpected header code found in report file.") << size;
    }
    EXPECT_EQ(ErrorOf(whole + QByteArray(1, '\0')),
              "Report file is damaged: unexpected data after the last page.");
}

TEST(ReportFileTest, CountsBeyondWhatTheFileHoldsAreRefused) {
    // Header, empty title, one copy, Letter paper, no fonts, then a page count of 2^62.
    QByteArray bytes("QMBLYRPT\x01\x00", 10);
    bytes.append('\0');
    bytes.append('\x01');
    const double paper[2] = {8.5, 11};
    bytes.append(reinterpret_cast<const char*>(paper), sizeof paper);
    bytes.append('\0');
    bytes.append(QByteArray("\x80\x80\x80\x80\x80\x80\x80\x80\x40", 9));
    EXPECT_EQ(ErrorOf(bytes), "Report file is damaged: the page count exceeds the file.");

    // A text claiming to be longer than the file.
    QByteArray longTitle("QMBLYRPT\x01\x00\xff\xff\xff\x7f", 14);
    EXPECT_EQ(ErrorOf(longTitle), "Report file is damaged: it ends too early.");
}

TEST(ReportFileTest, MalformedValuesAreRefused) {
    ReportDocument noPages = SampleDocument();
    noPages.Pages.clear();
    EXPECT_EQ(ErrorOf(EncodeReport(noPages)), "Report file is damaged: it holds no page.");

    ReportDocument badPosition = SampleDocument();
    badPosition.Pages[0].Items[0].Y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ErrorOf(EncodeReport(badPosition)),
              "Report file is damaged: a position is out of range.");

    ReportDocument badPaper = SampleDocument();
    badPaper.PaperWidth = -8.5;
    EXPECT_EQ(ErrorOf(EncodeReport(badPaper)),
              "Report file is damaged: the paper size is out of range.");

    ReportDocument badText = SampleDocument();
    QByteArray bytes = EncodeReport(badText);
    const qsizetype at = bytes.indexOf("-$171.45");
    ASSERT_GT(at, 0);
    bytes[at] = '\xff';
    EXPECT_EQ(ErrorOf(bytes), "Report file is damaged: a text is not valid UTF-8.");
}

TEST(ReportFileTest, FileThatCannotBeOpenedNamesItself) {
    ScopedWorkDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const char* name : {"missing.tmp", "folder"}) {
        try {
            ReadReportFile(QString::fromLatin1(name));
            ADD_FAILURE() << name << " was read";
        } catch (const ReportError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Error initializing input stream \"") + name + "\"");
        }
    }
}

TEST(ReportFileTest, WritingReplacesAPlantedLinkInsteadOfFollowingIt) {
    ScopedWorkDir dir;
    QFile victim(dir.file(QStringLiteral("victim.txt")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("victim.txt"), dir.file(QStringLiteral("report.tmp"))));

    WriteReportFile(QStringLiteral("report.tmp"), SampleDocument());

    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("report.tmp"))).isSymLink());
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), SampleDocument());
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
}

TEST(ReportFileTest, WritingIntoAMissingFolderFailsAndCreatesNothing) {
    ScopedWorkDir dir;
    EXPECT_THROW(WriteReportFile(QStringLiteral("no/such/folder/report.tmp"), SampleDocument()),
                 ReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
