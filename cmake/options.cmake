# Compiler settings shared by every target of the project.
add_library(zorbellion_options INTERFACE)
target_compile_options(zorbellion_options INTERFACE -Wall -Wextra -Wpedantic
  # Conversions that lose a value or its sign are spelt out where they are meant.
  -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-align
  # A name that hides another, a class used through a base without a virtual destructor, an
  # override that hides its base's other overloads.
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  # A function with external linkage and no declaration in a header is dead or belongs in an
  # unnamed namespace; a path that would dereference null is a fault.
  -Wmissing-declarations -Wnull-dereference)
if(ZORBELLION_WERROR)
  target_compile_options(zorbellion_options INTERFACE -Werror)
endif()
if(EMSCRIPTEN)
  # The console services fail by throwing: the browser build must catch, which it does not by
  # default.
  target_compile_options(zorbellion_options INTERFACE -fexceptions)
  target_link_options(zorbellion_options INTERFACE -fexceptions)
endif()
# The sanitized builds optimise at -O1, after the configuration's own level: the checks run fast
# enough there, and the tests build in two thirds of the time they take at -O2.
if(ZORBELLION_SANITIZE)
  target_compile_options(zorbellion_options INTERFACE -fsanitize=${ZORBELLION_SANITIZE} -O1
                                                      -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(zorbellion_options INTERFACE -fsanitize=${ZORBELLION_SANITIZE})
endif()

if(ZORBELLION_FUZZ)
  # The code under test carries the fuzzer's coverage counters; the targets add the driver.
  target_compile_options(zorbellion_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# One library per layer, from the sources of its folder; a layer links only the layers below it.
# A folder of headers alone is an interface library.
function(zorbellion_layer name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE zorbellion_options)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC zorbellion_options)
endfunction()
