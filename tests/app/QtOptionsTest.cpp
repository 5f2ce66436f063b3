// SPDX-License-Identifier: GPL-3.0-or-later
// The program's reading of Qt's options against what Qt's own application object leaves.

#include "app/QtOptions.h"
#include "tests/common/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Builds an environment holding only the given pairs and nothing from the system, so a DISPLAY or
// WAYLAND_DISPLAY on the machine running the tests cannot change which platform or display a case
// finds.
QProcessEnvironment Environment(std::initializer_list<std::pair<const char*, const char*>> set) {
    QProcessEnvironment env;
    for (const auto& [name, value] : set)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

// Each case is checked twice: once against the probe program's output and once against
// SplitQtOptions, so the two readings must agree with each other.
struct Case {
    QStringList arguments; // after the program's name
    QStringList own;       // what is left to the program
};

// Options every platform takes, and arguments that are the program's own.
const Case OffscreenCases[] = {
    {{"-session", "1a2b3c_4d"}, {}},
    {{"-style", "fusion"}, {}},
    {{"--style=fusion"}, {}},
    {{"-style"}, {"-style"}},
    {{"-session"}, {"-session"}},
    {{"-reverse", "-testability", "-widgetcount", "-qdebug"}, {}},
    {{"-plugin"}, {}},
    {{"-plugin", "evdevtouch", "solve"}, {"solve"}},
    {{"-stylesheet", "a.qss", "--stylesheet=b.qss"}, {}},
    {{"-platformtheme", "gtk3", "-qwindowtitle", "T", "-qwindowgeometry", "9x9"}, {}},
    {{"-qmljsdebugger=port:1", "-qmljsdebugger", "port:2"}, {}},
    {{"-session", "abc", "solve", "years", "-A", "1"}, {"solve", "years", "-A", "1"}},
    {{"-style", "fusion", "--version"}, {"--version"}},
    {{"--help"}, {"--help"}},
    // X's own options mean nothing to the offscreen platform.
    {{"-geometry", "10x10", "-title", "T", "-display", ":1", "-nograb"},
     {"-geometry", "10x10", "-title", "T", "-display", ":1", "-nograb"}},
};

// Parameterised over OffscreenCases by the INSTANTIATE_TEST_SUITE_P below.
class QtOptionsAgainstQt : public ::testing::TestWithParam<Case> {};

TEST_P(QtOptionsAgainstQt, LeavesWhatQtsApplicationObjectLeaves) {
    const Case& c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the probe start without any display, and the X options in the
    // last case are then left to the program.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(QT_ARGUMENTS_PROBE), c.arguments);
    // A probe that hangs fails the case at the timeout instead of holding up the whole run.
    ASSERT_TRUE(probe.waitForFinished(testing_support::PatientMs));
    // On a nonzero exit the probe's standard error is shown with the failure.
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // The probe prints one argument per line, so the final newline would otherwise add an empty
    // entry; SkipEmptyParts drops it.
    QStringList byQt = QString::fromLocal8Bit(probe.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(byQt, c.own);

    // SplitQtOptions takes a full argument list, so the program name is put in front, and the same
    // environment is passed so that it also resolves to the offscreen platform.
    const app::StartArguments start =
        app::SplitQtOptions(QStringList{QStringLiteral("quimbly")} + c.arguments, env);
    EXPECT_EQ(start.Own, QStringList{QStringLiteral("quimbly")} + c.own);
}

INSTANTIATE_TEST_SUITE_P(Offscreen, QtOptionsAgainstQt, ::testing::ValuesIn(OffscreenCases));

// Under X (seen with a real X server): X's names for the geometry, title and icon, and the X
// platform's own options, are Qt's; a -display names the display.
TEST(QtOptions, XTakesItsOwnOptionsAndADisplayMayBeNamed) {
    // DISPLAY is set so that the platform resolves to xcb and the X options are taken as Qt's.
    const auto env = Environment({{"DISPLAY", ":0"}});
    const app::StartArguments start = app::SplitQtOptions(
        {"quimbly", "-geometry", "10x10", "-title", "T", "-icon", "i", "-display", ":7", "-name",
         "n", "-visual", "33", "-nograb", "-dograb", "-sync", "-name"},
        env);
    // The first -name takes "n" as its value, but the trailing -name has no value after it and
    // stays, as a lone -style does offscreen; -sync is not taken either.
    EXPECT_EQ(start.Own, (QStringList{"quimbly", "-sync", "-name"}));
    EXPECT_EQ(start.Platform, QStringLiteral("xcb"));
    // The display comes from the -display argument, ":7", not from the environment's ":0".
    EXPECT_EQ(start.Display, QStringLiteral(":7"));
    // HasDisplay is given an empty environment here, so the named display in start alone is
    // enough.
    EXPECT_TRUE(app::HasDisplay(start, QProcessEnvironment()));
}

// One row of the table below: what labels the trace, env is turned into the only environment,
// platform is the expected Platform and display is the expected HasDisplay result.
struct DisplayCase {
    const char* what;
    QStringList arguments;
    std::initializer_list<std::pair<const char*, const char*>> env;
    const char* platform;
    bool display;
};

TEST(QtOptions, FindsWhetherTheWindowsHaveADisplay) {
    // With nothing set the platform is xcb; a WAYLAND_DISPLAY or a Wayland session type gives
    // "wayland;xcb"; a display counts only when a socket or X display is named, or when the
    // platform is offscreen.
    const DisplayCase cases[] = {
        {"nothing set", {}, {}, "xcb", false},
        {"X platform asked for, no display", {}, {{"QT_QPA_PLATFORM", "xcb"}}, "xcb", false},
        {"X display", {}, {{"DISPLAY", ":3"}}, "xcb", true},
        {"Wayland display", {}, {{"WAYLAND_DISPLAY", "wayland-1"}}, "wayland;xcb", true},
        {"both", {}, {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":1"}}, "wayland;xcb", true},
        {"Wayland session without a socket",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}},
         "wayland;xcb",
         false},
        {"offscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, "offscreen", true},
        {"-platform beats the environment",
         {"-platform", "offscreen"},
         {{"QT_QPA_PLATFORM", "xcb"}},
         "offscreen",
         true},
        {"-display names one", {"-display", ":5"}, {}, "xcb", true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto env = Environment(c.env);
        const app::StartArguments start =
            app::SplitQtOptions(QStringList{QStringLiteral("quimbly")} + c.arguments, env);
        // Every case's -platform and -display options are taken as Qt's, so only the program name
        // is left.
        EXPECT_EQ(start.Own, QStringList{QStringLiteral("quimbly")});
        EXPECT_EQ(start.Platform, QString::fromLatin1(c.platform));
        EXPECT_EQ(app::HasDisplay(start, env), c.display);
    }
}

} // namespace

// A plan file alone opens the windows; anything else with it is the command line's.
TEST(QtOptions, APlanFileAloneIsOpenedInTheWindows) {
    // A lone argument ending in .qplan, in any case and even with spaces in its path, comes back
    // unchanged; an extra argument, the option form, or a different last suffix gives an empty
    // string.
    const struct {
        QStringList own;
        const char* plan;
    } cases[] = {
        {{"quimbly", "retire.qplan"}, "retire.qplan"},
        {{"quimbly", "/home/a b/Plan.QPLAN"}, "/home/a b/Plan.QPLAN"},
        {{"quimbly"}, ""},
        {{"quimbly", "stress", "x.qplan"}, ""},
        {{"quimbly", "--plan=x.qplan"}, ""},
        {{"quimbly", "retire.qplan.csv"}, ""},
    };
    for (const auto& c : cases) {
        // Only Own is filled in; the rest of StartArguments keeps its defaults.
        app::StartArguments start;
        start.Own = c.own;
        EXPECT_EQ(app::PlanFileArgument(start), QString::fromUtf8(c.plan))
            << c.own.join(' ').toStdString();
    }
}
