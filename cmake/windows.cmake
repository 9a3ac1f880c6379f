# The Windows executables: their manifest, their maths from newlib,
# GoogleTest built from source, the test programs under wine, the DLL and
# manifest checks and the zip for users.
# Included by the top-level CMakeLists.txt when building for Windows.

enable_language(C)
# The version resource and the manifest, with mingw-w64's windres (the
# toolchain file's CMAKE_RC_COMPILER).
enable_language(RC)

# quarvenik_version_resource(TARGET DESCRIPTION): the file version, the
# product name and a German description in TARGET's file properties, and
# the manifest that both programs share.
set(QUARVENIK_MANIFEST "${CMAKE_SOURCE_DIR}/cmake/windows/quarvenik.manifest")
function(quarvenik_version_resource target description)
  set(QUARVENIK_RC_NAME "${target}")
  set(QUARVENIK_RC_DESCRIPTION "${description}")
  set(_rc "${CMAKE_BINARY_DIR}/generated/${target}.rc")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/version.rc.in" "${_rc}" @ONLY)
  set_source_files_properties("${_rc}" PROPERTIES OBJECT_DEPENDS "${QUARVENIK_MANIFEST}")
  target_sources(${target} PRIVATE "${_rc}")
endfunction()

# --- pow, log and log10 ------------------------------------------------------
# mingw-w64's pow runs on the x87 unit (slower, and 1 ulp off on some
# arguments) and log10 would come from msvcrt.dll. newlib's pow and log are
# the same C source as glibc's generic double functions, and its log10 is
# glibc's on top of that log: built from Debian's newlib-source, unpacked
# here at configure time and never kept in this repository.
file(GLOB _newlib_tarballs /usr/src/newlib/newlib-*.tar.xz)
list(SORT _newlib_tarballs)
list(POP_BACK _newlib_tarballs _newlib_default)
set(QUARVENIK_NEWLIB_TARBALL "${_newlib_default}" CACHE FILEPATH
    "newlib source archive (Debian package newlib-source)")
if(NOT EXISTS "${QUARVENIK_NEWLIB_TARBALL}")
  message(FATAL_ERROR "The newlib sources are missing (/usr/src/newlib/newlib-*.tar.xz). "
          "Install them with: apt-get install newlib-source")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUARVENIK_NEWLIB_TARBALL}")

# Only these files are taken, into one flat folder without newlib's own
# fdlibm.h, so that cmake/newlib/fdlibm.h stands in for it.
set(_newlib_files
  libm/common/pow.c
  libm/common/pow_log_data.c
  libm/common/exp_data.c
  libm/common/log.c
  libm/common/log_data.c
  libm/common/math_err.c
  libm/common/math_config.h
  libm/math/e_log10.c
)
set(_newlib_unpacked "${CMAKE_BINARY_DIR}/newlib-unpacked")
set(_newlib_src "${CMAKE_BINARY_DIR}/newlib-src")
set(_newlib_stamp "${_newlib_src}/unpacked-from.txt")
set(_newlib_sources "")
foreach(_file IN LISTS _newlib_files)
  get_filename_component(_name "${_file}" NAME)
  if(_name MATCHES "\\.c$")
    list(APPEND _newlib_sources "${_newlib_src}/${_name}")
  endif()
endforeach()
set(_newlib_wanted "${QUARVENIK_NEWLIB_TARBALL};${_newlib_files}")
set(_newlib_had "")
if(EXISTS "${_newlib_stamp}")
  file(READ "${_newlib_stamp}" _newlib_had)
endif()
if(NOT _newlib_had STREQUAL _newlib_wanted)
  file(REMOVE_RECURSE "${_newlib_unpacked}" "${_newlib_src}")
  set(_patterns "")
  foreach(_file IN LISTS _newlib_files)
    list(APPEND _patterns "*/newlib/${_file}")
  endforeach()
  file(ARCHIVE_EXTRACT INPUT "${QUARVENIK_NEWLIB_TARBALL}" DESTINATION "${_newlib_unpacked}"
       PATTERNS ${_patterns})
  file(MAKE_DIRECTORY "${_newlib_src}")
  foreach(_file IN LISTS _newlib_files)
    file(GLOB _found "${_newlib_unpacked}/*/newlib/${_file}")
    if(NOT _found)
      message(FATAL_ERROR "${QUARVENIK_NEWLIB_TARBALL} holds no newlib/${_file}")
    endif()
    file(COPY ${_found} DESTINATION "${_newlib_src}")
  endforeach()
  file(REMOVE_RECURSE "${_newlib_unpacked}")
  file(WRITE "${_newlib_stamp}" "${_newlib_wanted}")
