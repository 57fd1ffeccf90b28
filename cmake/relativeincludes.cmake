# Refuses a source that includes a header through "../". The layer fence works through include
# paths: a library shows its users only the folders of its own layer and those below. A path
# relative to the including file reaches any folder of the tree and would get past it.
function(vortalis_refuse_relative_includes)
    foreach(file ${ARGN})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./")
        if(lines)
            list(GET lines 0 line)
            string(STRIP "${line}" line)
            message(FATAL_ERROR "${file} includes a header through \"../\" (${line}): include "
                                "it by its layer's name, as \"layer/header.h\"")
        endif()
    endforeach()
endfunction()

# cmake -DFILES=a,b -P relativeincludes.cmake checks the files given.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    string(REPLACE "," ";" files "${FILES}")
    vortalis_refuse_relative_includes(${files})
endif()
