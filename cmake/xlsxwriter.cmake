# libxlsxwriter, which writes the Excel workbooks (uebersicht.xlsx, --xlsx):
# on Linux Debian's libxlsxwriter-dev; for Windows built here, statically,
# from Debian's source package (its own minizip and tmpfileplus) on zlib
# from Debian's libz-mingw-w64-dev. Gives the target quarvenik_xlsxwriter.
if(NOT WIN32)
  find_path(QUARVENIK_XLSXWRITER_INCLUDE xlsxwriter.h)
  find_library(QUARVENIK_XLSXWRITER_LIBRARY xlsxwriter)
  if(NOT QUARVENIK_XLSXWRITER_INCLUDE OR NOT QUARVENIK_XLSXWRITER_LIBRARY)
    message(FATAL_ERROR "libxlsxwriter is missing (it writes the Excel workbooks). "
            "Install it with: apt-get install libxlsxwriter-dev")
  endif()
  add_library(quarvenik_xlsxwriter INTERFACE)
  target_include_directories(quarvenik_xlsxwriter SYSTEM INTERFACE "${QUARVENIK_XLSXWRITER_INCLUDE}")
  target_link_libraries(quarvenik_xlsxwriter INTERFACE "${QUARVENIK_XLSXWRITER_LIBRARY}")
  return()
endif()

# The sources of Debian's source package, which scripts/build-windows
# unpacks with `apt-get source libxlsxwriter` into debian-source/ of the
# build folder (never kept in this repository).
file(GLOB _xlsx_headers "${CMAKE_BINARY_DIR}/debian-source/libxlsxwriter-*/include/xlsxwriter.h")
list(SORT _xlsx_headers)
set(_xlsx_default "")
if(_xlsx_headers)
  list(POP_BACK _xlsx_headers _xlsx_header)
  get_filename_component(_xlsx_default "${_xlsx_header}/../.." ABSOLUTE)
endif()
set(QUARVENIK_XLSXWRITER_SOURCE "${_xlsx_default}" CACHE PATH
    "libxlsxwriter's sources (Debian source package libxlsxwriter, unpacked)")
if(NOT EXISTS "${QUARVENIK_XLSXWRITER_SOURCE}/include/xlsxwriter.h")
  message(FATAL_ERROR "libxlsxwriter's sources are missing in ${CMAKE_BINARY_DIR}/debian-source. "
          "scripts/build-windows unpacks them there with: apt-get source libxlsxwriter")
endif()
set(QUARVENIK_ZLIB_MINGW "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE FILEPATH
    "zlib for mingw-w64, static (Debian package libz-mingw-w64-dev)")
if(NOT EXISTS "${QUARVENIK_ZLIB_MINGW}")
  message(FATAL_ERROR "zlib for mingw-w64 is missing (${QUARVENIK_ZLIB_MINGW}). "
          "Install it with: apt-get install libz-mingw-w64-dev")
endif()
set(_xlsx_src "${QUARVENIK_XLSXWRITER_SOURCE}")
set(QUARVENIK_XLSXWRITER_LICENSE "${_xlsx_src}/License.txt")

file(GLOB _xlsx_sources "${_xlsx_src}/src/*.c")
add_library(quarvenik_xlsxwriter STATIC ${_xlsx_sources}
  "${_xlsx_src}/third_party/minizip/ioapi.c"
  "${_xlsx_src}/third_party/minizip/zip.c"
  "${_xlsx_src}/third_party/tmpfileplus/tmpfileplus.c"
  cmake/xlsxwriter/utf8_fopen.c)
target_include_directories(quarvenik_xlsxwriter SYSTEM PUBLIC "${_xlsx_src}/include")
# Images are never embedded, so the MD5 of duplicate images is not needed;
# C99 printf for the numbers of the cells, as glibc's.
target_compile_definitions(quarvenik_xlsxwriter PRIVATE USE_NO_MD5 __USE_MINGW_ANSI_STDIO=1)
# Its minizip's file functions under names of their own: the reader of
# .xlsx lists links minizip's ioapi.c too, without the UTF-8 names below.
foreach(_name fill_fopen_filefunc fill_fopen64_filefunc call_zopen64 call_zseek64 call_ztell64
              fill_zlib_filefunc64_32_def_from_filefunc32)
  target_compile_definitions(quarvenik_xlsxwriter PRIVATE ${_name}=lxw_${_name})
endforeach()
# The workbook's name is UTF-8 (CLibraryFileName); minizip opens it with
# fopen64, which mingw-w64 passes to the ANSI code page: it goes to
# _wfopen instead.
set_source_files_properties("${_xlsx_src}/third_party/minizip/ioapi.c" PROPERTIES
  COMPILE_DEFINITIONS "fopen64=quarvenik_fopen_utf8")
# Their code, their style: no warnings from it. -ffp-contract=off still holds.
target_compile_options(quarvenik_xlsxwriter PRIVATE -w)
target_link_libraries(quarvenik_xlsxwriter PUBLIC "${QUARVENIK_ZLIB_MINGW}")
