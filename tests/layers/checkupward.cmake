# Builds each probe (a target=header pair of PROBES, separated by ",") in BUILD_DIR and fails
# unless every build failed for the one reason that the forbidden header was not found.
string(REPLACE "," ";" probes "${PROBES}")
set(failures 0)
foreach(probe ${probes})
    string(REPLACE "=" ";" parts ${probe})
    list(GET parts 0 target)
    list(GET parts 1 header)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REPLACE "." "\\." pattern ${header})
    # GCC: "shell/mainwindow.h: No such file or directory"; Clang: "'shell/mainwindow.h' file
    # not found".
    if(status EQUAL 0)
        message(SEND_ERROR "${target}: ${header} was found; the layer can include it")
        math(EXPR failures "${failures} + 1")
    elseif(NOT output MATCHES "${pattern}'?:? (No such file|file not found)")
        message(SEND_ERROR "${target} failed for another reason than a missing ${header}:\n${output}")
        math(EXPR failures "${failures} + 1")
    else()
        message(STATUS "${target}: ${header} cannot be included, as it should be")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of the layer probes did not fail as they should")
endif()
