// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportFile.h"
#include "platform/reporting/SaveFile.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <string>

using reporting::DecodeReport;
using reporting::EncodeReport;
using reporting::ReadReportFile;
using reporting::RemoveLeftoverTempFiles;
using reporting::ReportDocument;
using reporting::ReportError;
using reporting::ReportPage;
using reporting::TextItem;
using reporting::WriteReportFile;
using testing_support::ScopedWorkDir;

namespace {

// Builds a three-page document that several tests use as the round-trip reference. The first page
// mixes bold and plain fonts, a euro sign and a negative X position, the second page has no items,
// and the third uses a fractional font size, so equality after decoding covers each of those
// cases.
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

// Runs the decoder only for its error. A ReportError becomes its message and a successful decode
// becomes "no error"; any other exception type is not caught and fails the calling test.
std::string ErrorOf(const QByteArray& bytes) {
    try {
        DecodeReport(bytes);
    } catch (const ReportError& e) {
        return e.what();
    }
    return "no error";
}

// A report file put together byte by byte: Letter paper, `fonts` fonts (Arial, all of the
// given size) and `pages` pages that each hold `items` copies of the text `text` at (1, 1).
QByteArray Crafted(std::size_t pages, std::size_t items, const QByteArray& text, double points = 12,
                   std::size_t fonts = 1) {
    // Writes an unsigned integer seven bits at a time, lowest bits first, with the high bit set on
    // every byte but the last. For example, 300 becomes 0xAC then 0x02, and any value below 128
    // takes a single byte.
    const auto varUInt = [](QByteArray& out, std::uint64_t v) {
        for (; v >= 0x80; v >>= 7)
            out.append(static_cast<char>(v | 0x80));
        out.append(static_cast<char>(v));
    };
    const auto f64 = [](QByteArray& out, double v) {
        out.append(reinterpret_cast<const char*>(&v), sizeof v); // little-endian machines
    };
    // The header bytes are given with an explicit length because they end in a zero byte, which
    // the char-pointer constructor alone would drop.
    QByteArray bytes("QMBLYRPT\x01\x00", 10);
    varUInt(bytes, 0); // title
    varUInt(bytes, 1); // copies
    f64(bytes, 8.5);
    f64(bytes, 11);
    // Every font entry is identical: a length of 5, the name, the point size as a raw double, then
    // a zero byte.
    varUInt(bytes, fonts);
    for (std::size_t i = 0; i < fonts; ++i) {
        varUInt(bytes, 5);
        bytes.append("Arial");
        f64(bytes, points);
        bytes.append('\0');
    }
    // One item is encoded once and then repeated, so a page of n items is n copies of the same
    // bytes. With an empty text an item is 1 + 8 + 8 + 1 = 18 bytes, which makes the 3.5 million
    // item case about 63 MB.
    QByteArray item;
    varUInt(item, 0);
    f64(item, 1);
    f64(item, 1);
    varUInt(item, static_cast<std::uint64_t>(text.size()));
    item.append(text);
    QByteArray page;
    varUInt(page, items);
    page.append(item.repeated(static_cast<qsizetype>(items)));
    // The page block already begins with its own item count, so the file ends with the page count
    // followed by that block repeated.
    varUInt(bytes, pages);
    bytes.append(page.repeated(static_cast<qsizetype>(pages)));
    return bytes;
}

// Everything in `folder`, sorted by name.
QStringList FilesIn(const QString& folder) {
    // Hidden and system entries are listed too, so no stray temporary file escapes the
    // comparisons. Sorting lets the result be compared with a sorted expected list.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A large report, a few hundred kilobytes.
ReportDocument LargeDocument() {
    // Starts from the sample, so its first pages match, then adds 100 pages of 2000 characters
    // each. That is 200,000 characters in all, well past the 64 KB limits used by the
    // write-failure tests.
    ReportDocument d = SampleDocument();
    for (int i = 0; i < 100; ++i)
        d.Pages.push_back(ReportPage{
            {{QStringLiteral("Arial"), 12, false, 1, 1, QString(2000, QLatin1Char('W'))}}});
    return d;
}

// The relative name lands in the fresh work folder, so the folder listing afterwards shows whether
// the writer left any temporary file behind.
TEST(ReportFileTest, WhatIsWrittenIsReadBack) {
    ScopedWorkDir dir;
    const ReportDocument d = SampleDocument();
    WriteReportFile(QStringLiteral("report.tmp"), d);
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), d);
    // Nothing but the report is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.tmp")});
}

