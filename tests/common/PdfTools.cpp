// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/PdfTools.h"
#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace pdf_tools {

namespace {

// Removes every whitespace character, line breaks included, so text that extraction splits across
// lines or pads with blanks still matches.
QString WithoutBlanks(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

// Waits up to testing_support::PatientMs. On a timeout it records a failure, then kills and reaps
// the process and returns an empty string. A crash or a nonzero exit code adds a non-fatal failure
// that shows standard error, but standard output is still returned.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(testing_support::PatientMs)) {
        ADD_FAILURE() << program.toStdString()
                      << " did not finish: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PageText(const QString& pdf, int page) {
    const QString n = QString::number(page);
    // -layout keeps the page's layout. -f and -l with the same number limit the output to that one
    // page, and "-" sends the text to standard output.
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                    pdf, QStringLiteral("-")});
}

QStringList PageTextsWithoutBlanks(const QString& pdf) {
    // The page count comes from pdfinfo. A missing or unreadable "Pages" field converts to 0,
    // which gives an empty list.
    const int pages = Info(pdf).value(QStringLiteral("Pages")).toInt();
    QStringList texts;
    for (int page = 1; page <= pages; ++page)
        texts.append(WithoutBlanks(PageText(pdf, page)));
    return texts;
}

QMap<QString, QString> Info(const QString& pdf) {
    QMap<QString, QString> fields;
    const QStringList lines =
        RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

std::vector<Font> Fonts(const QString& pdf) {
    // name, type, encoding, emb, sub, uni, object ID: the type and encoding may hold blanks,
    // so the columns are cut where the header's dashes say.
    const QStringList lines = RunTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    std::vector<Font> fonts;
    if (lines.size() < 2)
        return fonts;
    // Each run of dashes in the header's second line gives one column's start and width. For
    // example, "---- ---" gives (0, 4) and (5, 3).
    std::vector<std::pair<qsizetype, qsizetype>> columns;
    const QString& dashes = lines[1];
    for (qsizetype i = 0; i < dashes.size();) {
        if (dashes[i] != QLatin1Char('-')) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < dashes.size() && dashes[end] == QLatin1Char('-'))
            ++end;
        columns.emplace_back(i, end - i);
        i = end;
    }
    // The embedded flag is read from the fourth column. With fewer than four dash runs, no font is
    // listed.
    if (columns.size() < 4)
        return fonts;
    // Font rows start after the two header lines, and blank lines are skipped. The name and the
    // embedded flag ("yes") are cut from the columns found above, then trimmed.
    for (qsizetype l = 2; l < lines.size(); ++l) {
        const QString& line = lines[l];
        if (line.trimmed().isEmpty())
            continue;
        Font font;
        font.Name = line.mid(columns[0].first, columns[0].second).trimmed();
        font.Embedded =
            line.mid(columns[3].first, columns[3].second).trimmed() == QLatin1String("yes");
        fonts.push_back(font);
    }
    return fonts;
}

// Regular Courier New items are searched from just past the previous match. A schedule cell that
// is missing or out of order therefore fails, and a missed cell does not move the search point.
// Other items need only appear somewhere on their page. Items that are empty once blanks are
// removed are skipped. Each page must have at least one schedule cell found in order.
void ExpectReportText(const QString& pdf, const reporting::ReportDocument& document) {
    const QStringList pages = PageTextsWithoutBlanks(pdf);
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(document.Pages.size()));
    for (std::size_t p = 0; p < document.Pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const QString& text = pages[static_cast<qsizetype>(p)];
        qsizetype from = 0;
        int rowsSeen = 0;
        for (const reporting::TextItem& item : document.Pages[p].Items) {
            const QString cell = WithoutBlanks(item.Text);
            if (cell.isEmpty())
                continue;
            if (item.FontName == QLatin1String("Courier New") && !item.Bold) {
                const qsizetype at = text.indexOf(cell, from);
                EXPECT_GE(at, 0) << "row cell \"" << cell.toStdString()
                                 << "\" missing or out of order";
                if (at >= 0) {
                    from = at + cell.size();
                    ++rowsSeen;
                }
            } else {
                EXPECT_TRUE(text.contains(cell)) << "\"" << cell.toStdString() << "\" missing";
            }
        }
        EXPECT_GT(rowsSeen, 0);
    }
}

} // namespace pdf_tools
