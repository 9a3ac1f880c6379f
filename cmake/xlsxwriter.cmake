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

# The source package's upstream archive, which scripts/build-windows fetches
# with `apt-get source --download-only libxlsxwriter` into debian-sources/
# of the build folder; unpacked here at configure time, never kept in this
# repository.
file(GLOB _xlsx_tarballs "${CMAKE_BINARY_DIR}/debian-sources/libxlsxwriter_*.orig.tar.gz")
list(SORT _xlsx_tarballs)
set(_xlsx_default "")
if(_xlsx_tarballs)
  list(POP_BACK _xlsx_tarballs _xlsx_default)
endif()
set(QUARVENIK_XLSXWRITER_TARBALL "${_xlsx_default}" CACHE FILEPATH
    "libxlsxwriter's source archive (Debian source package libxlsxwriter)")
if(NOT EXISTS "${QUARVENIK_XLSXWRITER_TARBALL}")
  message(FATAL_ERROR "libxlsxwriter's sources are missing (${CMAKE_BINARY_DIR}/debian-sources/"
          "libxlsxwriter_*.orig.tar.gz). scripts/build-windows fetches them; by hand: cd "
          "${CMAKE_BINARY_DIR}/debian-sources && apt-get source --download-only libxlsxwriter")
endif()
set(QUARVENIK_ZLIB_MINGW "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE FILEPATH
    "zlib for mingw-w64, static (Debian package libz-mingw-w64-dev)")
if(NOT EXISTS "${QUARVENIK_ZLIB_MINGW}")
  message(FATAL_ERROR "zlib for mingw-w64 is missing (${QUARVENIK_ZLIB_MINGW}). "
          "Install it with: apt-get install libz-mingw-w64-dev")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUARVENIK_XLSXWRITER_TARBALL}")

set(_xlsx_src "${CMAKE_BINARY_DIR}/libxlsxwriter-src")
set(_xlsx_stamp "${CMAKE_BINARY_DIR}/libxlsxwriter-unpacked-from.txt")
set(_xlsx_had "")
if(EXISTS "${_xlsx_stamp}")
  file(READ "${_xlsx_stamp}" _xlsx_had)
endif()
if(NOT _xlsx_had STREQUAL QUARVENIK_XLSXWRITER_TARBALL OR NOT EXISTS "${_xlsx_src}/include/xlsxwriter.h")
  set(_xlsx_unpacked "${CMAKE_BINARY_DIR}/libxlsxwriter-unpacked")
  file(REMOVE_RECURSE "${_xlsx_unpacked}" "${_xlsx_src}")
  file(ARCHIVE_EXTRACT INPUT "${QUARVENIK_XLSXWRITER_TARBALL}" DESTINATION "${_xlsx_unpacked}")
  file(GLOB _xlsx_top "${_xlsx_unpacked}/*")
  if(NOT EXISTS "${_xlsx_top}/include/xlsxwriter.h")
    message(FATAL_ERROR "${QUARVENIK_XLSXWRITER_TARBALL} holds no include/xlsxwriter.h")
  endif()
  file(RENAME "${_xlsx_top}" "${_xlsx_src}")
  file(REMOVE_RECURSE "${_xlsx_unpacked}")
  file(WRITE "${_xlsx_stamp}" "${QUARVENIK_XLSXWRITER_TARBALL}")
endif()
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
# The workbook's name is UTF-8 (CLibraryFileName); minizip opens it with
# fopen64, which mingw-w64 passes to the ANSI code page: it goes to
# _wfopen instead.
set_source_files_properties("${_xlsx_src}/third_party/minizip/ioapi.c" PROPERTIES
  COMPILE_DEFINITIONS "fopen64=quarvenik_fopen_utf8")
# Their code, their style: no warnings from it. -ffp-contract=off still holds.
target_compile_options(quarvenik_xlsxwriter PRIVATE -w)
target_link_libraries(quarvenik_xlsxwriter PUBLIC "${QUARVENIK_ZLIB_MINGW}")