// Puts a byte-order mark and bidirectional control characters at the start and end of texts and of
// a font name. Equality after a round trip shows that none of them is stripped or rewritten.
TEST(ReportFileTest, TextsAreReadBackToTheLastCharacter) {
    ReportDocument d = SampleDocument();
    d.Title = QStringLiteral("\ufeffTitle");
    d.Pages[0].Items[0].Text = QStringLiteral("\ufeff\u202eA =\u2066");
    d.Pages[0].Items[1].FontName = QStringLiteral("\ufeffArial");
    EXPECT_EQ(DecodeReport(EncodeReport(d)), d);
}

// Covers an empty input, one shorter than the header, another format, and a header differing in
// one letter. The last literal is built from a char pointer, so it stops before its zero byte and
// is nine bytes long.
TEST(ReportFileTest, ForeignFileHasUnexpectedHeader) {
    for (const char* bytes : {"", "QMB", "%PDF-1.4\n%...", "QMBLYRPX\x01\x00"})
        EXPECT_EQ(ErrorOf(QByteArray(bytes)), "Unexpected header code found in report file.")
            << bytes;
}

// Every prefix from 8 bytes up to one byte short of the whole must fail, and not with the header
// message. Once the first 8 bytes are present, a cut counts as damage rather than as a foreign
// file.
TEST(ReportFileTest, EveryTruncationIsAnErrorNeverACrash) {
    const QByteArray whole = EncodeReport(SampleDocument());
    for (qsizetype size = 8; size < whole.size(); ++size) {
        const std::string error = ErrorOf(whole.left(size));
        EXPECT_NE(error, "no error") << size;
        EXPECT_NE(error, "Unexpected header code found in report file.") << size;
    }
    // A single extra zero byte after an otherwise valid file is enough to be refused.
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
    // The eight continuation bytes carry only zero bits, and the ninth, 0x40, lands at bit 56: 64
    // × 2^56 = 2^62. The message shows the count is checked against the file's size.
    bytes.append(QByteArray("\x80\x80\x80\x80\x80\x80\x80\x80\x40", 9));
    EXPECT_EQ(ErrorOf(bytes), "Report file is damaged: the page count exceeds the file.");

    // A text claiming to be longer than the file.
    QByteArray longTitle("QMBLYRPT\x01\x00\xff\xff\xff\x7f", 14);
    EXPECT_EQ(ErrorOf(longTitle), "Report file is damaged: it ends too early.");
}

TEST(ReportFileTest, MalformedValuesAreRefused) {
    // EncodeReport writes each of these values without complaint, so they all reach the decoder,
    // and the decoder is what refuses them.
    ReportDocument noPages = SampleDocument();
    noPages.Pages.clear();
    EXPECT_EQ(ErrorOf(EncodeReport(noPages)), "Report file is damaged: it holds no page.");

    ReportDocument badPosition = SampleDocument();
    // NaN fails every comparison, so a NaN position cannot pass as in range.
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
    // 0xff never occurs in valid UTF-8, so changing the first byte of that text is enough to fail
    // decoding. The ASSERT_GT makes sure the text was found before its index is used.
    bytes[at] = '\xff';
    EXPECT_EQ(ErrorOf(bytes), "Report file is damaged: a text is not valid UTF-8.");
}

