# SPDX-License-Identifier: GPL-3.0-or-later
# The returns reader's fuzz run, beside the report reader's: the reader is plain C++.
quimbly_fuzz_target(returns_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/ReturnsFileFuzz.cpp
                                 ${PROJECT_SOURCE_DIR}/stress/ReturnsFile.cpp
                                 ${PROJECT_SOURCE_DIR}/stress/QuotedText.cpp
                                 ${PROJECT_SOURCE_DIR}/platform/files/BoundedFile.cpp)
