# Checks the zip for users: its files, the Windows line ends of its texts,
# and that the stripped programs in it run.
#   cmake -DZIP=... -DFOLDER=... -DWINE_RUN=... -DWORK=... -P check-dist.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
set(root "${WORK}/${FOLDER}")
file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*")
list(SORT found)
set(expected InputFile.txt Inventar.txt LIESMICH.txt LIZENZEN/expat.txt
    LIZENZEN/gcc-laufzeitbibliotheken.txt LIZENZEN/libxlsxwriter.txt LIZENZEN/mingw-w64.txt
    LIZENZEN/minizip.txt LIZENZEN/newlib.txt LIZENZEN/quarvenik.txt LIZENZEN/zlib.txt
    Talsperren.csv
    quarvenik-ganglinie.exe quarvenik.exe)
if(SLEEF_LICENSE)
  list(APPEND expected LIZENZEN/sleef.txt)
  list(SORT expected)
endif()
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the zip holds ${found}, not ${expected}")
endif()

foreach(text LIESMICH.txt InputFile.txt Inventar.txt Talsperren.csv LIZENZEN/newlib.txt
             LIZENZEN/quarvenik.txt)
  # As hexadecimal bytes with a blank after each (file(READ) as text would
  # turn CR LF into LF).
  file(READ "${root}/${text}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  string(REPLACE "0d 0a " "" rest "${bytes}")
  if(rest MATCHES "(^| )0[ad] ")
    message(FATAL_ERROR "${text} has a line end other than CR LF")
  endif()
  # The example list is in Windows-1252, as German Excel saves it.
  if(NOT text STREQUAL "LIZENZEN/newlib.txt" AND NOT text STREQUAL "Talsperren.csv" AND
     bytes MATCHES "(^| )[89a-f]. ")
    message(FATAL_ERROR "${text} is not plain ASCII")
  endif()
endforeach()

file(WRITE "${WORK}/input.txt" "n\n10000 5 3 2 0\n")
execute_process(COMMAND "${WINE_RUN}" "${root}/quarvenik.exe" WORKING_DIRECTORY "${root}"
                INPUT_FILE "${WORK}/input.txt" OUTPUT_VARIABLE out RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT out MATCHES "Maximaler Breschenabfluss QBmax = 35.6 m3/s")
  message(FATAL_ERROR "quarvenik.exe from the zip: exit code ${result}, output:\n${out}")
endif()
execute_process(COMMAND "${WINE_RUN}" "${root}/quarvenik-ganglinie.exe" 10000 5 3 2 0
                WORKING_DIRECTORY "${root}" INPUT_FILE "${WORK}/input.txt"
                OUTPUT_VARIABLE out RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT out MATCHES "132502 Schritte")
  message(FATAL_ERROR "quarvenik-ganglinie.exe from the zip: exit code ${result}, output:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
