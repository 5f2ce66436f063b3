# SPDX-License-Identifier: GPL-3.0-or-later
# The plan reader's fuzz run, beside the report and returns readers': a libFuzzer target (clang
# only), built by .ci/fuzz in a build folder of its own.
if(QUIMBLY_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The reader and the text it writes, with the fields' checks they use, instrumented; they
    # need nothing of Qt beyond QtCore.
    add_executable(plan_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/PlanFileFuzz.cpp
                             ${PROJECT_SOURCE_DIR}/plan/PlanRead.cpp
                             ${PROJECT_SOURCE_DIR}/plan/PlanBytes.cpp
                             ${PROJECT_SOURCE_DIR}/plan/PlanFields.cpp
                             ${PROJECT_SOURCE_DIR}/plan/Utf8Text.cpp
                             ${PROJECT_SOURCE_DIR}/stress/BoundedFile.cpp
                             ${PROJECT_SOURCE_DIR}/fields/FieldRange.cpp
                             ${PROJECT_SOURCE_DIR}/fields/FieldValue.cpp
                             ${PROJECT_SOURCE_DIR}/platform/entry/PictureMask.cpp
                             ${PROJECT_SOURCE_DIR}/platform/regional/NumberFormats.cpp
                             ${PROJECT_SOURCE_DIR}/platform/regional/RegionalSettings.cpp)
    target_include_directories(plan_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(plan_fuzz PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(plan_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(plan_fuzz PRIVATE Qt6::Core)
endif()
