# Packs the Windows executables for users: one folder in a zip with both
# programs, the German guide, the example inputs, the project's licence and
# the licence notices of what is linked into them. Text files get CR LF line
# ends, for every Windows editor.
#   cmake -DFILES=... -DSTRIP=... -DOUTPUT=x.zip -DFOLDER=... -DSOURCE_DIR=...
#         -DNEWLIB_SRC=... -DNEWLIB_FILES=... -DMINIZIP_SOURCE=... -DEXPAT_SOURCE=...
#         -DSTAGE=... -P package-dist.cmake
set(folder "${FOLDER}")
set(root "${STAGE}/${folder}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${root}/LIZENZEN")

function(write_windows_text path content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${path}" "${content}")
endfunction()

# Without their symbols: a third of the size.
foreach(program IN LISTS FILES)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND "${STRIP}" -o "${root}/${name}" "${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${STRIP} ${program} failed")
  endif()
endforeach()

foreach(pair "dist/LIESMICH.txt;LIESMICH.txt" "examples/InputFile.txt;InputFile.txt"
             "examples/Inventar.txt;Inventar.txt" "examples/Talsperren.csv;Talsperren.csv"
             "LICENSE;LIZENZEN/quarvenik.txt")
  list(GET pair 0 source)
  list(GET pair 1 name)
  file(READ "${SOURCE_DIR}/${source}" content)
  write_windows_text("${root}/${name}" "${content}")
endforeach()

# newlib: the notices at the head of every file built into the programs.
set(notice "pow, log and log10 of these programs are built from the following files of
newlib (Debian package newlib-source). Their copyright and licence notices:
")
foreach(file IN LISTS NEWLIB_FILES)
  get_filename_component(name "${file}" NAME)
  file(READ "${NEWLIB_SRC}/${name}" content)
  string(STRIP "${content}" content)
  # Up to the end of the comment that holds the copyright.
  string(FIND "${content}" "Copyright" at)
  if(NOT content MATCHES "^/\\*" OR at LESS 0)
    message(FATAL_ERROR "${NEWLIB_SRC}/${name} does not begin with its notice")
  endif()
  string(SUBSTRING "${content}" ${at} -1 rest)
  string(FIND "${rest}" "*/" end)
  math(EXPR length "${at} + ${end} + 2")
  string(SUBSTRING "${content}" 0 ${length} head)
  string(APPEND notice "\n==== newlib/${file}\n\n${head}\n")
endforeach()
write_windows_text("${root}/LIZENZEN/newlib.txt" "${notice}")

# The run-time libraries that -static links in, with Debian's notices.
foreach(pair "mingw-w64-x86-64-dev;mingw-w64.txt" "gcc-mingw-w64-base;gcc-laufzeitbibliotheken.txt"
             "libz-mingw-w64-dev;zlib.txt")
  list(GET pair 0 package)
  list(GET pair 1 name)
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${copyright} is missing: the licence notice of ${package} must ship "
            "with the programs")
  endif()
  file(READ "${copyright}" content)
  write_windows_text("${root}/LIZENZEN/${name}"
                     "Notice of Debian's package ${package}, parts of which are linked into the programs:\n\n${content}")
endforeach()

# libxlsxwriter, which writes the workbooks, with the notices of its minizip
# and tmpfileplus, from its source archive.
file(READ "${XLSXWRITER_LICENSE}" content)
write_windows_text("${root}/LIZENZEN/libxlsxwriter.txt"
                   "The Excel workbooks are written by libxlsxwriter (Debian source package libxlsxwriter), linked into quarvenik-ganglinie.exe:\n\n${content}")

# minizip and expat, built from Debian's source packages: their notices.
foreach(pair "${MINIZIP_SOURCE};minizip" "${EXPAT_SOURCE};expat")
  list(GET pair 0 source)
  list(GET pair 1 name)
  if(NOT EXISTS "${source}/debian/copyright")
    message(FATAL_ERROR "${source}/debian/copyright is missing: the licence notice of ${name} "
            "must ship with the programs")
  endif()
  file(READ "${source}/debian/copyright" content)
  write_windows_text("${root}/LIZENZEN/${name}.txt"
                     "Notice of Debian's source package ${name}, which is built into the programs (.xlsx lists):\n\n${content}")
endforeach()

# SLEEF, the lane kernel's pow, where the build has it.
if(SLEEF_LICENSE)
  file(READ "${SLEEF_LICENSE}" content)
  write_windows_text("${root}/LIZENZEN/sleef.txt"
                     "Notice of Debian's source package sleef, which is built into quarvenik-ganglinie.exe (the vector kernel of the many-run paths):\n\n${content}")
endif()

file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip "${folder}"
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
