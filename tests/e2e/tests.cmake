# SPDX-License-Identifier: GPL-3.0-or-later
# End to end through a real X server: the built program driven as a person would, with keys.
# Registered only where a virtual X server, a window manager and xdotool exist (the setup
# script installs them).
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
find_program(OPENBOX openbox)
if(XVFB_RUN AND XDOTOOL AND OPENBOX AND TARGET reportdump)
    add_test(NAME e2e.CalculateQuestionOneUnderX
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     bash ${CMAKE_CURRENT_LIST_DIR}/calculate_under_x.sh
                     $<TARGET_FILE:quimbly> $<TARGET_FILE:reportdump>)
    # xvfb-run -a picks a free display number by looking, so two started at once can pick the
    # same one and type into each other's windows: one X test at a time.
    set_tests_properties(e2e.CalculateQuestionOneUnderX PROPERTIES TIMEOUT ${QUIMBLY_TEST_TIMEOUT} LABELS e2e
                         RESOURCE_LOCK x_display)
endif()

# Save as PDF and Export CSV from the report window, under a window manager.
find_program(PDFTOTEXT pdftotext)
if(XVFB_RUN AND XDOTOOL AND OPENBOX AND PDFTOTEXT)
    add_test(NAME e2e.SaveAndExportFromTheReportWindowUnderX
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     bash ${CMAKE_CURRENT_LIST_DIR}/save_under_x.sh $<TARGET_FILE:quimbly>)
    set_tests_properties(e2e.SaveAndExportFromTheReportWindowUnderX PROPERTIES
                         TIMEOUT ${QUIMBLY_TEST_TIMEOUT} LABELS e2e RESOURCE_LOCK x_display)
endif()

# The planner window, which the program loads as a module when it is first opened.
if(XVFB_RUN AND XDOTOOL AND OPENBOX)
    add_test(NAME e2e.StressTestWindowLoadsUnderX
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     bash ${CMAKE_CURRENT_LIST_DIR}/stress_under_x.sh $<TARGET_FILE:quimbly>)
    set_tests_properties(e2e.StressTestWindowLoadsUnderX PROPERTIES
                         TIMEOUT ${QUIMBLY_TEST_TIMEOUT} LABELS e2e RESOURCE_LOCK x_display)
endif()
