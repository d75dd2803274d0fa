# Writes a C++ source that holds the bytes of a text file as a char array
# with a terminating zero, and its size without the terminator.
#   cmake -DIN=<file> -DOUT=<source> -DNAME=<array name> -P embed_text.cmake
file(READ "${IN}" _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _size "${_len} / 2")
# 24 bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
       "\\1\n" _hex "${_hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" _hex "${_hex}")
string(REGEX REPLACE "([^\n]+)" "\"\\1\"" _hex "${_hex}")
get_filename_component(_in_name "${IN}" NAME)
file(WRITE "${OUT}.tmp"
     "// Generated from ${_in_name} by cmake/embed_text.cmake; edit that file instead.\n"
     "#include <cstddef>\n\n"
     "extern const char ${NAME}[];\n"
     "extern const size_t ${NAME}_size;\n\n"
     "const char ${NAME}[] =\n${_hex};\n\n"
     "const size_t ${NAME}_size = ${_size};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
