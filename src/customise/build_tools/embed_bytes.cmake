# Writes a C++ source that holds the bytes of a file as an array:
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DNAME=<identifier> -P embed_bytes.cmake
# The source defines, in namespace orrery, `const unsigned char NAME[]` and
# `const unsigned long NAMESize`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Generated from ${INPUT} by embed_bytes.cmake; do not edit.\n"
  "namespace orrery {\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const unsigned long ${NAME}Size;\n"
  "const unsigned char ${NAME}[] = {\n    ${bytes}0};\n"
  "const unsigned long ${NAME}Size = ${size};\n"
  "} // namespace orrery\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
