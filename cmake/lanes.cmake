# The lane kernel for many runs (src/model/breach_lanes.h): the cases in the
# lanes of AVX-512 or AVX2 registers with SLEEF's pow, from Debian's
# libsleef-dev (for Windows built by cmake/sleef-windows.cmake). The vector
# code of each instruction set is compiled for it alone and run only where
# the processor has it. Without SLEEF (QUARVENIK_SLEEF=OFF) the many-run
# paths keep the scalar kernel.
# Included by the top-level CMakeLists.txt after quarvenik_model; makes
# quarvenik_model_lanes, which the calculator does not link.
set(QUARVENIK_SLEEF AUTO CACHE STRING
    "Build the lane kernel with SLEEF: ON, OFF or AUTO (when libsleef-dev is found)")
set(_lanes_with_sleef OFF)
if(NOT QUARVENIK_SLEEF STREQUAL "OFF" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  find_path(QUARVENIK_SLEEF_INCLUDE_DIR sleef.h)
  find_library(QUARVENIK_SLEEF_LIBRARY sleef)
  if(QUARVENIK_SLEEF_INCLUDE_DIR AND QUARVENIK_SLEEF_LIBRARY)
    set(_lanes_with_sleef ON)
  endif()
endif()
if(QUARVENIK_SLEEF STREQUAL "ON" AND NOT _lanes_with_sleef)
  message(FATAL_ERROR "QUARVENIK_SLEEF=ON, but SLEEF is missing. "
          "Install it with: apt-get install libsleef-dev")
endif()

if(_lanes_with_sleef)
  # One object library per instruction set, so that its flags reach no
  # other file; the test vector_kernel_symbols checks what they define.
  add_library(quarvenik_lanes_avx512 OBJECT src/model/breach_lanes_avx512.cpp)
  target_compile_options(quarvenik_lanes_avx512 PRIVATE -mavx512f -mfma)
  add_library(quarvenik_lanes_avx2 OBJECT src/model/breach_lanes_avx2.cpp)
  target_compile_options(quarvenik_lanes_avx2 PRIVATE -mavx2 -mfma)
  foreach(_isa avx512 avx2)
    target_include_directories(quarvenik_lanes_${_isa} PRIVATE src ${QUARVENIK_SLEEF_INCLUDE_DIR})
    # Nothing in them throws: no unwinding code (which the sanitizers'
    # cleanups would otherwise bring, with its personality routine).
    target_compile_options(quarvenik_lanes_${_isa} PRIVATE -fno-exceptions)
    if(WIN32)
      # GCC for Windows keeps the stack at 16 bytes: spilled vectors move
      # unaligned. SLEEF is linked in statically, not from a DLL.
      target_compile_options(quarvenik_lanes_${_isa} PRIVATE -Wa,-muse-unaligned-vector-move)
      target_compile_definitions(quarvenik_lanes_${_isa} PRIVATE SLEEF_STATIC_LIBS)
    endif()
  endforeach()
  add_library(quarvenik_model_lanes STATIC src/model/breach_lanes.cpp
    src/model/breach_lanes_sleef.cpp
    $<TARGET_OBJECTS:quarvenik_lanes_avx512> $<TARGET_OBJECTS:quarvenik_lanes_avx2>)
  target_link_libraries(quarvenik_model_lanes PUBLIC quarvenik_model ${QUARVENIK_SLEEF_LIBRARY})
  set(QUARVENIK_LANE_OBJECTS
      "$<TARGET_OBJECTS:quarvenik_lanes_avx512>;$<TARGET_OBJECTS:quarvenik_lanes_avx2>")
  message(STATUS "Lane kernel: AVX-512 and AVX2 with SLEEF (${QUARVENIK_SLEEF_LIBRARY})")
else()
  add_library(quarvenik_model_lanes STATIC src/model/breach_lanes.cpp
    src/model/breach_lanes_none.cpp)
  target_link_libraries(quarvenik_model_lanes PUBLIC quarvenik_model)
  set(QUARVENIK_LANE_OBJECTS "")
  message(STATUS "Lane kernel left out (no SLEEF): the many-run paths use the scalar kernel")
endif()