// Each input is built with Crafted, so the limits are reached without building a document in
// memory. The messages tell the per-text, per-page, font-count and whole-report limits apart.
TEST(ReportFileTest, ReportsTooMuchForThePageRendererAreRefusedAsDamaged) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string message;
    };
    // Read together, the cases bound the limits. A page holds 1000 texts of 60 characters but not
    // 1000 of 1000. 256 fonts are accepted but 300 are not. One such 60-character page passes,
    // while twenty of them exceed the report's total.
    const Case cases[] = {
        {"one text of 63 MB", Crafted(1, 1, QByteArray(63'000'000, 'W')),
         "Report file is damaged: a text is too long."},
        {"3.5 million texts at 1000 points on one page", Crafted(1, 3'500'000, {}, 1000),
         "Report file is damaged: a page holds too many texts."},
        {"a thousand texts of a thousand characters on one page",
         Crafted(1, 1000, QByteArray(1000, 'W')),
         "Report file is damaged: a page holds too much text."},
        {"twenty characters of 1000 points on one page", Crafted(1, 2, QByteArray(10, 'W'), 1000),
         "Report file is damaged: a page holds too much text."},
        {"a thousand characters of 50 points on one page", Crafted(1, 100, QByteArray(10, 'W'), 50),
         "Report file is damaged: a page holds too much text."},
        {"300 fonts", Crafted(1, 1, "W", 12, 300),
         "Report file is damaged: it holds too many fonts."},
        {"twenty pages of 15,000 texts", Crafted(20, 15'000, {}),
         "Report file is damaged: it holds too many texts."},
        {"twenty pages of a thousand texts of 60 characters",
         Crafted(20, 1000, QByteArray(60, 'W')), "Report file is damaged: it holds too much text."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.bytes), c.message) << c.what;
    // Pages and reports that stay within the limits are read as they are.
    EXPECT_EQ(DecodeReport(Crafted(1, 1000, QByteArray(60, 'W'))).Pages[0].Items.size(), 1000u);
    // Ten pages, each holding one character at 1000 points, with 256 fonts, are accepted. So
    // neither that point size on its own nor 256 fonts is refused.
    EXPECT_EQ(DecodeReport(Crafted(10, 1, "W", 1000, 256)).Pages.size(), 10u);
}

// A missing file and a folder fail alike, and the message quotes the name exactly as it was
// passed.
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

// The report's name is first made a symbolic link to another file. The writer must put a regular
// file in its place and leave the link's target as it was.
TEST(ReportFileTest, WritingReplacesAPlantedLinkInsteadOfFollowingIt) {
    ScopedWorkDir dir;
    QFile victim(dir.file(QStringLiteral("victim.txt")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    // The link's target is relative, so the link resolves inside the work folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("victim.txt"), dir.file(QStringLiteral("report.tmp"))));

    WriteReportFile(QStringLiteral("report.tmp"), SampleDocument());

    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("report.tmp"))).isSymLink());
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), SampleDocument());
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
}

// The missing folder is several levels deep. The empty listing afterwards shows that no folder or
// temporary file was created on the way.
TEST(ReportFileTest, WritingIntoAMissingFolderFailsAndCreatesNothing) {
    ScopedWorkDir dir;
    EXPECT_THROW(WriteReportFile(QStringLiteral("no/such/folder/report.tmp"), SampleDocument()),
                 ReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Mounts a 64 KB file system inside the work folder, which the 200,000-character report cannot fit
// on. That way the system's real "No space left on device" reaches the ReportError text.
TEST(ReportFileTest, FullDiskGivesTheSystemsReasonAndKeepsTheOldReport) {
    ScopedWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    // Too small for the large report.
    testing_support::SmallFileSystem disk(dir.file(QStringLiteral("disk")),
                                          QStringLiteral("size=64k"));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here; "
                        "WriteFailureGivesTheSystemsReasonAndKeepsTheOldReport covers the same "
                        "path";
    const QString name = QStringLiteral("disk/report.tmp");
    // A first report that fits is written so the test can check that it survives the failed
    // replacement.
    WriteReportFile(name, SampleDocument());

    try {
        WriteReportFile(name, LargeDocument());
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write report file \"disk/report.tmp\": No space left on device");
    }
    // After the failure, the old report still reads back and is the only entry on the small disk,
    // so the temporary file was removed too.
    EXPECT_EQ(ReadReportFile(name), SampleDocument());
    EXPECT_EQ(FilesIn(dir.file(QStringLiteral("disk"))), QStringList{QStringLiteral("report.tmp")});
}

TEST(ReportFileTest, WriteFailureGivesTheSystemsReasonAndKeepsTheOldReport) {
    ScopedWorkDir dir;
    WriteReportFile(QStringLiteral("report.tmp"), SampleDocument());

    // Files of this process may not grow past 64 KB while the large report is written: the
    // write fails with the system's "File too large" instead of ending the process.
    rlimit previous{};
    // The previous limit is saved so it can be put back before any expectation is checked.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ is ignored before the limit is lowered. Otherwise, passing the limit would end the
    // test process instead of making the write fail with EFBIG.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so the hard limit stays where it was and the old soft limit
    // can be restored afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error = "no error";
    try {
        WriteReportFile(QStringLiteral("report.tmp"), LargeDocument());
    } catch (const ReportError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Both the limit and the handler are restored before checking, so ReadReportFile and later
    // tests run without the limit.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, "Cannot write report file \"report.tmp\": File too large");
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), SampleDocument());
    // Nothing but the old report remains, so the failed write removed its temporary file.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("report.tmp")});
}

