// SPDX-License-Identifier: GPL-3.0-or-later
// The report as a PDF document: every page, in the report's paper in portrait, fonts
// embedded, the text kept as text, the title in the document's information.

#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/PdfTools.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using reporting::ReportDocument;
using reporting::ReportError;
using reporting::ReportPage;
using reporting::TextItem;
using testing_support::ScopedWorkDir;

namespace {

// A report of `pages` pages on paper of the given size: a bold Arial heading and Courier New
// rows, as the program's report has them.
ReportDocument Document(int pages, double width = 8.5, double height = 11) {
    ReportDocument d;
    d.Title = QStringLiteral("ReportPrinter Report");
    d.PaperWidth = width;
    d.PaperHeight = height;
    for (int p = 1; p <= pages; ++p) {
        ReportPage page;
        page.Items.push_back(
            {QStringLiteral("Arial"), 12, true, 1, 0.7, QStringLiteral("Balance at End of Year")});
        for (int row = 1; row <= 3; ++row) {
            const int year = (p - 1) * 3 + row;
            page.Items.push_back({QStringLiteral("Courier New"), 12, false, 1, 1 + row / 6.0,
                                  QString::number(year)});
            page.Items.push_back({QStringLiteral("Courier New"), 12, false, 3, 1 + row / 6.0,
                                  QStringLiteral("$%1,000.00").arg(year * 7)});
        }
        d.Pages.push_back(page);
    }
    return d;
}

// Width and height in points from pdfinfo's "612 x 792 pts (letter)".
QSizeF PagePoints(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"))
            .match(pdf_tools::Info(pdf).value(QStringLiteral("Page size")));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

class PdfWriterTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
};

TEST_F(PdfWriterTest, EveryPageAsSelectableTextWithEmbeddedFontsAndTheTitle) {
    const ReportDocument document = Document(3);
    const QString pdf = dir.file(QStringLiteral("Quimbly Report.pdf"));
    reporting::SavePdf(document, pdf, QStringLiteral("Quimbly Report"));

    const auto info = pdf_tools::Info(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Quimbly Report"));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    pdf_tools::ExpectReportText(pdf, document);
    // Each page holds its own rows only.
    EXPECT_FALSE(pdf_tools::PageText(pdf, 1).contains(QStringLiteral("$28,000.00")));
    EXPECT_TRUE(pdf_tools::PageText(pdf, 2).contains(QStringLiteral("$28,000.00")));

    const std::vector<pdf_tools::Font> fonts = pdf_tools::Fonts(pdf);
    ASSERT_FALSE(fonts.empty());
    for (const pdf_tools::Font& font : fonts)
        EXPECT_TRUE(font.Embedded) << font.Name.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Quimbly Report.pdf")});
}

TEST_F(PdfWriterTest, PagesHaveTheReportsPaperInPortrait) {
    struct Paper {
        const char* name;
        double width, height; // inches
    };
    const Paper papers[] = {{"Letter", 8.5, 11},
                            {"Legal", 8.5, 14},
                            {"A4", 210 / 25.4, 297 / 25.4},
                            {"A5", 148 / 25.4, 210 / 25.4},
                            {"unusual", 5, 30}};
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        const QString pdf = dir.file(QString::fromLatin1(paper.name) + QStringLiteral(".pdf"));
        reporting::SavePdf(Document(2, paper.width, paper.height), pdf, QStringLiteral("T"));
        const QSizeF points = PagePoints(pdf);
        // PDF pages are measured in whole points.
        EXPECT_NEAR(points.width(), paper.width * 72, 1);
        EXPECT_NEAR(points.height(), paper.height * 72, 1);
        // The text is upright: the heading reads left to right on every page.
        EXPECT_TRUE(pdf_tools::PageText(pdf, 2).contains(QStringLiteral("Balance at End of Year")));
    }
}

TEST_F(PdfWriterTest, AFileThatCannotBeWrittenIsAnErrorNamingItAndItsReason) {
    QDir(dir.path()).mkdir(QStringLiteral("taken.pdf"));
    const QString name = dir.file(QStringLiteral("taken.pdf"));
    try {
        reporting::SavePdf(Document(1), name, QStringLiteral("T"));
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot write file \"%1\": Is a directory").arg(name));
    }
    EXPECT_TRUE(QFileInfo(name).isDir());
}

} // namespace
