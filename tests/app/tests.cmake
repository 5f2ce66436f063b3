# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up tests run the built program as a separate process, and compare the program's
# reading of Qt's options with what a real Qt application object leaves.
add_executable(qt_arguments_probe ${CMAKE_CURRENT_LIST_DIR}/probe/QtArgumentsProbe.cpp)
target_link_libraries(qt_arguments_probe PRIVATE Qt6::Widgets quimbly_warnings)
if(TARGET test_app)
    add_dependencies(test_app quimbly qt_arguments_probe)
    target_compile_definitions(test_app PRIVATE
        QUIMBLY_EXECUTABLE="$<TARGET_FILE:quimbly>"
        QT_ARGUMENTS_PROBE="$<TARGET_FILE:qt_arguments_probe>")
endif()
