# Writes the page as one file that plays from anywhere, a file:// URL included: the page's HTML
# with its script inline and the WebAssembly inline in it (base64), handed to the program as
# Module.wasmBinary, so that nothing is fetched.
# Usage: cmake -DHTML=index.html -DSCRIPT=zorbellion.js -DWASM=zorbellion.wasm -DOUTPUT=file.html
#              -P one_file_page.cmake
file(READ ${HTML} html)
file(READ ${SCRIPT} script)
# Either would end or change the inline script element early.
foreach(marker "</script" "<!--")
  string(FIND "${script}" "${marker}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} holds ${marker}, which cannot stand in an inline script")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/inline_files.cmake)
base64_of(${WASM} wasm)
# A page opened from a file can be neither installed nor kept offline: it names no manifest.
replace_in(html "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "" ${HTML})
replace_in(html "<script src=\"zorbellion.js\"></script>"
           "<script>var Module = {wasmBinary: Uint8Array.from(atob('${wasm}'), function (c) { return c.charCodeAt(0); })};</script>\n<script>\n${script}</script>"
           ${HTML})
file(WRITE ${OUTPUT} "${html}")
