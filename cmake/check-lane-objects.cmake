# Checks the objects of the lane kernel's instruction sets (cmake/lanes.cmake):
# they may define no function but their entry points, since the linker
# could otherwise take an inline function compiled for AVX-512 in place of
# the one that every processor runs; and their own code has no fused
# multiply-add, which would round once where the model rounds twice (the
# only ones are inside SLEEF's pow).
#   cmake -DOBJDUMP=... -DFILES=a.o;b.o -P check-lane-objects.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/objdump.cmake")
foreach(file IN LISTS FILES)
  objdump(-t ${file} symbols)
  # Global (g in the first flag column) or weak (w in the second)
  # definitions; undefined symbols have neither.
  string(REGEX MATCHALL "\n[0-9a-f]+ (g.|.w)[^\n]*" defined "${symbols}")
  foreach(line IN LISTS defined)
    if(NOT line MATCHES "(Advance|Observe)Lanes[0-9]+(Avx512|Avx2)")
      string(STRIP "${line}" line)
      message(FATAL_ERROR "${file} defines more than its entry points: ${line}")
    endif()
  endforeach()
  objdump(-d ${file} code)
  if(code MATCHES "vfn?m(add|sub)[0-9a-z]*")
    message(FATAL_ERROR "${file} has a fused multiply-add: ${CMAKE_MATCH_0}")
  endif()
  if(NOT symbols MATCHES "\\*UND\\*[^\n]*Sleef_powd")
    message(FATAL_ERROR "${file}: SLEEF's pow is not called")
  endif()
  list(LENGTH defined count)
  message(STATUS "${file}: ${count} entry points, no fused multiply-add")
endforeach()
