# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tests run the built program as a separate process.
if(TARGET test_cli)
    add_dependencies(test_cli quimbly)
    target_compile_definitions(test_cli PRIVATE QUIMBLY_EXECUTABLE="$<TARGET_FILE:quimbly>")
endif()
