# Compiles a file holding one #include in a library's include context and checks the verdict:
#   sees:   the header is found and compiles;
#   misses: the compiler does not find the header (failing for any other reason proves nothing).
# -DCOMPILER=... -DHEADER=army/X.h -DVERDICT=sees|misses -DINCLUDES=dir|dir|... -DWORK=dir
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${dirs})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${WORK}/probe.cpp
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
# GCC says "X: No such file or directory", clang "'X' file not found".
string(REGEX MATCH "(${HEADER}: No such file|'${HEADER}' file not found)" notFound "${out}")
if(VERDICT STREQUAL "sees")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" should compile here but does not:\n${out}")
  endif()
elseif(VERDICT STREQUAL "misses")
  if(rc EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" compiles here: an include against the layers would build")
  elseif(NOT notFound)
    message(FATAL_ERROR "#include \"${HEADER}\" failed, but not for want of the file:\n${out}")
  endif()
else()
  message(FATAL_ERROR "VERDICT must be sees or misses, not '${VERDICT}'")
endif()
