# The text mode's glyph table as a C++ source, made by the target `generator` (font_gen) from the
# console font `font` (a gzip-compressed PSF file) in the current binary folder; `out_var` names
# the source.
function(zorbellion_font_table generator font out_var)
  set(font_file ${CMAKE_CURRENT_BINARY_DIR}/text_mode_font.psf)
  add_custom_command(
    OUTPUT ${font_file}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${font} -DOUTPUT=${font_file}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gunzip.cmake
    DEPENDS ${font} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gunzip.cmake
    COMMENT "Uncompressing ${font}"
    VERBATIM)
  set(font_table ${CMAKE_CURRENT_BINARY_DIR}/font_glyphs.cpp)
  add_custom_command(
    OUTPUT ${font_table}
    COMMAND ${generator} ${font_file} ${font_table}
    DEPENDS ${generator} ${font_file}
    COMMENT "Making the text mode's glyph table from ${font}"
    VERBATIM)
  set(${out_var} ${font_table} PARENT_SCOPE)
endfunction()
