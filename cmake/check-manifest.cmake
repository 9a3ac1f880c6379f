# Checks that the Windows executables carry their manifest: long paths and
# the supported Windows versions up to Windows 10 and 11.
#   cmake -DFILES=a.exe;b.exe -P check-manifest.cmake
cmake_minimum_required(VERSION 3.20)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" manifest REGEX "longPathAware|supportedOS")
  string(JOIN "\n" manifest ${manifest})
  if(NOT manifest MATCHES "<longPathAware[^>]*>true</longPathAware>")
    message(FATAL_ERROR "${file}: no manifest with longPathAware")
  endif()
  if(NOT manifest MATCHES "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")
    message(FATAL_ERROR "${file}: the manifest does not name Windows 10 and 11")
  endif()
  message(STATUS "${file}: manifest found")
endforeach()