TEST(ReportFileTest, LeftoversOfAnInterruptedWriteAreRemovedAndNothingElse) {
    ScopedWorkDir dir;
    WriteReportFile(QStringLiteral("report.tmp"), SampleDocument());

    // A write cut off midway, as by a crash or a kill: a child process is ended by the
    // system when the large report reaches its file size limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The killed child is kept from leaving a core file behind.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        // Soft and hard limits are both 64 KB. With SIGXFSZ at its default action, the child is
        // ended when the large report passes the limit.
        rlimit small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        // If the write ever returned or threw, the child would leave through _exit, skipping the
        // parent's exit handlers. WIFSIGNALED below would then fail.
        try {
            WriteReportFile(QStringLiteral("report.tmp"), LargeDocument());
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    const QStringList leftovers =
        QDir(dir.path()).entryList({QStringLiteral("report.tmp.quimbly-*")}, QDir::Files);
    // Exactly one partial file of the writer's form must be left by the killed child.
    ASSERT_EQ(leftovers.size(), 1);

    // Names and kinds that are not the writer's own stay: a user's "report.tmp.backup" too.
    const QStringList others = {
        QStringLiteral("report.tmp.quimbly-abc"),
        QStringLiteral("report.tmp.quimbly-abcdefg"),
        QStringLiteral("report.tmp.quimbly-abc-de"),
        QStringLiteral("report.tmp.quimbly-abc de"),
        QStringLiteral("report.tmp.quimbly-ab\u00e9cd"),
        QStringLiteral("report.tmp.quimblyXabcdef"),
        QStringLiteral("report.tmp.Quimbly-abcdef"),
        QStringLiteral("Report.tmp.quimbly-abcdef"),
        QStringLiteral("other.tmp.quimbly-abcdef"),
        QStringLiteral("xreport.tmp.quimbly-abcdef"),
        QStringLiteral("report.tmp.quimbly-abcdef.bak"),
        QStringLiteral("report.tmp.backup"),
        QStringLiteral("report.tmp.abcdef"),
    };
    for (const QString& name : others) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    // A folder and a link whose names have the writer's form both stay. As the list above shows,
    // only regular files named after the report, a dash and exactly six ASCII letters or digits
    // are the writer's own.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("report.tmp.quimbly-Folder")));
    ASSERT_TRUE(QFile::link(QStringLiteral("other.tmp.quimbly-abcdef"),
                            dir.file(QStringLiteral("report.tmp.quimbly-Linked"))));
    // One more of the writer's own form.
    QFile second(dir.file(QStringLiteral("report.tmp.quimbly-aZ09yQ")));
    // Mixed case and digits still match the writer's form, so this file is removed along with the
    // child's leftover.
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.close();

    RemoveLeftoverTempFiles(QStringLiteral("report.tmp"));

    // The expected listing is everything created except the two files of the writer's form.
    QStringList expected = others;
    expected << QStringLiteral("report.tmp") << QStringLiteral("report.tmp.quimbly-Folder")
             << QStringLiteral("report.tmp.quimbly-Linked");
    expected.sort();
    EXPECT_EQ(FilesIn(dir.path()), expected);
    // The cleanup leaves the report itself readable and unchanged.
    EXPECT_EQ(ReadReportFile(QStringLiteral("report.tmp")), SampleDocument());
}

} // namespace
