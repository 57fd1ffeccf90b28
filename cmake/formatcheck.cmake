# cmake -DCLANG_FORMAT=program -DSOURCE_DIR=dir -P formatcheck.cmake fails, naming them, when
# some sources are not as the repository's .clang-format would write them. The sources are
# listed when the check runs, so a file added since the build was configured is checked too.
# The program is the clang-format that tools/install-deps.sh installs: another version lays
# some constructs out differently and would ask for changes that this one undoes.
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format-14 was not found: tools/install-deps.sh installs it")
endif()
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tools/*.cpp
    ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/fuzz/*.cpp
    ${SOURCE_DIR}/fuzz/*.h)
list(SORT sources)
# One run for all of them; each file that differs is named in an error line of its own.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
set(unformatted)
if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error:" hits "${errors}")
    foreach(hit ${hits})
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" file "${hit}")
        list(APPEND unformatted ${file})
    endforeach()
    list(REMOVE_DUPLICATES unformatted)
    if(NOT unformatted)
        message(FATAL_ERROR "${CLANG_FORMAT} failed:\n${errors}")
    endif()
endif()
if(unformatted)
    list(LENGTH unformatted count)
    list(JOIN unformatted "\n  " names)
    message(FATAL_ERROR "${count} sources differ from what .clang-format asks for; "
                        "format them with ${CLANG_FORMAT} -i:\n  ${names}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources formatted as .clang-format asks")
