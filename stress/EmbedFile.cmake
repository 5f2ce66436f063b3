# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a C++ source that holds the bytes of the file IN as the function NAME's
# std::string_view, in namespace stress: a file the program carries inside itself.
#   cmake -DIN=FILE -DOUT=SOURCE -DNAME=FUNCTION -P EmbedFile.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${IN}" NAME)
file(WRITE "${OUT}.new"
"// Made at build time from ${name}; not to be edited.\n"
"#include <string_view>\n"
"namespace stress {\n"
"namespace {\n"
"constexpr unsigned char Bytes[] = {${bytes}};\n"
"}\n"
"std::string_view ${NAME}() {\n"
"    return std::string_view(reinterpret_cast<const char*>(Bytes), ${size});\n"
"}\n"
"} // namespace stress\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
