# SPDX-License-Identifier: GPL-3.0-or-later
# The report reader's fuzz run: a libFuzzer target (clang only) and a program that writes
# real reports as its seed corpus. Built by .ci/fuzz in a build folder of its own.
option(QUIMBLY_FUZZ "Build the report reader's fuzz target and its seed writer" OFF)
if(QUIMBLY_FUZZ)
    add_executable(report_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/fuzz/MakeSeeds.cpp)
    target_link_libraries(report_fuzz_seeds PRIVATE samplereports)

    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # The reader alone, instrumented; it needs nothing of Qt beyond QtCore.
        add_executable(report_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/ReportFileFuzz.cpp
                                   ${PROJECT_SOURCE_DIR}/platform/reporting/ReportFile.cpp
                                   ${PROJECT_SOURCE_DIR}/platform/reporting/SaveFile.cpp)
        target_include_directories(report_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
        target_compile_options(report_fuzz PRIVATE -fsanitize=fuzzer,address,undefined
                               -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(report_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(report_fuzz PRIVATE Qt6::Core)
    else()
        message(STATUS "report_fuzz needs clang; only its seed writer is built")
    endif()
endif()

# The report tests run the report dump tool.
if(TARGET test_report AND TARGET reportdump)
    add_dependencies(test_report reportdump)
endif()
