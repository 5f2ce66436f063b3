# SPDX-License-Identifier: GPL-3.0-or-later
# The returns reader's fuzz run, beside the report reader's: a libFuzzer target (clang only),
# built by .ci/fuzz in a build folder of its own.
if(QUIMBLY_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(returns_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/ReturnsFileFuzz.cpp
                                ${PROJECT_SOURCE_DIR}/stress/ReturnsFile.cpp
                                ${PROJECT_SOURCE_DIR}/stress/BoundedFile.cpp)
    target_include_directories(returns_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(returns_fuzz PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(returns_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
