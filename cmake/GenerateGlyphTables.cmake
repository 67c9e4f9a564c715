# Turns the glyph data files (one glyph per line, hex bytes, top row first)
# into a C++ source holding the two constant glyph tables.
function(read_glyphs file rows out_var)
  file(STRINGS ${file} lines)
  list(LENGTH lines count)
  if(NOT count EQUAL 256)
    message(FATAL_ERROR "${file}: expected 256 glyphs, found ${count}")
  endif()
  set(body "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REPLACE " " ";" bytes "${line}")
    list(LENGTH bytes n)
    if(NOT n EQUAL ${rows})
      message(FATAL_ERROR "${file}: glyph line with ${n} bytes: ${line}")
    endif()
    list(TRANSFORM bytes PREPEND "0x")
    list(JOIN bytes ", " joined)
    string(APPEND body "    {${joined}},\n")
  endforeach()
  set(${out_var} "${body}" PARENT_SCOPE)
endfunction()

read_glyphs(${INPUT_DIR}/glyphs8x8.hex 8 glyphs8)
read_glyphs(${INPUT_DIR}/glyphs8x16.hex 16 glyphs16)
file(WRITE ${OUTPUT}.tmp "// Generated from data/fonts at build time. Do not edit.
#include \"screen/glyph_tables.h\"

namespace terrivox {

const std::uint8_t kGlyphs8x8[256][8] = {
${glyphs8}};

const std::uint8_t kGlyphs8x16[256][16] = {
${glyphs16}};

}  // namespace terrivox
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
