# Writes INPUT as a script line that holds its bytes in base64:
#   var zorbSpeakerModule = "...";
# Usage: cmake -DINPUT=file -DOUTPUT=file.js -P embed_inline_files.cmake
include(${CMAKE_CURRENT_LIST_DIR}/inline_files.cmake)
base64_of(${INPUT} encoded)
file(WRITE ${OUTPUT} "var zorbSpeakerModule = \"${encoded}\";\n")
