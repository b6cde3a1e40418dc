# cmake -DHELP2MAN=... -DGZIP=... -DPROGRAM=... -DNAME=... -DINCLUDE=... -DOUTPUT=<page.1.gz>
#       -P QarvelManPage.cmake
# A manual page made from the program's own --help and --version, compressed as Debian wants
# it (gzip -9n: no name or time stamp inside, so the same text gives the same bytes).
get_filename_component(raw "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
set(raw "${dir}/${raw}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
          "${HELP2MAN}" --no-info --no-discard-stderr --section=1 "--name=${NAME}"
          "--include=${INCLUDE}" "--output=${raw}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not make the manual page of ${PROGRAM}")
endif()
execute_process(COMMAND "${GZIP}" -9nf "${raw}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${raw}")
endif()
