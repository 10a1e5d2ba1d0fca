# Writes the page's index.html with the program's icon as its favicon, inline, so that the page
# still fetches nothing but its own files.
# Usage: cmake -DINPUT=index.html -DICON=icon.png -DOUTPUT=file.html -P page_html.cmake
file(READ ${INPUT} html)
include(${CMAKE_CURRENT_LIST_DIR}/inline_files.cmake)
base64_of(${ICON} icon)
replace_in(html "<link rel=\"icon\" href=\"data:,\">"
           "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"data:image/png;base64,${icon}\">"
           ${INPUT})
file(WRITE ${OUTPUT} "${html}")
