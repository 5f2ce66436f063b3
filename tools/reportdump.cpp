// SPDX-License-Identifier: GPL-3.0-or-later
// reportdump: shows what a report file holds, for people working on the program and for
// tests.
//
//   reportdump FILE
//       title, copies, paper size and page count, then one line per item in drawing order,
//       tab-separated, positions in inches with three decimals:
//       a text: PAGE, X (start of the baseline), Y (baseline), FONT, SIZE, STYLE, TEXT; STYLE
//       is "regular" or "bold", followed by " color=#RRGGBBAA" for a text that is not black
//       and " angle=DEGREES" for one that is turned;
//       a drawing: PAGE, "polyline" or "polygon", the outline ("#RRGGBBAA WIDTHpt solid" or
//       "... dashed", or "none"), the fill ("#RRGGBBAA" or "none"), and its points, "X,Y"
//       each, separated by blanks. Backslashes and the characters a terminal
//       would act on or not show are written as escapes, so that every item stays on one line
//       and shows what it holds: \t, \n, \r, \\, \xHH for the other ASCII controls, \uHHHH
//       (or \UHHHHHHHH) for the other controls, the format characters (bidirectional
//       overrides and isolates, zero-width characters, the byte order mark) and the line and
//       paragraph separators.
//   reportdump --png PAGE OUT.png [--dpi D] FILE
//       renders page PAGE (from 1) through the page renderer into a PNG image.
//
// Exit status 0 on success; 1 with the reader's error on standard error for a bad file; 2
// for wrong arguments.

#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/ReportFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

int Usage() {
    std::fputs("usage: reportdump FILE\n"
               "       reportdump --png PAGE OUT.png [--dpi D] FILE\n",
               stderr);
    return 2;
}

// Characters that a terminal would act on or not show: controls (C0 and C1), format
// characters such as the bidirectional overrides and isolates, the zero-width characters and
// the byte order mark, and the line and paragraph separators.
bool Hidden(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

std::string Escaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The reader accepts valid UTF-8 only, so a high surrogate always has its low half.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const char* escape = c == '\\'    ? "\\\\"
                             : c == '\t'  ? "\\t"
                             : c == '\n'  ? "\\n"
                             : c == '\r'  ? "\\r"
                             : c < 0x80   ? "\\x%02X"
                             : c > 0xffff ? "\\U%08X"
                                          : "\\u%04X";
        if (c == '\\' || Hidden(c)) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, escape, static_cast<unsigned>(c));
            out += QLatin1String(escaped);
        } else {
            out += text[i];
            if (pair)
                out += text[i + 1];
        }
        if (pair)
            ++i;
    }
    return out.toStdString();
}

std::string Color(const reporting::ReportColor& color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", unsigned(color.Red),
                  unsigned(color.Green), unsigned(color.Blue), unsigned(color.Alpha));
    return text;
}

void DumpText(std::size_t page, const reporting::TextItem& item) {
    std::string style = item.Bold ? "bold" : "regular";
    if (item.Color != reporting::ReportColor{})
        style += " color=" + Color(item.Color);
    if (item.Angle != 0)
        style += " angle=" + QString::number(item.Angle).toStdString();
    std::printf("%zu\t%.3f\t%.3f\t%s\t%s\t%s\t%s\n", page, item.X, item.Y,
                Escaped(item.FontName).c_str(),
                QString::number(item.FontSize).toStdString().c_str(), style.c_str(),
                Escaped(item.Text).c_str());
}

void DumpDrawing(std::size_t page, const reporting::DrawingItem& item) {
    std::string outline = "none";
    if (item.Outline)
        outline = Color(item.Outline->Color) + " " +
                  QString::number(item.Outline->Width).toStdString() + "pt " +
                  (item.Outline->Style == reporting::LineStyle::Dashed ? "dashed" : "solid");
    std::string points;
    for (const reporting::ReportPoint& point : item.Points) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%.3f,%.3f", points.empty() ? "" : " ", point.X,
                      point.Y);
        points += text;
    }
    std::printf("%zu\t%s\t%s\t%s\t%s\n", page, item.Closed ? "polygon" : "polyline",
                outline.c_str(), item.Fill ? Color(*item.Fill).c_str() : "none", points.c_str());
}

int Dump(const QString& fileName) {
    const reporting::ReportDocument document = reporting::ReadReportFile(fileName);
    std::printf("title\t%s\n", Escaped(document.Title).c_str());
    std::printf("copies\t%d\n", document.Copies);
    std::printf("paper\t%.3f\t%.3f\n", document.PaperWidth, document.PaperHeight);
    std::printf("pages\t%zu\n", document.Pages.size());
    for (std::size_t page = 0; page < document.Pages.size(); ++page) {
        const reporting::ReportPage& items = document.Pages[page];
        std::size_t drawing = 0;
        for (std::size_t text = 0; text <= items.Items.size(); ++text) {
            for (; drawing < items.Drawings.size() &&
                   (text == items.Items.size() || items.Drawings[drawing].TextsBefore <= text);
                 ++drawing)
                DumpDrawing(page + 1, items.Drawings[drawing]);
            if (text < items.Items.size())
                DumpText(page + 1, items.Items[text]);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RenderPng(int argc, char** argv) {
    // --png PAGE OUT.png [--dpi D] FILE
    if (argc != 5 && argc != 7)
        return Usage();
    char* end = nullptr;
    const long page = std::strtol(argv[2], &end, 10);
    if (*end || page < 1)
        return Usage();
    const char* out = argv[3];
    double dpi = 96;
    int fileArg = 4;
    if (argc == 7) {
        if (std::strcmp(argv[4], "--dpi") != 0)
            return Usage();
        dpi = std::strtod(argv[5], &end);
        if (*end || !(dpi >= 10 && dpi <= 1200))
            return Usage();
        fileArg = 6;
    }

    // No window is shown: the offscreen platform needs no display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);

    const reporting::ReportDocument document =
        reporting::ReadReportFile(QString::fromLocal8Bit(argv[fileArg]));
    if (page > static_cast<long>(document.Pages.size())) {
        std::fprintf(stderr, "reportdump: page %ld is past the last page (%zu)\n", page,
                     document.Pages.size());
        return 1;
    }
    const double pixels = document.PaperWidth * dpi * document.PaperHeight * dpi;
    if (pixels > reporting::MaxPageImagePixels) {
        std::fprintf(stderr, "reportdump: the page image would be too large; lower --dpi\n");
        return 1;
    }
    const int width = static_cast<int>(std::lround(document.PaperWidth * dpi));
    const int height = static_cast<int>(std::lround(document.PaperHeight * dpi));
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        reporting::RenderPage(painter, document, static_cast<int>(page - 1),
                              QRectF(0, 0, document.PaperWidth * dpi, document.PaperHeight * dpi));
    }
    if (!image.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "reportdump: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 2 && std::strcmp(argv[1], "--png") == 0)
            return RenderPng(argc, argv);
        if (argc != 2 || argv[1][0] == '-')
            return Usage();
        return Dump(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
