# SPDX-License-Identifier: GPL-3.0-or-later
# The report reader's fuzz run: a libFuzzer target and a program that writes real reports as its
# seed corpus.
if(QUIMBLY_FUZZ)
    add_executable(report_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/fuzz/MakeSeeds.cpp)
    target_link_libraries(report_fuzz_seeds PRIVATE samplereports)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(STATUS "report_fuzz needs clang; only its seed writer is built")
    endif()
endif()
quimbly_fuzz_target(report_fuzz QT_CORE ${CMAKE_CURRENT_LIST_DIR}/fuzz/ReportFileFuzz.cpp
                                ${PROJECT_SOURCE_DIR}/platform/reporting/ReportFile.cpp
                                ${PROJECT_SOURCE_DIR}/platform/reporting/SaveFile.cpp)

# The report tests run the report dump tool.
if(TARGET test_report AND TARGET reportdump)
    add_dependencies(test_report reportdump)
endif()
