// SPDX-License-Identifier: GPL-3.0-or-later
// The report as a PDF document: every page, in the report's paper in portrait, fonts
// embedded, the text kept as text, the title in the document's information.

#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/PdfTools.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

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

using reporting::DrawingItem;
using reporting::ReportColor;
using reporting::ReportPen;

// Page `page` of `pdf` drawn by poppler at `dpi`.
QImage PdfPage(const QString& pdf, int page, int dpi) {
    const QString n = QString::number(page);
    const QString out = pdf + QStringLiteral("-page");
    pdf_tools::RunTool(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                        QString::number(dpi), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                        out});
    return QImage(out + QStringLiteral(".png"));
}

// Every stream of the PDF, unpacked where its dictionary says it is packed.
QByteArray Streams(const QByteArray& pdf) {
    QByteArray all;
    for (qsizetype at = pdf.indexOf(">>\nstream\n"); at >= 0;
         at = pdf.indexOf(">>\nstream\n", at)) {
        const QByteArray dictionary =
            pdf.mid(pdf.lastIndexOf("<<", at), at - pdf.lastIndexOf("<<", at));
        at += 10;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        const QByteArray data = pdf.mid(at, end - at);
        // qUncompress wants the unpacked size first; a guess that is too small is grown.
        all += dictionary.contains("/FlateDecode") ? qUncompress(QByteArray("\0\0\x10\0", 4) + data)
                                                   : data;
        all += '\n';
        at = end;
    }
    return all;
}

// Within a few steps of `expected`, as poppler's smoothing leaves it.
::testing::AssertionResult Near(const QColor& actual, const QColor& expected) {
    if (std::abs(actual.red() - expected.red()) <= 8 &&
        std::abs(actual.green() - expected.green()) <= 8 &&
        std::abs(actual.blue() - expected.blue()) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

// A square of `fill` an inch wide at (left, top), on a page of its own.
ReportPage Square(double left, double top, ReportColor fill) {
    ReportPage page;
    page.Drawings.push_back(
        {0, {{left, top}, {left + 1, top}, {left + 1, top + 1}, {left, top + 1}}, true, {}, fill});
    return page;
}

TEST_F(PdfWriterTest, DrawingsAreLinesAndShapesNeverAnImage) {
    ReportDocument document = Document(1);
    document.Pages[0].Drawings.push_back(
        {0,
         {{1, 3}, {4, 3}, {4, 5}, {1, 5}},
         true,
         ReportPen{{0, 0, 255, 255}, 2, reporting::LineStyle::Solid},
         ReportColor{255, 0, 0, 255}});
    document.Pages[0].Drawings.push_back(
        {3, {{1, 6}, {3, 7}, {5, 6}}, false, ReportPen{{0, 128, 0, 255}, 3, {}}, {}});
    const QString pdf = dir.file(QStringLiteral("drawn.pdf"));
    reporting::SavePdf(document, pdf, QStringLiteral("T"));

    // No image in the file: pdfimages lists its two lines of headings and nothing more.
    const QStringList images =
        pdf_tools::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();
    // The page's content moves to points and draws lines to them, filling and stroking.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(Streams(file.readAll()));
    for (const char* op : {"m", "l", "f", "S"})
        EXPECT_TRUE(content.contains(QRegularExpression(
            QStringLiteral("[0-9.]+ [0-9.]+ %1\\b|\\n%1\\n").arg(QLatin1String(op)))))
            << op;
    // And it is the drawing: red inside, blue along the edge, green along the line, sharp at
    // any resolution.
    const QImage page = PdfPage(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(Near(page.pixelColor(250, 400), Qt::red));
    EXPECT_TRUE(Near(page.pixelColor(250, 300), Qt::blue));
    EXPECT_TRUE(Near(page.pixelColor(200, 650), QColor(0, 128, 0)));
    pdf_tools::ExpectReportText(pdf, document);
}

// A landscape report's pages are landscape in the PDF, upright; for the spooler they are
// turned a quarter clockwise onto portrait sheets, every page alike.
TEST_F(PdfWriterTest, LandscapePagesAsTheyAreOrTurnedOntoPortraitSheets) {
    ReportDocument document = Document(2, 11, 8.5);
    const ReportColor red{255, 0, 0, 255};
    const ReportColor green{0, 200, 0, 255};
    document.Pages[0].Drawings = Square(0.5, 0.5, red).Drawings;
    document.Pages[1].Drawings = Square(9.5, 7, green).Drawings;

    const QString wide = dir.file(QStringLiteral("wide.pdf"));
    reporting::SavePdf(document, wide, QStringLiteral("T"));
    const QSizeF points = PagePoints(wide);
    EXPECT_NEAR(points.width(), 792, 1);
    EXPECT_NEAR(points.height(), 612, 1);
    EXPECT_TRUE(pdf_tools::PageText(wide, 1).contains(QStringLiteral("Balance at End of Year")));
    EXPECT_TRUE(Near(PdfPage(wide, 1, 20).pixelColor(20, 20), Qt::red));
    EXPECT_TRUE(Near(PdfPage(wide, 2, 20).pixelColor(200, 150), QColor(0, 200, 0)));

    const QString turned = dir.file(QStringLiteral("turned.pdf"));
    QFile file(turned);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reporting::PdfBytes(document, QStringLiteral("T"),
                                   reporting::LandscapePages::TurnedOntoPortraitSheets));
    file.close();
    const QSizeF sheet = PagePoints(turned);
    EXPECT_NEAR(sheet.width(), 612, 1);
    EXPECT_NEAR(sheet.height(), 792, 1);
    // The page's top left corner at the sheet's top right; its bottom right at the bottom left.
    const QImage first = PdfPage(turned, 1, 20);
    ASSERT_EQ(first.size(), QSize(170, 220));
    EXPECT_TRUE(Near(first.pixelColor(150, 20), Qt::red));
    EXPECT_TRUE(Near(first.pixelColor(20, 20), Qt::white));
    EXPECT_TRUE(Near(PdfPage(turned, 2, 20).pixelColor(20, 200), QColor(0, 200, 0)));
    EXPECT_EQ(pdf_tools::PageTextsWithoutBlanks(turned), pdf_tools::PageTextsWithoutBlanks(wide));
}

TEST_F(PdfWriterTest, APortraitReportIsTheSameForTheSpooler) {
    ReportDocument document = Document(2);
    document.Pages[1].Drawings = Square(1, 1, ReportColor{255, 0, 0, 255}).Drawings;
    const auto withoutDate = [](const QByteArray& pdf) {
        return QString::fromLatin1(pdf).remove(
            QRegularExpression(QStringLiteral("/CreationDate \\([^)]*\\)")));
    };
    EXPECT_EQ(
        withoutDate(reporting::PdfBytes(document, QStringLiteral("T"))),
        withoutDate(reporting::PdfBytes(document, QStringLiteral("T"),
                                        reporting::LandscapePages::TurnedOntoPortraitSheets)));
}

} // namespace
