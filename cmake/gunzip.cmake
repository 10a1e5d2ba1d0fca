# Writes the uncompressed contents of a gzip file: cmake -DINPUT=file.gz -DOUTPUT=file -P gunzip.cmake
execute_process(COMMAND gzip -dc ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip could not uncompress ${INPUT}")
endif()
