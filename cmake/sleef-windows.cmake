# SLEEF for the lane kernel of the Windows build: Debian's source package
# sleef, which scripts/build-windows unpacks with `apt-get source` into
# debian-source/ of the build folder (never kept in this repository), built
# statically at configure time by its own CMake, twice: for this machine,
# for the generator programs its build runs, then with this toolchain. Sets
# QUARVENIK_SLEEF_INCLUDE_DIR and QUARVENIK_SLEEF_LIBRARY for lanes.cmake;
# without the sources the Windows build keeps the scalar kernel.
if(NOT WIN32)
  return()
endif()
file(GLOB _sleef_sources "${QUARVENIK_DEBIAN_SOURCE}/sleef-*/src/libm/sleefsimddp.c")
list(SORT _sleef_sources)
if(NOT _sleef_sources)
  message(STATUS "SLEEF's sources are missing in ${QUARVENIK_DEBIAN_SOURCE}: "
          "the Windows build keeps the scalar kernel")
  return()
endif()
list(POP_BACK _sleef_sources _sleef_source)
get_filename_component(_sleef_source "${_sleef_source}/../../.." ABSOLUTE)
set(_sleef_native "${CMAKE_BINARY_DIR}/sleef-native")
set(_sleef_cross "${CMAKE_BINARY_DIR}/sleef-cross")
set(_sleef_jobs "$ENV{QUARVENIK_JOBS}")
if(NOT _sleef_jobs)
  set(_sleef_jobs 2)
endif()
# The pow of libm alone: no tests, DFT, quad precision or GNU ABI names.
set(_sleef_options -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DSLEEF_BUILD_TESTS=OFF
    -DSLEEF_BUILD_DFT=OFF -DSLEEF_BUILD_QUAD=OFF -DSLEEF_BUILD_GNUABI_LIBS=OFF
    -DSLEEF_BUILD_SCALAR_LIB=OFF -DSLEEF_SHOW_CONFIG=OFF)
get_filename_component(_sleef_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE
                       BASE_DIR "${CMAKE_SOURCE_DIR}")
# The generator programs are built with this machine's compiler.
find_program(QUARVENIK_HOST_CC NAMES cc gcc NO_CMAKE_FIND_ROOT_PATH)
if(NOT EXISTS "${_sleef_cross}/lib/libsleef.a")
  message(STATUS "Building SLEEF from ${_sleef_source}")
  # GCC for Windows keeps the stack at 16 bytes, so AVX registers spilled
  # there must move unaligned.
  foreach(_step
      "-S;${_sleef_source};-B;${_sleef_native};-DCMAKE_C_COMPILER=${QUARVENIK_HOST_CC}"
      "--build;${_sleef_native};-j;${_sleef_jobs}"
      "-S;${_sleef_source};-B;${_sleef_cross};--toolchain;${_sleef_toolchain};-DNATIVE_BUILD_DIR=${_sleef_native};-DCMAKE_C_FLAGS=-Wa,-muse-unaligned-vector-move"
      "--build;${_sleef_cross};-j;${_sleef_jobs}")
    if(_step MATCHES "^-S")
      set(_step "${_step};${_sleef_options}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${_step} RESULT_VARIABLE _sleef_result
                    OUTPUT_QUIET ERROR_VARIABLE _sleef_error)
    if(NOT _sleef_result EQUAL 0)
      message(FATAL_ERROR "SLEEF's build failed (cmake ${_step}):\n${_sleef_error}")
    endif()
  endforeach()
endif()
set(QUARVENIK_SLEEF_INCLUDE_DIR "${_sleef_cross}/include" CACHE PATH "SLEEF's header" FORCE)
set(QUARVENIK_SLEEF_LIBRARY "${_sleef_cross}/lib/libsleef.a" CACHE FILEPATH "SLEEF, static" FORCE)
set(QUARVENIK_SLEEF_LICENSE "${_sleef_source}/debian/copyright")
