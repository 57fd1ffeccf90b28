# Writes the gzipped manual page OUT of PROGRAM from its --help and --version (help2man), only
# when the program answers --version by itself within a few seconds: a program that would open
# its window instead gets no page rather than a hung build. OUT.stamp is written either way, for
# the build to know it was tried. Run with
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DOUT=... -P manpage.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
get_filename_component(folder ${OUT} DIRECTORY)
# A program that opens its window instead would leave its files where it runs.
file(MAKE_DIRECTORY ${folder}/probe)
execute_process(COMMAND ${PROGRAM} --version WORKING_DIRECTORY ${folder}/probe
    RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_QUIET TIMEOUT 5)
file(REMOVE_RECURSE ${folder}/probe)
file(REMOVE ${OUT})
file(TOUCH ${OUT}.stamp)
if(NOT status EQUAL 0 OR NOT version MATCHES "[0-9]")
    message(STATUS "${PROGRAM} does not answer --version: no manual page")
    return()
endif()
get_filename_component(page ${OUT} NAME_WLE)
set(page ${folder}/${page})
# The pages are in French: help2man reads and writes in the encoding of the locale it is given.
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --locale=C.UTF-8
        --name=${NAME} --output=${page} ${PROGRAM}
    RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
# Reproducible, as Debian wants its manual pages: no name or time stamp in the gzip header.
execute_process(COMMAND gzip -9n -f ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
endif()
file(RENAME ${page}.gz ${OUT})
