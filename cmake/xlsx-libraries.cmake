# The ZIP reader and the XML parser of .xlsx lists: minizip (from zlib's
# contrib, with zlib under it) and expat, linked into quarvenik_inventory
# as the target quarvenik_xlsx_libraries.
#
# Linux: the static archives of Debian's packages libminizip-dev,
# libexpat1-dev and zlib1g-dev.
# Windows: static, cross-built here from the sources of Debian's source
# packages minizip and expat, which scripts/build-windows unpacks with
# `apt-get source` into QUARVENIK_DEBIAN_SOURCE (never kept in this
# repository), and zlib from Debian's libz-mingw-w64.
add_library(quarvenik_xlsx_libraries INTERFACE)
if(NOT WIN32)
  # Their static archives, which the dev packages ship: no shared library
  # more to map at start-up (the tests of short address space measure it),
  # none to find at run time.
  find_path(QUARVENIK_MINIZIP_INCLUDE unzip.h PATH_SUFFIXES minizip)
  find_path(QUARVENIK_EXPAT_INCLUDE expat.h)
  find_library(QUARVENIK_MINIZIP_LIBRARY NAMES libminizip.a)
  find_library(QUARVENIK_EXPAT_LIBRARY NAMES libexpat.a)
  find_library(QUARVENIK_ZLIB_LIBRARY NAMES libz.a)
  if(NOT QUARVENIK_MINIZIP_INCLUDE OR NOT QUARVENIK_EXPAT_INCLUDE OR
     NOT QUARVENIK_MINIZIP_LIBRARY OR NOT QUARVENIK_EXPAT_LIBRARY OR NOT QUARVENIK_ZLIB_LIBRARY)
    message(FATAL_ERROR "minizip, expat or zlib are missing (for .xlsx lists). Install them "
            "with: apt-get install libminizip-dev libexpat1-dev zlib1g-dev")
  endif()
  target_include_directories(quarvenik_xlsx_libraries SYSTEM INTERFACE
                             "${QUARVENIK_MINIZIP_INCLUDE}" "${QUARVENIK_EXPAT_INCLUDE}")
  target_link_libraries(quarvenik_xlsx_libraries INTERFACE "${QUARVENIK_MINIZIP_LIBRARY}"
                        "${QUARVENIK_EXPAT_LIBRARY}" "${QUARVENIK_ZLIB_LIBRARY}")
  return()
endif()

set(QUARVENIK_DEBIAN_SOURCE "${CMAKE_BINARY_DIR}/debian-source" CACHE PATH
    "Folder with the unpacked Debian source packages minizip and expat (apt-get source)")
file(GLOB _minizip_dirs "${QUARVENIK_DEBIAN_SOURCE}/minizip-*/unzip.c")
file(GLOB _expat_dirs "${QUARVENIK_DEBIAN_SOURCE}/expat-*/expat/lib/xmlparse.c")
if(NOT _minizip_dirs OR NOT _expat_dirs)
  message(FATAL_ERROR "The sources of minizip and expat are missing in "
          "${QUARVENIK_DEBIAN_SOURCE}. scripts/build-windows unpacks them there with: "
          "apt-get source minizip expat (which needs a deb-src entry and dpkg-dev)")
endif()
list(SORT _minizip_dirs)
list(POP_BACK _minizip_dirs _minizip_unzip)
get_filename_component(QUARVENIK_MINIZIP_SOURCE "${_minizip_unzip}" DIRECTORY)
list(SORT _expat_dirs)
list(POP_BACK _expat_dirs _expat_parse)
get_filename_component(QUARVENIK_EXPAT_SOURCE "${_expat_parse}" DIRECTORY)
get_filename_component(QUARVENIK_EXPAT_SOURCE "${QUARVENIK_EXPAT_SOURCE}/../.." ABSOLUTE)

find_library(QUARVENIK_MINGW_ZLIB NAMES libz.a z)
find_path(QUARVENIK_MINGW_ZLIB_INCLUDE zlib.h)
if(NOT QUARVENIK_MINGW_ZLIB OR NOT QUARVENIK_MINGW_ZLIB_INCLUDE)
  message(FATAL_ERROR "zlib for mingw-w64 is missing. Install it with: "
          "apt-get install libz-mingw-w64-dev")
endif()

# Only the reading half of minizip; the archive is read from memory, so
# neither its file nor its Windows file functions are needed.
add_library(quarvenik_minizip STATIC "${QUARVENIK_MINIZIP_SOURCE}/unzip.c"
            "${QUARVENIK_MINIZIP_SOURCE}/ioapi.c")
target_include_directories(quarvenik_minizip SYSTEM PUBLIC "${QUARVENIK_MINIZIP_SOURCE}"
                           "${QUARVENIK_MINGW_ZLIB_INCLUDE}")
target_compile_definitions(quarvenik_minizip PRIVATE NOCRYPT NOUNCRYPT)
target_link_libraries(quarvenik_minizip PUBLIC "${QUARVENIK_MINGW_ZLIB}")

# expat's parser without its tools; cmake/expat/expat_config.h stands in
# for the header that expat's own build would generate.
add_library(quarvenik_expat STATIC "${QUARVENIK_EXPAT_SOURCE}/expat/lib/xmlparse.c"
            "${QUARVENIK_EXPAT_SOURCE}/expat/lib/xmlrole.c"
            "${QUARVENIK_EXPAT_SOURCE}/expat/lib/xmltok.c")
target_include_directories(quarvenik_expat PRIVATE "${CMAKE_SOURCE_DIR}/cmake/expat")
target_include_directories(quarvenik_expat SYSTEM PUBLIC "${QUARVENIK_EXPAT_SOURCE}/expat/lib")
target_compile_definitions(quarvenik_expat PUBLIC XML_STATIC)

# Their code, their style: no warnings from it.
target_compile_options(quarvenik_minizip PRIVATE -w)
target_compile_options(quarvenik_expat PRIVATE -w)
target_link_libraries(quarvenik_xlsx_libraries INTERFACE quarvenik_minizip quarvenik_expat)
