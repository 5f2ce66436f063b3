# SPDX-License-Identifier: GPL-3.0-or-later
# Printing for real: a private CUPS daemon of the tests' own (socket only, configuration,
# spool, logs and saved jobs in the build tree), started and stopped by a CTest fixture. One
# daemon has a queue whose backend saves each job as a PDF file; the other has no queue at
# all, which is how a machine without printers looks to the program.
#
# The printing tests run only under this fixture and never skip: when a daemon cannot start,
# its set-up test fails and so do they.

set(QUIMBLY_CUPS_ROOT ${CMAKE_CURRENT_BINARY_DIR}/preview-cups)
set(QUIMBLY_CUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cups-fixture.sh)

# A socket path must fit in 108 bytes; a deep build tree gets short ones in /tmp instead.
set(_cups_socket_dir ${QUIMBLY_CUPS_ROOT})
string(LENGTH "${_cups_socket_dir}/printer/cups.sock" _cups_socket_length)
if(_cups_socket_length GREATER 100)
    string(MD5 _cups_hash "${QUIMBLY_CUPS_ROOT}")
    string(SUBSTRING "${_cups_hash}" 0 12 _cups_hash)
    set(_cups_socket_dir /tmp/quimbly-cups-${_cups_hash})
endif()
set(QUIMBLY_CUPS_PRINTER_SOCKET ${_cups_socket_dir}/printer/cups.sock)
set(QUIMBLY_CUPS_EMPTY_SOCKET ${_cups_socket_dir}/empty/cups.sock)

add_test(NAME preview.CupsStartPrinterDaemon
         COMMAND sh ${QUIMBLY_CUPS_SCRIPT} start ${QUIMBLY_CUPS_ROOT}/printer
                 ${QUIMBLY_CUPS_PRINTER_SOCKET} QuimblyTest)
add_test(NAME preview.CupsStartEmptyDaemon
         COMMAND sh ${QUIMBLY_CUPS_SCRIPT} start ${QUIMBLY_CUPS_ROOT}/empty
                 ${QUIMBLY_CUPS_EMPTY_SOCKET})
set_tests_properties(preview.CupsStartPrinterDaemon preview.CupsStartEmptyDaemon PROPERTIES
                     FIXTURES_SETUP quimbly_cups TIMEOUT ${QUIMBLY_TEST_TIMEOUT} LABELS preview)

add_test(NAME preview.CupsStopPrinterDaemon
         COMMAND sh ${QUIMBLY_CUPS_SCRIPT} stop ${QUIMBLY_CUPS_ROOT}/printer
                 ${QUIMBLY_CUPS_PRINTER_SOCKET})
add_test(NAME preview.CupsStopEmptyDaemon
         COMMAND sh ${QUIMBLY_CUPS_SCRIPT} stop ${QUIMBLY_CUPS_ROOT}/empty
                 ${QUIMBLY_CUPS_EMPTY_SOCKET})
set_tests_properties(preview.CupsStopPrinterDaemon preview.CupsStopEmptyDaemon PROPERTIES
                     FIXTURES_CLEANUP quimbly_cups TIMEOUT ${QUIMBLY_TEST_TIMEOUT} LABELS preview)

# The printing tests: their own program, so that no other test runs without the daemon.
file(GLOB _printing_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/printing/*.cpp
                                              ${CMAKE_CURRENT_LIST_DIR}/printing/*.h)
add_executable(test_preview_printing ${_printing_sources}
               ${CMAKE_CURRENT_LIST_DIR}/PreviewReports.cpp
               ${CMAKE_CURRENT_LIST_DIR}/PreviewReports.h)
target_link_libraries(test_preview_printing PRIVATE testmain app planner planstate chart preview samplereports pdftools)

# Each case needs CUPS_SERVER set before the program first asks for printers, so each runs
# in a process of its own. A case that does not run, or skips, fails.
function(quimbly_printing_test name filter socket)
    add_test(NAME preview.${name}
             COMMAND test_preview_printing --gtest_filter=${filter})
    set_tests_properties(preview.${name} PROPERTIES
        FIXTURES_REQUIRED quimbly_cups
        ENVIRONMENT "CUPS_SERVER=${socket};QUIMBLY_CUPS_JOBS=${QUIMBLY_CUPS_ROOT}/printer/jobs;HOME=${QUIMBLY_CUPS_ROOT}"
        FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];Running 0 tests"
        TIMEOUT ${QUIMBLY_TEST_TIMEOUT}
        LABELS preview)
endfunction()
quimbly_printing_test(PrintsEveryPageThroughCups "CupsPrinting.*" ${QUIMBLY_CUPS_PRINTER_SOCKET})
quimbly_printing_test(PrintWithNoPrinterInstalled "NoPrinter.*" ${QUIMBLY_CUPS_EMPTY_SOCKET})

# The page image on a screen scaled by two, as on a high-resolution display.
add_test(NAME preview.PageImageAtScaleFactor2
         COMMAND test_preview
                 --gtest_filter=FilePreviewTest.ThePageIsDrawnAtTheDevicePixelRatioOfItsScreen)
set_tests_properties(preview.PageImageAtScaleFactor2 PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=2"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];Running 0 tests"
    TIMEOUT ${QUIMBLY_TEST_TIMEOUT}
    LABELS preview)
