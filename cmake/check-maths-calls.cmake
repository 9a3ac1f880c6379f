# Checks that the Linux executables call the C library's scalar pow, log and
# log10 only: a vector variant from libmvec (names _ZGV...) gives other bits
# than the scalar function, and the glibc-private __*_finite entry points
# tie the build to one C library and break static linking. FILES (the
# calculator) must not use SLEEF at all; LANE_FILES (the hydrograph tool,
# whose many-run paths may take the lane kernel) only SLEEF's pow with
# fused multiply-adds in 8 and 4 lanes, whose bits are the same.
#   cmake -DOBJDUMP=... -DFILES=a;b [-DLANE_FILES=c] -P check-maths-calls.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/objdump.cmake")
foreach(file IN LISTS FILES LANE_FILES)
  objdump(-p ${file} headers)
  if(headers MATCHES "NEEDED +libmvec")
    message(FATAL_ERROR "${file} needs libmvec")
  endif()
  objdump(-d ${file} code)
  if(NOT code MATCHES "call[^\n]*<pow@plt>")
    message(FATAL_ERROR "${file}: no call of pow found in the objdump output")
  endif()
  # A vector variant's name is _ZGV, an ISA letter, N or M, the lane count
  # and the parameter kinds (_ZGVbN2vv_pow); the guard of a static local
  # variable also starts with _ZGV but never goes on like that.
  string(REGEX MATCHALL "<(_ZGV[bcde][NM][0-9]+[vlRLUu0-9]*_[A-Za-z0-9_]+|__[a-z0-9]+_finite)(@plt)?>"
         bad "${code}")
  if(bad)
    list(REMOVE_DUPLICATES bad)
    message(FATAL_ERROR "${file} calls ${bad}")
  endif()
  string(REGEX MATCHALL "<Sleef_[A-Za-z0-9_]+(@plt)?>" sleef "${code}")
  list(REMOVE_DUPLICATES sleef)
  if(file IN_LIST LANE_FILES)
    list(FILTER sleef EXCLUDE REGEX
         "^<Sleef_pow(d8_u10avx512f|d4_u10avx2)(@plt)?>$")
    if(sleef)
      message(FATAL_ERROR "${file} calls SLEEF beyond its pow with FMA: ${sleef}")
    endif()
    message(STATUS "${file}: scalar pow, and SLEEF's pow with FMA in the lane kernel")
  else()
    if(headers MATCHES "NEEDED +libsleef" OR sleef)
      message(FATAL_ERROR "${file} uses SLEEF: ${sleef}")
    endif()
    message(STATUS "${file}: scalar pow only")
  endif()
endforeach()