endif()

add_library(quarvenik_windows_math STATIC ${_newlib_sources} cmake/newlib/newlib_glue.c)
target_include_directories(quarvenik_windows_math PRIVATE cmake/newlib "${_newlib_src}")
# Their code, their style: no warnings from it. -ffp-contract=off still holds.
target_compile_options(quarvenik_windows_math PRIVATE -w)
set(QUARVENIK_PLATFORM_LIBRARIES quarvenik_windows_math)

include(cmake/xlsxwriter.cmake)

# --- Tests under wine --------------------------------------------------------
# The test programs run under wine in a prefix of their own in the build
# folder, never the user's ~/.wine. wine-run sets that environment; it is
# the emulator through which ctest and GoogleTest's discovery start every
# test program, and it refuses to run on a missing prefix rather than let
# wine make one on the fly from several processes at once.
set(QUARVENIK_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(QUARVENIK_WINE_RUN "${CMAKE_BINARY_DIR}/wine-run")
# Inside the test programs the build folder is seen through wine's drive
# Z:, the root of the Linux file system.
set(QUARVENIK_TEST_PATH_PREFIX "")
if(CMAKE_HOST_UNIX)
  set(QUARVENIK_TEST_PATH_PREFIX "Z:")
endif()

function(quarvenik_prepare_wine)
  find_program(QUARVENIK_WINESERVER NAMES wineserver wineserver64
               PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(NOT QUARVENIK_WINE OR NOT QUARVENIK_WINESERVER)
    message(FATAL_ERROR "wine is needed to run the Windows tests. Install it with: "
            "apt-get install wine wine64 (or configure with -DQUARVENIK_TESTS=OFF)")
  endif()
  configure_file(cmake/wine-run.in "${QUARVENIK_WINE_RUN}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  if(NOT EXISTS "${QUARVENIK_WINE_PREFIX}/system.reg")
    message(STATUS "Creating the wine prefix ${QUARVENIK_WINE_PREFIX}")
    # wineboot writes the registry when its wineserver ends: wait for that
    # (a persistent server is not running yet for a prefix that is new).
    execute_process(COMMAND "${QUARVENIK_WINE_RUN}" --init
                    INPUT_FILE /dev/null TIMEOUT 600 RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0 OR NOT EXISTS "${QUARVENIK_WINE_PREFIX}/system.reg")
      message(FATAL_ERROR "Could not create the wine prefix ${QUARVENIK_WINE_PREFIX} "
              "(${_result})")
    endif()
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${QUARVENIK_WINE_RUN}" PARENT_SCOPE)
  # Discovered when ctest runs, so that building never starts wine.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST PARENT_SCOPE)
endfunction()

# GoogleTest from the sources of Debian's googletest package, built with
# this toolchain.
function(quarvenik_googletest_from_source)
  set(QUARVENIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest sources (Debian package googletest)")
  if(NOT EXISTS "${QUARVENIK_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
    message(FATAL_ERROR "The GoogleTest sources are missing (${QUARVENIK_GOOGLETEST_SOURCE}). "
            "Install them with: apt-get install googletest")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${QUARVENIK_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL)
endfunction()

# --- After the targets: checks and the package --------------------------------
function(quarvenik_windows_checks_and_package)
  set(_programs quarvenik quarvenik-ganglinie)
  set(_zip "${CMAKE_BINARY_DIR}/dist/quarvenik-${PROJECT_VERSION}-windows-x86_64.zip")
  set(_folder "quarvenik-${PROJECT_VERSION}-windows")
  set(_files "")
  foreach(_program IN LISTS _programs)
    list(APPEND _files "$<TARGET_FILE:${_program}>")
  endforeach()

  if(QUARVENIK_BUILD_TESTS)
    # The line ends, file modes and file sharing that only Windows has; a
    # second program holds the reports open as Excel would.
    add_executable(quarvenik_hold_file tests/hold_file_win32.cpp)
    add_executable(quarvenik_windows_tests tests/e2e_windows_test.cpp)
    target_compile_definitions(quarvenik_windows_tests PRIVATE
      QUARVENIK_BINARY="${QUARVENIK_TEST_PATH_PREFIX}$<TARGET_FILE:quarvenik>"
      QUARVENIK_GANGLINIE_BINARY="${QUARVENIK_TEST_PATH_PREFIX}$<TARGET_FILE:quarvenik-ganglinie>"
      QUARVENIK_HOLD_FILE_BINARY="${QUARVENIK_TEST_PATH_PREFIX}$<TARGET_FILE:quarvenik_hold_file>")
    target_link_libraries(quarvenik_windows_tests PRIVATE quarvenik_test_runner GTest::gtest_main)
    add_dependencies(quarvenik_windows_tests ${_programs} quarvenik_hold_file)
    quarvenik_discover_tests(quarvenik_windows_tests)

    add_test(NAME windows_manifest
             COMMAND ${CMAKE_COMMAND} "-DFILES=${_files}"
                     -P ${CMAKE_SOURCE_DIR}/cmake/check-manifest.cmake)

    add_test(NAME windows_dll_imports
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} "-DFILES=${_files}"
                     -P ${CMAKE_SOURCE_DIR}/cmake/check-dll-imports.cmake)

    add_test(NAME windows_dist_zip
             COMMAND ${CMAKE_COMMAND} -DZIP=${_zip} -DFOLDER=${_folder}
                     -DWINE_RUN=${QUARVENIK_WINE_RUN} -DWORK=${CMAKE_BINARY_DIR}/dist/check
                     "-DSLEEF_LICENSE=${QUARVENIK_SLEEF_LICENSE}"
                     -P ${CMAKE_SOURCE_DIR}/cmake/check-dist.cmake)

    # The file version, product name and description in Explorer's properties.
    add_test(NAME windows_version_resource
             COMMAND ${CMAKE_COMMAND} -DRC_COMPILER=${CMAKE_RC_COMPILER}
                     -DVERSION=${PROJECT_VERSION} "-DFILES=${_files}"
                     -P ${CMAKE_SOURCE_DIR}/cmake/check-version-resource.cmake)

    # The cmd lines of the guide and of docs/windows.md, from the unpacked zip.
    add_test(NAME windows_guide_commands
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide_commands_test.sh ${_zip} ${_folder}
                     ${QUARVENIK_WINE_RUN} ${CMAKE_SOURCE_DIR}/dist/LIESMICH.txt
                     ${CMAKE_SOURCE_DIR}/docs/windows.md)

    # The same cases through the Linux build and this one.
    set(QUARVENIK_LINUX_BUILD "" CACHE PATH
        "Build folder of the Linux executables, for the Linux-vs-Windows results test")
    if(QUARVENIK_LINUX_BUILD)
      add_test(NAME linux_windows_results
               COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/compare-linux-windows
                       ${QUARVENIK_LINUX_BUILD} ${CMAKE_BINARY_DIR} ${QUARVENIK_WINE_RUN})
    endif()
  endif()

  # The zip for users: both executables, the German guide with the example
  # inputs, the project's licence and the licence notices of what is linked
  # into them.
  add_custom_command(
    OUTPUT "${_zip}"
    COMMAND ${CMAKE_COMMAND} "-DFILES=${_files}" -DSTRIP=${CMAKE_STRIP} -DOUTPUT=${_zip}
            -DFOLDER=${_folder} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DNEWLIB_SRC=${_newlib_src}
            "-DNEWLIB_FILES=${_newlib_files}" -DMINIZIP_SOURCE=${QUARVENIK_MINIZIP_SOURCE}
            -DEXPAT_SOURCE=${QUARVENIK_EXPAT_SOURCE} -DSTAGE=${CMAKE_BINARY_DIR}/dist/stage
            -DXLSXWRITER_LICENSE=${QUARVENIK_XLSXWRITER_LICENSE}
            "-DSLEEF_LICENSE=${QUARVENIK_SLEEF_LICENSE}"
            -P ${CMAKE_SOURCE_DIR}/cmake/package-dist.cmake
    DEPENDS ${_programs} ${CMAKE_SOURCE_DIR}/dist/LIESMICH.txt
            ${CMAKE_SOURCE_DIR}/examples/InputFile.txt ${CMAKE_SOURCE_DIR}/examples/Inventar.txt
            ${CMAKE_SOURCE_DIR}/examples/Talsperren.csv ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/cmake/package-dist.cmake
    VERBATIM)
  add_custom_target(dist ALL DEPENDS "${_zip}")
endfunction()
