# Writes INPUT as a script line that holds its bytes in base64:
#   var zorbSpeakerModule = "...";
# Usage: cmake -DINPUT=file -DOUTPUT=file.js -P embed_base64.cmake
execute_process(COMMAND base64 -w0 ${INPUT} OUTPUT_VARIABLE encoded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "base64 failed on ${INPUT}")
endif()
file(WRITE ${OUTPUT} "var zorbSpeakerModule = \"${encoded}\";\n")
