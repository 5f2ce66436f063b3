# SPDX-License-Identifier: GPL-3.0-or-later
# The planner window on a screen scaled by two, as on a high-resolution display: it still
# fits, with its title bar on the screen and its legend whole.
add_test(NAME planner.WindowFitsAtScaleFactor2
         COMMAND test_planner
                 --gtest_filter=PlannerWindowTest.TheWindowFitsTheScreenWithItsTitleBarOnIt)
set_tests_properties(planner.WindowFitsAtScaleFactor2 PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=2"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];Running 0 tests"
    TIMEOUT ${QUIMBLY_TEST_TIMEOUT}
    LABELS planner)
